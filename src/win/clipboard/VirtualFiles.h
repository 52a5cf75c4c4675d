// Virtual files: a file group descriptor lists files whose bytes are asked
// for as FileContents, one index a file. Finds how many indexes to ask for
// among the entries already read.
#pragma once

#include "win/clipboard/MediumReader.h"

#include <cstddef>
#include <string>
#include <vector>

struct TVirtualFiles {
    std::size_t ContentsAt = 0;     // the listed FileContents entry
    std::size_t Count = 0;          // the descriptor's files, as many as its bytes hold
    std::vector<std::string> Names; // one for each, as UTF-8
};

// A file group descriptor, wide or not: once one is read, its files are
// asked for, before entries after it can hold the read up.
bool IsFileGroupDescriptor(CLIPFORMAT format);

// None (Count 0) unless a FileContents entry is listed and a file group
// descriptor (the wide one first) was read; fetched[i] belongs to formats[i].
TVirtualFiles FindVirtualFiles(const std::vector<FORMATETC>& formats, const std::vector<TFetched>& fetched);
