// Tells new owners of the X11 clipboard and primary selection through the
// XFixes extension, on a connection of its own. Where the display is a
// Wayland desktop's Xwayland, its bridge takes the X11 selection for every
// new Wayland owner, so this hears of Wayland copies too, with no focus.
#pragma once

#include "transfer/SelectionWatch.h"

#include <memory>

class TXFixesSelectionWatch final : public ISelectionWatch {
public:
    // Null when the display cannot be opened or has no XFixes.
    static std::unique_ptr<TXFixesSelectionWatch> Open(const char* display = nullptr);
    ~TXFixesSelectionWatch() override;
    TXFixesSelectionWatch(const TXFixesSelectionWatch&) = delete;
    TXFixesSelectionWatch& operator=(const TXFixesSelectionWatch&) = delete;

    bool StartWatching(TTransferControl& control) override;
    std::optional<TSelection> WaitForChange(TTransferControl& control) override;

private:
    struct TImpl;
    explicit TXFixesSelectionWatch(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> FImpl;
};

