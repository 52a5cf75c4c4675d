/*
 * Builds an "HTML Format" clipboard entry whose header offsets fit its HTML, then spoils it and
 * checks which warnings the decoder gives, at which byte, and which fragment it still returns. The
 * header has a fixed length, so the expectations can use plain byte positions. A case either
 * changes the offsets through a callback before the header is printed, or edits the finished
 * string so that the header no longer fits. The last test skips the builder and passes text with a
 * missing or unreadable header.
 */
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using namespace std::string_literals;

// Signed, because cases store -1 and -5 here.
struct THtmlOffsets {
    long long StartHtml, EndHtml, StartFragment, EndFragment;
};

// 34 bytes up to the end of the start comment: 14 for the tags and line break, 20 for the comment.
// kFragmentStart repeats that 34 as a number, so changing this text means changing it there too.
const std::string kBefore = "<html><body>\r\n<!--StartFragment-->";
const std::string kAfter = "<!--EndFragment-->\r\n</body></html>";
// The lines take 13 + 22 + 20 + 26 + 24 + 32 bytes. Editing a header line in HtmlFormat changes
// this sum and the line positions further down.
constexpr std::size_t kHeaderSize = 137; // every offset in ten digits
constexpr std::size_t kFragmentStart = kHeaderSize + 34;

// "HTML Format" as browsers write it, with correct offsets unless `tweak`
// changes them.
std::string HtmlFormat(const std::string& fragment, const std::function<void(THtmlOffsets&)>& tweak = {},
                       const std::string& tail = "")
{
    THtmlOffsets offsets{static_cast<long long>(kHeaderSize),
                         static_cast<long long>(kHeaderSize + kBefore.size() + fragment.size() + kAfter.size()),
                         static_cast<long long>(kFragmentStart),
                         static_cast<long long>(kFragmentStart + fragment.size())};
    // The callback runs after the right values are set and before printing, so a case can shift
    // one by a known amount and leave the others correct.
    if (tweak)
        tweak(offsets);
    char header[256];
    // The width of ten holds for the tweaked values too: -5 prints as "-000000005". The header
    // thus stays 137 bytes long whatever a case puts in, and the body doesn't move.
    std::snprintf(header, sizeof header,
                  "Version:0.9\r\nStartHTML:%010lld\r\nEndHTML:%010lld\r\nStartFragment:%010lld\r\n"
                  "EndFragment:%010lld\r\nSourceURL:https://example.org/\r\n",
                  offsets.StartHtml, offsets.EndHtml, offsets.StartFragment, offsets.EndFragment);
    return header + kBefore + fragment + kAfter + tail;
}

// Where each header line starts, as warnings about a field point at its line: StartHTML follows
// the 13 bytes of the version line, EndHTML comes 22 later at 35, then 55 and 81.
constexpr std::uint64_t kStartFragmentLine = 55, kEndFragmentLine = 81, kEndHtmlLine = 35, kStartHtmlLine = 13;

TEST(DecodeHtmlFormat, RealShapedSamples)
{
    // The literal is split after \x9F because the "e" is a hex digit and would be read as part of
    // the escape. The fragment is 14 bytes but 12 characters, so it ends at byte 171 + 14 = 185.
    const std::string fragment = "<b>Gr\xC3\xBC\xC3\x9F" "e</b>";
    const TDecodeCase cases[] = {
        {"as a browser writes it", "HTML Format", HtmlFormat(fragment),
         {{"Version", "0.9"}, {"StartFragment", "0000000171"}, {"SourceURL", "https://example.org/"},
          {"Header ends at byte", "137"}, {"Fragment", "bytes 171 to 185, by the offsets"}},
         {}, "<b>Grüße</b>"},
        {"with the NUL a Windows reader adds", "html format", HtmlFormat(fragment, {}, "\0"s),
         {{"After EndHTML", "1 byte, all NUL"}}, {}, "<b>Grüße</b>"},
        {"without context (-1)", "HTML Format", HtmlFormat("x", [](THtmlOffsets& o) { o.StartHtml = o.EndHtml = -1; }),
         {}, {}, "x"},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeHtmlFormat, EveryMismatchIsNamedWithItsSize)
{
    const std::string fragment = "<b>Gr\xC3\xBC\xC3\x9F" "e</b>";
    std::string noComments = HtmlFormat("<i>x</i>");
    // Spaces of the same length replace the comments, so the offsets stay right and only the
    // comments are missing.
    noComments.replace(noComments.find("<!--StartFragment-->"), 20, std::string(20, ' '));
    noComments.replace(noComments.find("<!--EndFragment-->"), 18, std::string(18, ' '));
    std::string spacedComments = HtmlFormat("x");
    // This comment is 2 bytes longer than the one it replaces, so everything behind it moves by 2
    // while the header keeps the old offsets: the comment ends at 173, not 171.
    spacedComments.replace(spacedComments.find("<!--StartFragment-->"), 20, "<!--StartFragment  -->");

    // With the fragment "x" the data is 137 + 34 + 1 + 34 = 206 bytes, hence 99999 - 206 = 99793
    // bytes past the end. An unusable or swapped fragment offset makes the decoder fall back to
    // the comments, but one that is merely off is obeyed: 3 bytes late loses "<b>", 2 bytes early
    // loses "b>".
    const TDecodeCase cases[] = {
        {"StartFragment 3 bytes late", "HTML Format", HtmlFormat(fragment, [](THtmlOffsets& o) { o.StartFragment += 3; }), {},
         {{kStartFragmentLine,
           "StartFragment (174) is 3 bytes after the end of <!--StartFragment--> at byte 171"}},
         "Grüße</b>"},
        {"offsets counted in characters, not bytes", "HTML Format",
         HtmlFormat(fragment, [](THtmlOffsets& o) { o.EndFragment -= 2, o.EndHtml -= 2; }), {},
         {{kEndHtmlLine, "EndHTML (217) leaves 2 bytes of data after it"},
          {kEndFragmentLine, "EndFragment (183) is 2 bytes before the start of <!--EndFragment--> at byte 185"}},
         "<b>Grüße</"},
        {"EndFragment past the end", "HTML Format", HtmlFormat("x", [](THtmlOffsets& o) { o.EndFragment = 99999; }),
         {{"Fragment", "bytes 171 to 172, between the comments, as the offsets are unusable"}},
         {{kEndFragmentLine, "EndFragment (99999) lies 99793 bytes past the end of the 206 bytes of data"}}, "x"},
        {"a negative offset", "HTML Format", HtmlFormat("x", [](THtmlOffsets& o) { o.StartFragment = -5; }), {},
         {{kStartFragmentLine, "StartFragment is negative (-5)"}}, "x"},
        {"swapped offsets", "HTML Format",
         HtmlFormat("abcd", [](THtmlOffsets& o) { std::swap(o.StartFragment, o.EndFragment); }), {},
         {{kStartFragmentLine, "StartFragment (175) comes 4 bytes after EndFragment (171)"}}, "abcd"},
        {"offsets into the header", "HTML Format", HtmlFormat("x", [](THtmlOffsets& o) { o.StartHtml = 5; }), {},
         {{kStartHtmlLine, "StartHTML (5) points into the header, which ends at byte 137"},
          {kStartHtmlLine, "StartHTML (5) is 132 bytes before the end of the header"}},
         "x"},
        {"fragment outside the HTML", "HTML Format", HtmlFormat("x", [](THtmlOffsets& o) { o.EndHtml = 150; }), {},
         {{kStartFragmentLine, "StartFragment lies 21 bytes after EndHTML"},
          {kEndFragmentLine, "EndFragment lies 22 bytes after EndHTML"},
          {kEndHtmlLine, "EndHTML (150) leaves 56 bytes of data after it"}},
         "x"},
        {"no comments around the fragment", "HTML Format", noComments, {},
         {{137, "no <!--StartFragment--> comment"}, {137, "no <!--EndFragment--> comment"}}, "<i>x</i>"},
        {"a comment spaced as some writers do", "HTML Format", spacedComments, {},
         {{kEndHtmlLine, "leaves 2 bytes"},
          {kStartFragmentLine, "StartFragment (171) is 2 bytes before the end of <!--StartFragment--> at byte 173"},
          {kEndFragmentLine, "EndFragment (172) is 2 bytes before the start of <!--EndFragment--> at byte 174"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

TEST(DecodeHtmlFormat, WhatIsNoHeaderAtAll)
{
    // Missing parts are reported where the header ends: byte 0 when there is none, byte 58 after
    // lines of 13, 15 and 30 bytes. The 20-digit number is too large for 64 bits and counts as no
    // number. A field with a bad number isn't also reported as missing.
    const TDecodeCase cases[] = {
        {"plain HTML", "HTML Format", "<html><body>hi</body></html>",
         {{"Fragment", "none: neither the offsets nor the comments mark one"}},
         {{0, "no header"},
          {0, "no StartHTML field"},
          {0, "no EndHTML field"},
          {0, "no StartFragment field"},
          {0, "no EndFragment field"},
          {0, "no <!--StartFragment--> comment"},
          {0, "no <!--EndFragment--> comment"}},
         ""},
        {"a number that is none", "HTML Format", "Version:0.9\r\nStartHTML:12x\r\nEndHTML:99999999999999999999\r\n",
         {}, {{13, "StartHTML is not a number"}, {28, "EndHTML is not a number"}, {58, "no StartFragment field"},
              {58, "no EndFragment field"}, {58, "no <!--StartFragment-->"}, {58, "no <!--EndFragment-->"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

} // namespace
