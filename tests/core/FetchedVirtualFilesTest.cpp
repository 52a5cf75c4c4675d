// A file group descriptor's decoded view says what each of its files'
// rows fetched, as All Media lists them: FileContents by each index, after
// the listed FileContents entry.
#include "bc/BcIniFileIo.h"
#include "cli/CommandLineRun.h"
#include "decode/DecodedViewCore.h"
#include "inspect/EntryFailure.h"
#include "inspect/FetchedVirtualFiles.h"
#include "inspect/GlobalDataObject.h"
#include "ole/ComRef.h"
#include "ole/GlobalMemory.h"
#include "window/FormatDisplayViews.h"

#include "DecodedResultsWaiting.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::string_literals;

struct TRows : IFormatRows {
    void ClearRows() override {}
    void AppendRow(const TFormatRow&) override {}
};

class TNoPixels : public IPixelReader {
public:
    std::unique_ptr<TDecodedPixels> Read(const TImageInfo&, TByteSpan, std::string& error) override
    {
        error = "none here";
        return nullptr;
    }
};

// Both windows' display of an entry, without their widgets: the decoded
// view's text is what its painter was last handed.
class TViews : public TFormatDisplayViews, public IDecodedViewPainter {
public:
    TViews()
    {
        FollowEntriesIn(FView);
        FView.SetVisible(true);
    }
    void SetInfoText(const std::string&) override {}
    void ShowHexViewNote(const std::string&) override {}
    void ShowCaption(const std::string&) override {}
    void ShowText(const std::string& text) override { Text = text; }
    void AppendText(const std::string& text) override { Text += text; }
    void ShowPixels(std::unique_ptr<TDecodedPixels>) override {}

    // Takes the worker's results, as the window's thread would, until the text holds `part`.
    bool TextHolds(const std::string& part)
    {
        return FResults.TakeUntil(FView, [&] { return Text.find(part) != std::string::npos; });
    }

    std::string Text;

private:
    TNoPixels FPixels;
    TDecodedResultsWaiting FResults;
    TDecodedViewCore FView{*this, FPixels, FResults.Signal()};
};

// FILEGROUPDESCRIPTORW: a count, then 592-byte records, the name at 72.
std::string WideDescriptor(const std::vector<std::string>& names)
{
    std::string bytes(4 + names.size() * 592, '\0');
    bytes[0] = static_cast<char>(names.size());
    for (std::size_t file = 0; file < names.size(); ++file)
        for (std::size_t at = 0; at < names[file].size(); ++at)
            bytes[4 + file * 592 + 72 + at * 2] = names[file][at];
    return bytes;
}

FORMATETC Contents(LONG index)
{
    return {static_cast<CLIPFORMAT>(ClipboardFormatOf("FileContents")), nullptr, DVASPECT_CONTENT, index,
            TYMED_ISTREAM | TYMED_HGLOBAL};
}

// As the Windows reader lists a descriptor of three files in All Media mode:
// the first fetched, the second timed out, the third empty.
TComRef<IDataObject> VirtualFileRows()
{
    TGlobalDataObject* object = TGlobalDataObject::Create();
    TComRef<IDataObject> held(object);
    const std::string descriptor = WideDescriptor({"a.txt", "b.txt", "c.txt"});
    object->AddBytes("FileGroupDescriptorW", descriptor.data(), descriptor.size());
    object->AddRead(Contents(-1), nullptr, {TYMED_ISTREAM, {}}, EntryFailureResult(TEntryFailure::Refused));
    object->AddRead(Contents(0), GlobalFromBytes("twelve bytes", 12), {TYMED_ISTREAM, "a.txt"}, S_OK);
    object->AddRead(Contents(1), nullptr, {TYMED_ISTREAM, "b.txt"}, EntryFailureResult(TEntryFailure::TimedOut));
    object->AddRead(Contents(2), GlobalFromBytes("", 0), {TYMED_ISTREAM, "c.txt"}, S_OK);
    return held;
}

TEST(FetchedVirtualFiles, TheDescriptorsViewSaysWhatEachFileFetched)
{
    TRows rows;
    TViews views;
    TMainWindowCore core(rows, views);
    TComRef<IDataObject> data = VirtualFileRows();
    core.Paste(data.Get(), TPasteOrigin::Action);
    const auto& listed = core.Inspection().DropFormats();
    ASSERT_EQ(listed.size(), 5u);
    core.DisplayFormat(listed[0].get());
    ASSERT_TRUE(views.TextHolds("Virtual files")) << views.Text;
    const std::string failure = EntryFailureText(EntryFailureResult(TEntryFailure::TimedOut));
    EXPECT_NE(views.Text.find("File 1 fetched: 12 bytes\n"
                              "File 2 fetched: none: " + failure + "\n"
                              "File 3 fetched: 0 bytes\n"),
              std::string::npos)
        << views.Text;
    EXPECT_NE(views.Text.find("File 3:"), std::string::npos) << "the decoder's own lines stay";
}

// The one clipboard --decode reads: the rows above.
class TVirtualFileClipboard : public ICliClipboard {
public:
    TSelectionRead Read(TSelection, std::string&) override
    {
        TSelectionRead read;
        read.Data = VirtualFileRows();
        return read;
    }
    bool StartWatching(TSelection, std::string&) override { return false; }
    bool WaitForChange(TSelection, std::string&) override { return false; }
    bool Offer(TSelection, std::vector<TSavedEntry>, IServeLog*, std::string&) override { return false; }
};

TEST(FetchedVirtualFiles, DecodeOnTheCommandLineSaysItToo)
{
    TVirtualFileClipboard clipboard;
    std::ostringstream out, err;
    TCliContext context{"qarvel", false, clipboard, SystemFileIo(), out, err};
    ASSERT_EQ(RunCommandLine({"--decode", "FileGroupDescriptorW", "--json"}, context), kCliDone) << err.str();
    EXPECT_NE(out.str().find("\"fields\":[{\"name\":\"File 1 fetched\",\"value\":\"12 bytes\"},"
                             "{\"name\":\"File 2 fetched\",\"value\":\"none: "),
              std::string::npos)
        << out.str();
}

TEST(FetchedVirtualFiles, OnlyADescriptorWithFileRowsSaysAnything)
{
    TComRef<IDataObject> data = VirtualFileRows();
    TRows rows;
    TFormatInspection inspection(rows);
    inspection.LoadDataObject(data.Get());
    const auto& listed = inspection.DropFormats();
    EXPECT_EQ(FetchedVirtualFiles(listed, *listed[0]).size(), 3u);
    for (std::size_t row = 1; row < listed.size(); ++row)
        EXPECT_TRUE(FetchedVirtualFiles(listed, *listed[row]).empty()) << row;
    // All Media off: no rows by index, nothing to say.
    EXPECT_TRUE(FetchedVirtualFiles(std::span(listed).first(2), *listed[0]).empty());
}

} // namespace
