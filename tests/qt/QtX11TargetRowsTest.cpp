// How the rows of the clipboard and of a drop are made of what an owner
// offers. Replies typed ATOM or INTEGER are listed as names or numbers one a
// line when the lines stay within the entry cap and a small multiple of the
// reply; past that the entry keeps the owner's 32-bit items and says why (an
// owner may list atoms whose names are 64 KiB long, so a reply of a few
// bytes could otherwise grow a thousandfold). Targets whose conversion makes
// the owner act are listed and never asked for.
#include "FormatListRows.h"
#include "QtTestSupport.h"
#include "X11TestOwner.h"
#include "inspect/FormatRow.h"
#include "qt/ui/FormatList.h"
#include "qt/x11/X11DataObject.h"
#include "qt/x11/X11SelectionSource.h"
#include "qt/x11/XcbReply.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

constexpr std::uint64_t kEntryCap = 64 * 1024;

// What a row is expected to hold: lines, or the bytes as sent with a note.
struct TLinesCase {
    TOwnerTarget Target;
    std::optional<QByteArray> Lines; // none: kept as sent
};

QByteArray Items(const std::vector<std::uint32_t>& items)
{
    return QByteArray(reinterpret_cast<const char*>(items.data()), static_cast<qsizetype>(items.size() * 4));
}

// Atoms this test's own connection makes, as any client can.
class TAtoms {
public:
    TAtoms() : FConnection(ConnectXcb(nullptr)) {}
    std::uint32_t operator()(const std::string& name) const { return InternAtom(FConnection.get(), name); }

private:
    TXcbConnection FConnection;
};

std::vector<TLinesCase> Cases(const TAtoms& atom)
{
    const std::string name200(200, 'n');
    const std::uint32_t longAtom = atom(std::string(65000, 'L'));
    return {
        {{"application/x-qarvel-atoms", TOwnerAnswer::Units32, Items({atom("text/plain"), atom("UTF8_STRING")}), "ATOM"},
         QByteArray("text/plain\nUTF8_STRING\n")},
        // 201 bytes of line from a 4-byte reply: within 64 times it.
        {{"application/x-qarvel-name-200", TOwnerAnswer::Units32, Items({atom(name200)}), "ATOM"},
         QByteArray::fromStdString(name200 + "\n")},
        // One long name from 4 bytes: past 64 times the reply.
        {{"application/x-qarvel-long-name", TOwnerAnswer::Units32, Items({longAtom}), "ATOM"}, std::nullopt},
        // The same name 256 times: 16 MB of lines from 1 KiB.
        {{"application/x-qarvel-long-names", TOwnerAnswer::Units32, Items(std::vector<std::uint32_t>(256, longAtom)),
          "ATOM"},
         std::nullopt},
        {{"application/x-qarvel-numbers", TOwnerAnswer::Units32, Items({1, 0xFFFFFFFF}), "INTEGER"},
         QByteArray("1\n-1\n")},
        // 12 bytes a number from 4: within the multiple, past the cap.
        {{"application/x-qarvel-wide-numbers", TOwnerAnswer::Units32,
          Items(std::vector<std::uint32_t>(kEntryCap / 8, 0x80000000)), "INTEGER"},
         std::nullopt},
    };
}

std::vector<TOwnerTarget> Targets(const std::vector<TLinesCase>& cases)
{
    std::vector<TOwnerTarget> targets;
    for (const auto& row : cases)
        targets.push_back(row.Target);
    return targets;
}

void ExpectRow(TDropFormatInfo& entry, const TLinesCase& row)
{
    SCOPED_TRACE(row.Target.Name);
    EXPECT_EQ(entry.FormatName(), row.Target.Name);
    EXPECT_EQ(entry.FailureText(), "");
    if (row.Lines) {
        EXPECT_EQ(QtEntryBytes(entry).left(300), row.Lines->left(300));
        EXPECT_EQ(QtEntryBytes(entry).size(), row.Lines->size());
        ASSERT_TRUE(entry.WireType());
        EXPECT_EQ(entry.WireType()->Type, row.Target.Type);
        EXPECT_EQ(entry.NoteText(), "");
    } else {
        EXPECT_TRUE(QtEntryBytes(entry) == row.Target.Bytes) << QtEntryBytes(entry).size() << " bytes";
        EXPECT_FALSE(entry.WireType()) << "its bytes are not lines, so they are not replayed as such";
        EXPECT_NE(entry.NoteText().find("kept as the 32-bit items the owner sent"), std::string::npos)
            << entry.NoteText();
    }
}

// Reads on a thread of its own while this one runs Qt's events.
template <typename TRead>
TComRef<IDataObject> ReadAside(TRead read)
{
    TComRef<IDataObject> object;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        object = read();
        done = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return done.load(); }, std::chrono::seconds(120)));
    worker.join();
    return object;
}

class QtX11ReplyLines : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    TAtoms FAtom;
};

// The drop's reading, from XdndSelection as a drag source owns it.
TComRef<IDataObject> ReadDrop(const std::vector<TXAtom>& types, TTransferControl& control)
{
    return ReadAside([&] {
        auto reader = TXcbSelectionReader::Open();
        return reader ? ReadX11Drop(*reader, types, 0, control) : TComRef<IDataObject>();
    });
}

TEST_F(QtX11ReplyLines, ClipboardRowsAreLinesWithinTheirBudgetElseAsSent)
{
    std::vector<TLinesCase> cases = Cases(FAtom);
    TX11TestOwner owner(Targets(cases));
    ASSERT_TRUE(owner.Owns());
    TTransferControl control;
    control.EntryCap = kEntryCap;
    TComRef<IDataObject> object = ReadAside([&] { return TX11SelectionSource().Read(TSelection::Clipboard, control).Data; });
    ASSERT_TRUE(object);
    auto entries = Inspect(object.Get());
    ASSERT_EQ(entries.size(), cases.size() + 1);
    EXPECT_EQ(entries[0]->NoteText(), "") << "TARGETS of short names is listed as lines";
    for (std::size_t i = 0; i < cases.size(); ++i)
        ExpectRow(*entries[1 + i], cases[i]);

    // The list's row says why, where a failed row says why it has no bytes.
    TFormatList list;
    for (std::size_t i = 1; i < entries.size(); ++i)
        list.AppendRow(FormatRowOf(*entries[i]));
    QCoreApplication::processEvents();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Target.Name);
        QString tip = ListRowTooltip(list, static_cast<int>(i));
        // Beside the reply's type and unit, where known, the note says why.
        EXPECT_EQ(tip.contains("Bytes kept as the 32-bit items the owner sent"), !cases[i].Lines.has_value())
            << tip.toStdString();
    }
}

TEST_F(QtX11ReplyLines, DropRowsAreLinesWithinTheirBudgetElseAsSent)
{
    std::vector<TLinesCase> cases = Cases(FAtom);
    TX11TestOwner owner(Targets(cases), "XdndSelection");
    ASSERT_TRUE(owner.Owns());
    std::vector<TXAtom> types;
    for (const auto& row : cases)
        types.push_back(FAtom(row.Target.Name));
    TTransferControl control;
    control.EntryCap = kEntryCap;
    TComRef<IDataObject> object = ReadDrop(types, control);
    ASSERT_TRUE(object);
    auto entries = Inspect(object.Get());
    ASSERT_EQ(entries.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        ExpectRow(*entries[i], cases[i]);
}

// The TARGETS row is made of the rows' own names: of long ones, it keeps
// the list's atoms.
TEST_F(QtX11ReplyLines, ATargetListOfLongNamesKeepsItsAtoms)
{
    std::vector<TOwnerTarget> targets;
    for (char letter : {'a', 'b', 'c', 'd'})
        targets.push_back({"application/x-qarvel-" + std::string(4000, letter), TOwnerAnswer::Bytes, "bytes"});
    TX11TestOwner owner(targets);
    ASSERT_TRUE(owner.Owns());
    TTransferControl control;
    TComRef<IDataObject> object = ReadAside([&] { return TX11SelectionSource().Read(TSelection::Clipboard, control).Data; });
    ASSERT_TRUE(object);
    auto entries = Inspect(object.Get());
    ASSERT_EQ(entries.size(), targets.size() + 1);
    std::vector<std::uint32_t> listed = {FAtom("TARGETS")};
    for (const auto& target : targets)
        listed.push_back(FAtom(target.Name));
    EXPECT_TRUE(QtEntryBytes(*entries[0]) == Items(listed));
    EXPECT_FALSE(entries[0]->WireType());
    EXPECT_NE(entries[0]->NoteText(), "");
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_EQ(QtEntryBytes(*entries[i]), "bytes");
}

// What a program offers beside its data: DELETE and the INSERT_ targets
// change its data, and a drag-save source (a browser dragging a link or an
// image) saves the file when XdndDirectSave0 is converted.
class QtX11ActingTargets : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { EnsureApplication(); }
    TAtoms FAtom;
};

TEST_P(QtX11ActingTargets, AreListedWithoutBytesAndNeverAsked)
{
    const std::vector<std::string> acting = {"DELETE", "INSERT_SELECTION", "INSERT_PROPERTY", "XdndDirectSave0"};
    std::vector<TOwnerTarget> targets = {{"text/uri-list", TOwnerAnswer::Bytes, "https://example.org/a.png\r\n"}};
    for (const auto& name : acting)
        targets.push_back({name, TOwnerAnswer::Bytes, "acted"});
    bool drop = std::string(GetParam()) == "XdndSelection";
    TX11TestOwner owner(targets, GetParam());
    ASSERT_TRUE(owner.Owns());
    std::vector<TXAtom> types;
    for (const auto& target : targets)
        types.push_back(FAtom(target.Name));
    TTransferControl control;
    TComRef<IDataObject> object =
        drop ? ReadDrop(types, control)
             : ReadAside([&] { return TX11SelectionSource().Read(TSelection::Clipboard, control).Data; });
    ASSERT_TRUE(object);

    auto entries = Inspect(object.Get());
    ASSERT_EQ(entries.size(), targets.size() + (drop ? 0 : 1));
    std::size_t first = drop ? 0 : 1;
    EXPECT_EQ(QtEntryBytes(*entries[first]), targets[0].Bytes);
    for (std::size_t i = 1; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i].Name);
        EXPECT_EQ(entries[first + i]->FormatName(), targets[i].Name);
        EXPECT_EQ(entries[first + i]->Size(), 0);
        EXPECT_EQ(entries[first + i]->FailureText(), "");
    }
    std::vector<std::uint32_t> asked = owner.Asked();
    for (const auto& name : acting)
        EXPECT_EQ(std::count(asked.begin(), asked.end(), FAtom(name)), 0) << name << " was asked for";
    EXPECT_EQ(std::count(asked.begin(), asked.end(), FAtom("text/uri-list")), 1);
}

INSTANTIATE_TEST_SUITE_P(Selections, QtX11ActingTargets, ::testing::Values("CLIPBOARD", "XdndSelection"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "CLIPBOARD" ? "Clipboard" : "Drop";
                         });

} // namespace
