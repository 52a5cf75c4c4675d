// The Wayland reader against a real compositor (headless sway) and the
// tests' own owner, compared with what wl-clipboard reads.
#include "QtTestSupport.h"
#include "WaylandTestSupport.h"
#include "qt/wayland/WaylandSelectionReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace {

constexpr int kLargeBytes = 6 * 1024 * 1024;

struct TSelectionCase {
    const char* Name;
    TSelection Which;
    QStringList Offer; // arguments of the source
};

// Several kinds on each selection, with different bytes on the two.
const TSelectionCase kSelectionCases[] = {
    {"Clipboard",
     TSelection::Clipboard,
     {"text/plain;charset=utf-8=text:Grüße vom Clipboard", "text/html=text:<b>bold</b>",
      "application/x-qarvel-binary=bytes:4099", "image/png=bytes:300", "application/x-qarvel-empty=bytes:0",
      QString("application/x-qarvel-large=bytes:%1").arg(kLargeBytes), "text/plain=text:last"}},
    {"Primary",
     TSelection::Primary,
     {"UTF8_STRING=text:selected words", "application/x-qarvel-large=bytes:3000000",
      "application/octet-stream=bytes:77"}},
};

void PrintTo(const TSelectionCase& test, std::ostream* out) { *out << test.Name; }

class WaylandSelection : public testing::TestWithParam<TSelectionCase> {};

std::unique_ptr<TWaylandSelectionReader> OpenReader()
{
    auto reader = TWaylandSelectionReader::Open();
    // The record of what was exercised.
    if (reader)
        std::printf("compositor's data-control: %s\n", reader->Protocol().c_str());
    return reader;
}

TEST_P(WaylandSelection, RowsAndBytesAreWhatWlPasteReads)
{
    EnsureApplication();
    const TSelectionCase& test = GetParam();
    QProcess source;
    StartWaylandSource(source, test.Which == TSelection::Primary ? QStringList{"--primary"} + test.Offer : test.Offer);
    auto reader = OpenReader();
    ASSERT_TRUE(reader);

    TTransferControl control;
    TTransferProgress last;
    control.Progress = [&last](const TTransferProgress& progress) { last = progress; };
    TComRef<IDataObject> data = reader->Read(test.Which, control).Data;
    ASSERT_TRUE(data);
    auto entries = Inspect(data.Get());

    ExpectSameAsWlPaste(entries, test.Which, test.Offer.size());
    std::uint64_t total = 0;
    for (const auto& entry : entries)
        total += static_cast<std::uint64_t>(entry->Size());
    EXPECT_EQ(last.Done, entries.size());
    EXPECT_EQ(last.Total, entries.size());
    EXPECT_EQ(last.Bytes, total);
}

INSTANTIATE_TEST_SUITE_P(Selections, WaylandSelection, testing::ValuesIn(kSelectionCases),
                         [](const testing::TestParamInfo<TSelectionCase>& info) { return info.param.Name; });

TEST(WaylandSelectionReader, ShowsTheCurrentSelectionNeverAnEarlierOne)
{
    EnsureApplication();
    auto reader = OpenReader();
    ASSERT_TRUE(reader);
    TTransferControl control;
    {
        QProcess first;
        StartWaylandSource(first, {"text/x-first=text:one", "text/x-common=text:first"});
        ASSERT_EQ(Inspect(reader->Read(TSelection::Clipboard, control).Data.Get()).size(), 2u);
        QProcess second;
        StartWaylandSource(second, {"text/x-common=text:second"});
        auto entries = Inspect(reader->Read(TSelection::Clipboard, control).Data.Get());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->FormatName(), "text/x-common");
        EXPECT_EQ(QtEntryBytes(*entries[0]), QByteArray("second"));
        // The first owner lost the selection to the second and is gone.
        EXPECT_TRUE(first.waitForFinished(10000));
    }
    // Both owners gone: the compositor holds no selection any more.
    ASSERT_TRUE(WaitUntil([] { return WlPasteTypes(TSelection::Clipboard).isEmpty(); }));
    TComRef<IDataObject> empty = reader->Read(TSelection::Clipboard, control).Data;
    ASSERT_TRUE(empty);
    EXPECT_TRUE(Inspect(empty.Get()).empty());
}

// A type that is never written fails at its own deadline; the types after
// it are still read (kwin passes an X owner's TARGETS through as a type
// that stalls), and each failed one keeps its offered media and says why.
TEST(WaylandSelectionReader, ASilentTypeCostsNoOtherTypeItsBytes)
{
    EnsureApplication();
    QProcess source;
    StartWaylandSource(source, {"text/plain=text:before", "application/x-silent=silent",
                                "application/x-also-silent=silent", "text/html=text:after"});
    auto reader = OpenReader();
    ASSERT_TRUE(reader);
    TTransferControl control;
    control.StallDeadline = std::chrono::milliseconds(300);
    TComRef<IDataObject> data = reader->Read(TSelection::Clipboard, control).Data;
    ASSERT_TRUE(data);
    auto entries = Inspect(data.Get());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(QtEntryBytes(*entries[0]), QByteArray("before"));
    for (std::size_t i : {1, 2}) {
        SCOPED_TRACE(entries[i]->FormatName());
        EXPECT_EQ(entries[i]->TymedString(), "HGLOBAL");
        EXPECT_EQ(entries[i]->Size(), 0);
        EXPECT_EQ(entries[i]->FailureText(), "the owner sent nothing before its deadline");
    }
    EXPECT_EQ(entries[3]->FormatName(), "text/html");
    EXPECT_EQ(QtEntryBytes(*entries[3]), QByteArray("after"));
}

TEST(WaylandSelectionReader, ACancelledReadGivesNothing)
{
    EnsureApplication();
    QProcess source;
    StartWaylandSource(source, {"text/plain=text:before", "application/x-silent=silent"});
    auto reader = OpenReader();
    ASSERT_TRUE(reader);
    TTransferControl control;
    control.StallDeadline = std::chrono::minutes(10); // only the cancel can end this read
    control.Progress = [&control](const TTransferProgress& progress) {
        if (progress.Target == "application/x-silent")
            control.Cancelled = true;
    };
    EXPECT_FALSE(reader->Read(TSelection::Clipboard, control).Data);
}

TEST(WaylandSelectionReader, NoCompositorNoReader)
{
    EXPECT_FALSE(TWaylandSelectionReader::Open("qarvel-no-such-wayland-display"));
}

} // namespace
