// What the decoded view shows for one entry: a plain structure that both
// programs render, made from the displayed block without copying it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using TByteSpan = std::span<const std::uint8_t>;

struct TDecodedField {
    std::string Name;
    std::string Value;
    // The byte of the entry the value points at (an offset, where a part
    // begins), for the view to move the hex view there; none for the rest.
    std::optional<std::uint64_t> Offset = std::nullopt;
};

struct TDecodeWarning {
    std::uint64_t Offset; // byte offset in the entry
    std::string Text;
};

// Enough about an image to say what it is and to hand its pixels to the
// platform's image readers.
struct TImageInfo {
    std::string Container; // "PNG", "JPEG", "GIF", "BMP", "DIB", "ICO", "CUR", "EMF"
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    int BitsPerPixel = 0;
    // Goes before the entry's bytes to make a file the readers accept: the
    // BITMAPFILEHEADER a clipboard DIB lacks, or both bitmap headers for the
    // bare pixels of a drag image; empty for every other image.
    std::vector<std::uint8_t> FileHeader;
    // Why the pixels are not to be decoded (empty when they may be).
    std::string PixelsRefused;
};

struct TDecodedEntry {
    std::string Title;
    bool Interpreted = true;
    std::vector<TDecodedField> Fields;
    std::string Body; // UTF-8
    std::vector<TDecodeWarning> Warnings;
    std::uint64_t WarningsNotListed = 0;
    std::optional<TImageInfo> Image;
};

// Interprets one entry by its format name as the list shows it. The bytes
// are hostile: whatever they hold, the result is bounded and says what is
// wrong with them at which byte. replyType: the type an X owner named the
// bytes by, empty when not known.
TDecodedEntry DecodeEntry(std::string_view formatName, TByteSpan bytes, std::string_view replyType = {});
// As the decoded view and --decode show it: `failure`, why the entry has no
// bytes, comes first when there is one.
TDecodedEntry DecodeShownEntry(std::string_view formatName, TByteSpan bytes, const std::string& failure,
                               std::string_view replyType = {});

// Text bodies stop after this many bytes of the entry; the rest is stated.
inline constexpr std::size_t kDecodedTextLimit = 2 * 1024 * 1024;
// Warnings listed one by one; the rest are counted.
inline constexpr std::size_t kDecodeWarningLimit = 200;
// Images with more pixels than this are described but not decoded.
inline constexpr std::uint64_t kMaxDecodedPixels = 40'000'000;
// Entries of a list (files, URIs) given fields of their own; the rest are counted.
inline constexpr std::size_t kDecodedItemLimit = 1000;
