// Reads the Wayland clipboard and primary selection through a data-control
// protocol, on a connection of its own, without needing keyboard focus:
// every MIME type in the order the owner offered it, with the bytes the
// owner wrote for it.
//
// Qt's clipboard sees the selection only while one of our windows has the
// keyboard focus, and caches what it read; the data-control protocols give
// any client the current selection at any time.
#pragma once

#include "transfer/SelectionSource.h"
#include "transfer/SelectionWatch.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class TWaylandSelectionReader final : public ISelectionSource, public ISelectionWatch {
public:
    // Null when no compositor answers on display (null: $WAYLAND_DISPLAY)
    // within timeout, or when it offers neither data-control protocol or no
    // seat.
    static std::unique_ptr<TWaylandSelectionReader> Open(const char* display = nullptr,
                                                         std::chrono::milliseconds timeout = kTransferStallDeadline);
    ~TWaylandSelectionReader() override;
    TWaylandSelectionReader(const TWaylandSelectionReader&) = delete;
    TWaylandSelectionReader& operator=(const TWaylandSelectionReader&) = delete;

    // One read at a time; other callers wait for it. A type the owner did
    // not write in time, or wrote past the cap, is listed with why. Empty
    // when there is no selection.
    TSelectionRead Read(TSelection which, TTransferControl& control) override;

    // Data-control's selection events: no focus needed, unlike Qt's change
    // signal.
    bool StartWatching(TTransferControl& control) override;
    std::optional<TSelection> WaitForChange(TTransferControl& control) override;

    // The manager interface in use and its version, e.g.
    // "zwlr_data_control_manager_v1 2".
    std::string Protocol() const;

private:
    struct TImpl;
    explicit TWaylandSelectionReader(std::unique_ptr<TImpl> impl);
    TComRef<IDataObject> ReadData(TSelection which, TTransferControl& control);
    std::unique_ptr<TImpl> FImpl;
};
