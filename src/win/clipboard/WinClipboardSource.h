// The Windows clipboard read off the window's thread: every entry's bytes
// copied into a data object of our own as each arrives, each OLE call
// bounded by the entry's deadline.
#pragma once

#include "transfer/SelectionSource.h"

#include <atomic>
#include <cstddef>
#include <functional>

// No clipboard lists more than this many entries to us: an enumerator that
// never ends must not take all memory.
inline constexpr std::size_t kMaxClipboardEntries = std::size_t{1} << 20;

// The OLE helper thread's name, where the system keeps thread names (a
// debugger's thread list then tells it apart).
inline constexpr wchar_t kClipboardHelperName[] = L"Qarvel clipboard helper";

class TWinClipboardSource final : public ISelectionSource {
public:
    TWinClipboardSource() = default;
    // Reads a dropped data object instead of the clipboard, once: dropped
    // is the drop's data object marshalled for another apartment
    // (CoMarshalInterThreadInterfaceInStream), taken over. Its owner and
    // holder are not asked for. released, when given, is called once, on
    // any thread, when no call on the object is under way any more and none
    // will come: the drop's own reference may then go without waiting on a
    // source still stuck in a call a cancelled or timed-out read left.
    explicit TWinClipboardSource(IStream* dropped, std::function<void()> released = {})
        : FDropped(dropped), FReleased(std::move(released)) {}
    ~TWinClipboardSource() override;
    TWinClipboardSource(const TWinClipboardSource&) = delete;
    TWinClipboardSource& operator=(const TWinClipboardSource&) = delete;

    // Windows has one clipboard: which is not looked at.
    //
    // The OLE calls run on a helper thread of their own (its own
    // apartment), because none of them can be interrupted; the calling
    // thread only waits on it. The entries are listed at once
    // (control.Listed, every entry waiting; in All Media mode after any file
    // group descriptor, so that its files are listed too) and each is
    // settled as it ends, with its time (control.Arrived). An entry whose
    // owner stays silent for control.StallDeadline fails as timed out, and a
    // late answer is let go; the helper goes on with the entries after it
    // once the stuck call returns, for an owner serves one call at a time.
    // The entries behind a call that does not return wait one deadline more
    // for it, together, then fail as timed out too and the helper is left to
    // end whenever the owner answers, touching nothing of ours again.
    //
    // The process has one helper at a time: a read first waits, within its
    // own deadline, for the one before to end (and then reads as usual);
    // when it does not, the read throws, naming the entry and the owner
    // that keep the clipboard closed.
    //
    // An entry whose target-device record gives sizes or offsets past its
    // own bytes is never asked for: it fails as BadTargetDevice, without
    // the record.
    //
    // Each entry's bytes go into a fixed block (fixed blocks take no slot of
    // the process's 65,536 handles, so a list of any length keeps them all).
    // When the clipboard cannot be listed, Data is a data object that gives
    // no enumerator (so the inspection fails as it always has), and Holder
    // names the program holding the clipboard open, if any.
    TSelectionRead Read(TSelection which, TTransferControl& control) override;

    // OleGetClipboard's answer in the last Read (S_OK before any).
    HRESULT LastOpenResult() const { return FLastOpenResult; }

private:
    std::atomic<HRESULT> FLastOpenResult{S_OK};
    IStream* FDropped = nullptr;
    std::function<void()> FReleased;
};
