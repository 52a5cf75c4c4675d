// How both main windows show the entry on display: its bytes in the hex
// view, and the entry itself to the decoded view that follows it. A window
// implements the rest of IFormatDisplay and hands its views over as it
// makes them; nothing is shown in a view before then.
#pragma once

#include "window/MainWindowCore.h"

class TBcHexViewer;
class TDecodedViewCore;

class TFormatDisplayViews : public IFormatDisplay {
public:
    void ShowBytes(const void* address, std::int64_t size) final;
    void EntryShown(std::shared_ptr<TDropFormatInfo> entry, const std::string& formatName,
                    std::span<const std::uint8_t> bytes, const std::string& failure,
                    std::span<const std::shared_ptr<TDropFormatInfo>> listed) final;
    void EntryNote(const std::string& note) final;

protected:
    ~TFormatDisplayViews() = default;
    void ShowBytesIn(TBcHexViewer& hexView) { FHexView = &hexView; }
    // A line of the decoded view that points into the bytes moves the hex view there.
    void FollowEntriesIn(TDecodedViewCore& decodedView);
    // The hex view's tooltip: the note of an entry no longer listed, or empty.
    virtual void ShowHexViewNote(const std::string& note) = 0;

private:
    TBcHexViewer* FHexView = nullptr;
    TDecodedViewCore* FDecodedView = nullptr;
};
