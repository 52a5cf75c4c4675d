// The standard dialogs that ask where Save and Save All write.
#pragma once

#include "export/SaveCommands.h"

#include <windows.h>

class TWinSaveDialogs final : public ISaveDialogs {
public:
    explicit TWinSaveDialogs(HWND owner) : FOwner(owner) {}

    std::optional<std::string> ChooseFile(const std::string& defaultName) override;
    std::optional<std::string> ChooseFolder() override;
    bool ConfirmReplace(const std::string& folder) override;
    std::optional<std::string> ChooseSavedFolder() override;

private:
    HWND FOwner;
};
