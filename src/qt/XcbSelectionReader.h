// Reads X11 selections (the clipboard, a drop's XdndSelection) target by
// target, exactly as their owner sends them, into global memory.
//
// Qt's clipboard folds and converts targets, so we ask the owner ourselves.
// The reader uses an X connection of its own: Qt's connection belongs to
// Qt's event thread, and waiting on our own lets an INCR transfer run at
// the speed of the owner instead of the speed of Qt's event loop.
#pragma once

#include "ole/Ole.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using TXAtom = std::uint32_t;
using TXWindow = std::uint32_t;
using TXTime = std::uint32_t;

// What a conversion gave: the bytes and the type the owner named them by.
struct TSelectionReply {
    HGLOBAL block; // taken over by the receiver
    TXAtom type;
    std::uint8_t format;
};

class TXcbSelectionReader {
public:
    // Null when the display cannot be opened.
    static std::unique_ptr<TXcbSelectionReader> Open(const char* display = nullptr,
                                                     std::chrono::milliseconds timeout = std::chrono::seconds(5));
    ~TXcbSelectionReader();
    TXcbSelectionReader(const TXcbSelectionReader&) = delete;
    TXcbSelectionReader& operator=(const TXcbSelectionReader&) = delete;

    TXAtom Atom(const std::string& name);
    // Names of several atoms, in order, asked for in one round trip.
    std::vector<std::string> AtomNames(const std::vector<TXAtom>& atoms);

    bool HasOwner(TXAtom selection);

    // Asks the owner to convert the selection to target and reads the
    // answer, INCR transfers included. Nothing when the owner refuses or
    // stops answering.
    std::optional<TSelectionReply> Convert(TXAtom selection, TXAtom target, TXTime time);

    // The types a drag source lists in XdndTypeList on its window.
    std::vector<TXAtom> DragTypeList(TXWindow source);

private:
    struct TImpl;
    explicit TXcbSelectionReader(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> FImpl;
};

// The 32-bit items of a reply (the atoms of a TARGETS answer, whatever type
// its owner gave it); none when it is not made of 32-bit items.
std::vector<std::uint32_t> Items32(const TSelectionReply& reply);
