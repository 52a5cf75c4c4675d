// How an X11 owner sent an entry: the target's name as its exact bytes
// (format names are UTF-16, which a name that is not UTF-8 does not
// survive), the type it named the bytes by and the unit size (8, 16 or 32
// bits) of its reply. Requestors may check the type and unit, so replaying
// an entry exactly needs them.
#pragma once

#include "ole/Ole.h"

#include <cstdint>
#include <string>

struct TWireType {
    std::string Target;
    std::string Type;
    std::uint8_t Unit = 8;
};

// Atom lists and integers are kept as the list shows them, one name or
// decimal number a line: an atom's number means nothing to another X
// server, or to the same one later.
inline bool WireBytesAreLines(const TWireType& wire)
{
    return wire.Unit == 32 && (wire.Type == "ATOM" || wire.Type == "INTEGER");
}

// Answered by our own data objects over X11 selections; other data objects
// (the system's on Windows) answer E_NOINTERFACE.
struct IEntryWireTypes : IUnknown {
    // False when the entry's wire type is not known.
    virtual bool STDMETHODCALLTYPE WireTypeOf(CLIPFORMAT format, TWireType& type) = 0;
};

inline const IID IID_IEntryWireTypes = {0x5f0c3a61, 0x8d2e, 0x4b7a, {0x9e, 0x41, 0x27, 0xc8, 0x3d, 0x6a, 0x1b, 0x90}};
