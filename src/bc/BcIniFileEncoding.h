// The encodings an INI file is read and written in, told apart by the
// byte-order mark at its start.
#pragma once

#include <string>
#include <string_view>

enum class TBcTextEncoding {
    System,  // no mark: the ANSI code page on Windows, UTF-8 elsewhere
    Utf8,
    Utf16LE,
    Utf16BE,
};

// The file's encoding, found by its byte-order mark, and its text as UTF-8
// without the mark. UTF-8 and, off Windows, marked-less bytes pass through
// as they are, so bytes that are not valid text survive a rewrite.
std::string DecodeText(std::string_view bytes, TBcTextEncoding& encoding);

// UTF-8 text in the given encoding, with its byte-order mark.
std::string EncodeText(std::string_view text, TBcTextEncoding encoding);
