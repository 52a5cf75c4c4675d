// Link entries: the office suite's and Windows' own, NUL-separated.
#include "decode/DecodedEntry.h"

#include "DecodeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(DecodeLink, Samples)
{
    // The same é arrives as two UTF-8 bytes from the office suite and as the single byte 0xE9 in
    // Windows' ANSI link, and both must read alike. Warnings about a cut link point at the end of
    // the block: App, Doc and Item with their NULs take 4 + 4 + 5 = 13 bytes. Parts read before
    // the cut are still shown.
    const TDecodeCase cases[] = {
        {"a spreadsheet range from the office suite", "application/x-openoffice-link;windows_formatname=\"Link\"",
         "soffice\0file:///home/me/Bud\xC3\xA9get.ods\0Sheet1.A1:B3\0\0"s,
         {{"Application", "soffice"}, {"Document", "file:///home/me/Bud\u00E9get.ods"}, {"Item", "Sheet1.A1:B3"}}, {}},
        {"Windows' ObjectLink, ANSI", "ObjectLink", "Excel\0C:\\Bud\xE9get.xls\0R1C1:R3C2\0\0"s,
         {{"Application", "Excel"}, {"Document", "C:\\Bud\u00E9get.xls"}, {"Item", "R1C1:R3C2"}}, {}},
        {"OwnerLink with bytes after it", "OwnerLink", "App\0Doc\0Item\0\0pad"s, {{"After the link", "3 bytes"}}, {}},
        {"no second NUL", "Link", "App\0Doc\0Item\0"s, {{"Item", "Item"}}, {{13, "not closed by a second NUL"}}},
        {"cut in the document", "Link", "App\0Doc"s, {{"Document", "Doc"}},
         {{7, "Document is not ended by a NUL"}, {7, "the link names 2 of its 3 parts"}}},
    };
    for (const auto& c : cases)
        CheckDecoding(c);
}

} // namespace
