// Reads X11 selections (the clipboard, the primary selection, a drop's
// XdndSelection) target by target, exactly as their owner sends them, into
// global memory.
//
// Qt's clipboard folds and converts targets, so we ask the owner ourselves.
// The reader uses an X connection of its own: Qt's connection belongs to
// Qt's event thread, and waiting on our own lets an INCR transfer run at
// the speed of the owner instead of the speed of Qt's event loop. One reader
// serves one thread.
#pragma once

#include "ole/Ole.h"
#include "transfer/SelectionSource.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TXAtom = std::uint32_t;
using TXWindow = std::uint32_t;
using TXTime = std::uint32_t;

// What a conversion gave: the bytes and the type the owner named them by,
// in the unit size (8, 16 or 32 bits) it sent them in. No block: failure
// says why (an EntryFailureResult).
struct TSelectionReply {
    HGLOBAL block = nullptr; // owned by the reply
    TXAtom type = 0;
    std::uint8_t format = 8;
    HRESULT failure = S_OK;

    TSelectionReply() = default;
    TSelectionReply(TSelectionReply&& other) noexcept;
    TSelectionReply& operator=(TSelectionReply&& other) noexcept;
    ~TSelectionReply();
    // Hands the block over to the caller.
    HGLOBAL TakeBlock();
};

// One target has ended (its place in the targets asked for): its reply, and
// the time from the request that it answered to its last byte, none when it
// was never asked.
using TTargetEnded =
    std::function<void(std::size_t target, TSelectionReply reply, std::optional<std::chrono::milliseconds> took)>;

class TXcbSelectionReader {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<TXcbSelectionReader> Open(const char* display = nullptr);
    ~TXcbSelectionReader();
    TXcbSelectionReader(const TXcbSelectionReader&) = delete;
    TXcbSelectionReader& operator=(const TXcbSelectionReader&) = delete;

    TXAtom Atom(const std::string& name);
    // Names of several atoms, in order, each asked for once; none for an
    // atom that names nothing.
    std::vector<std::optional<std::string>> AtomNames(const std::vector<TXAtom>& atoms);
    // The same, but nothing once their lengths together (an atom's counted
    // as often as it comes) would pass budget: no name past it is kept.
    std::optional<std::vector<std::optional<std::string>>> AtomNames(const std::vector<TXAtom>& atoms,
                                                                     std::uint64_t budget);

    // The selection's owner window; 0 when it has none.
    TXWindow Owner(TXAtom selection);

    // Asks the owner to convert the selection to every target, many at once
    // on properties of their own, and reads the answers as they come, INCR
    // transfers included; a target refused or empty among others is asked
    // again alone. Each target ends when answered or refused, when it passes
    // control.EntryCap (checked before its block grows), or when its owner
    // has sent it nothing for control.StallDeadline; all end when the
    // owner's window goes away. Once control.Cancelled is set no new target
    // is asked for. Transfers given up are drained for at most one deadline,
    // so the owner is left free to serve others. names: shown in the progress.
    // ended: each target as it ends, once, in the order they end.
    void ConvertAll(TXAtom selection, TXWindow owner, const std::vector<TXAtom>& targets,
                    const std::vector<std::string>& names, TXTime time, TTransferControl& control,
                    const TTargetEnded& ended);
    // The same, every reply in the targets' order once all have ended.
    std::vector<TSelectionReply> ConvertAll(TXAtom selection, TXWindow owner, const std::vector<TXAtom>& targets,
                                            const std::vector<std::string>& names, TXTime time,
                                            TTransferControl& control);

    // The types a drag source lists in XdndTypeList on its window.
    std::vector<TXAtom> DragTypeList(TXWindow source);

private:
    struct TImpl;
    explicit TXcbSelectionReader(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> FImpl;
};

// The 32-bit items of a reply (the atoms of a TARGETS answer, whatever type
// its owner gave it), the first most of them; none when it is not made of
// 32-bit items.
std::vector<std::uint32_t> Items32(const TSelectionReply& reply, std::size_t most = SIZE_MAX);
