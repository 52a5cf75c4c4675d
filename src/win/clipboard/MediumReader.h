// One entry of a Windows data object fetched in the medium it is offered on
// and turned into the bytes that medium holds, in one global block of our
// own: what All Media mode lists, and (for global memory) what every read
// copies.
#pragma once

#include "ole/Ole.h"

#include <cstdint>
#include <functional>
#include <optional>

struct TFetched {
    HGLOBAL Block = nullptr;     // a block of our own
    HRESULT Result = S_OK;       // why there is no block
    std::optional<DWORD> Medium; // what the bytes were read from (TYMED_NULL: offered on none)
};

// A global-memory medium as a block of our own; why not, otherwise. A block
// of 1 MiB or more that the medium gives us to free (no pUnkForRelease) is
// taken over, and the medium left empty: a 64 MiB entry then costs 64 MiB,
// not twice that while it is copied. Smaller ones, and one it lends, are
// copied into a fixed block.
TFetched TakeGlobalMedium(STGMEDIUM& medium, std::uint64_t cap);

// Asks data for the entry on the media it lists (global memory when it
// lists none) and reads whatever medium comes back, never past cap:
//   stream      its bytes from the start, in chunks, until Read gives none
//               (Stat's size is not trusted)
//   storage     copied into a compound file of our own in memory
//   GDI         a bitmap as a DIB (header, colours, bits); a palette as a
//               LOGPALETTE
//   EnhMetafile its bits; Metafile: mm, xExt and yExt as 32-bit numbers,
//               then the metafile's bits
//   file        the named file, read whole
// alive is called between chunks and is told the call is still moving; it
// answers false once the read is given up.
TFetched FetchInItsMedium(IDataObject& data, const FORMATETC& offered, std::uint64_t cap,
                          const std::function<bool()>& alive);
