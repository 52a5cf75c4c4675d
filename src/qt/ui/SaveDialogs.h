// The standard dialogs that ask where Save and Save All write.
#pragma once

#include "export/SaveCommands.h"

class QWidget;

class TQtSaveDialogs final : public ISaveDialogs {
public:
    explicit TQtSaveDialogs(QWidget* parent) : FParent(parent) {}

    std::optional<std::string> ChooseFile(const std::string& defaultName) override;
    std::optional<std::string> ChooseFolder() override;
    bool ConfirmReplace(const std::string& folder) override;
    std::optional<std::string> ChooseSavedFolder() override;

private:
    QWidget* FParent;
};
