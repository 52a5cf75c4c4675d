// The command line: which arguments make a command, and what each command
// prints and returns over a clipboard the test supplies.
#include "cli/CommandLineRun.h"
#include "export/SavedIndex.h"
#include "serve/ServeLog.h"

#include "BcIniTestFiles.h"
#include "ExportTestSource.h"
#include "FakeDataObject.h"
#include "FaultyFileIo.h"
#include "export/Sha256.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <streambuf>
#include <sstream>

namespace {

using testing::HasSubstr;

// Splits at white space and knows no quotes. An argument that holds a blank or a tab has to be
// passed to RunCli in extra.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// One line of arguments and a part of the complaint it should raise.
struct TUsageCase {
    std::string args;
    std::string complaint; // empty: the arguments make a command
};

class CommandLineArguments : public testing::TestWithParam<TUsageCase> {};

// A parse that throws nothing leaves the complaint empty, so one comparison serves both the
// accepted and the refused lines.
TEST_P(CommandLineArguments, AreAcceptedOrNamedInTheComplaint)
{
    std::string complaint;
    try {
        ParseCommandLine(Words(GetParam().args), true);
    } catch (const ECliUsage& error) {
        complaint = error.what();
    }
    // Compared exactly, because every string contains the empty one and HasSubstr would accept any
    // complaint.
    if (GetParam().complaint.empty())
        EXPECT_EQ(complaint, "");
    else
        EXPECT_THAT(complaint, HasSubstr(GetParam().complaint));
}

// Options may come in any order, but names must match in full and in case: "--lis" and "--LIST"
// are unknown. The word after --dump is its value whatever it looks like, so "-o out.png --dump
// --list" dumps a format named "--list" and does not count as two actions.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineArguments,
    testing::Values(TUsageCase{"--list", ""}, TUsageCase{"--list --json --primary", ""},
                    TUsageCase{"--primary --json --list", ""}, TUsageCase{"--dump PNG", ""},
                    TUsageCase{"--dump PNG -o out.png", ""}, TUsageCase{"-o out.png --dump --list", ""},
                    TUsageCase{"--save-all dir", ""}, TUsageCase{"--force --save-all dir", ""},
                    TUsageCase{"--list --force", "--force goes only with --save-all"},
                    TUsageCase{"--offer dir --primary", ""}, TUsageCase{"--offer", "--offer needs a folder"},
                    TUsageCase{"--offer dir --json", "--json goes only with"},
                    TUsageCase{"--offer dir --log --json", ""}, TUsageCase{"--serve --log --primary", ""},
                    TUsageCase{"--serve", ""}, TUsageCase{"--list --log", "--log goes only with --offer or --serve"},
                    TUsageCase{"--serve dir", "unknown argument \"dir\""},
                    TUsageCase{"--offer dir --save-all x", "--offer and --save-all cannot be used together"},
                    TUsageCase{"--watch --json", ""}, TUsageCase{"--help", ""},
                    TUsageCase{"--version", ""}, TUsageCase{"", "nothing to do"},
                    TUsageCase{"--list --watch", "--list and --watch cannot be used together"},
                    TUsageCase{"--help --version", "cannot be used together"},
                    TUsageCase{"--dump", "--dump needs the name of a format"},
                    TUsageCase{"--save-all", "--save-all needs a folder"},
                    TUsageCase{"--dump PNG -o", "-o needs a file name"},
                    TUsageCase{"--list -o x", "-o goes only with --dump"},
                    TUsageCase{"--dump PNG --json", "--json goes only with --list, --decode, --watch or --log"},
                    TUsageCase{"--decode PNG", ""}, TUsageCase{"--json --decode PNG --primary", ""},
                    TUsageCase{"--decode", "--decode needs the name of a format"},
                    TUsageCase{"--decode PNG -o x", "-o goes only with --dump"},
                    TUsageCase{"--decode PNG --dump PNG", "--decode and --dump cannot be used together"},
                    TUsageCase{"--version --primary", "--primary goes only with"},
                    TUsageCase{"--list --bogus", "unknown argument \"--bogus\""},
                    TUsageCase{"--list --verbose --primary", ""},
                    TUsageCase{"--dump PNG --verbose", "--verbose goes only with --list"},
                    TUsageCase{"stray", "unknown argument \"stray\""}, TUsageCase{"-h", ""},
                    TUsageCase{"-h --help", "-h and --help cannot be used together"},
                    TUsageCase{"--LIST", "unknown argument \"--LIST\""}, TUsageCase{"--lis", "unknown argument"},
                    TUsageCase{"-platform xcb", "unknown argument \"-platform\""},
                    TUsageCase{"-", "unknown argument \"-\""}));

// "--json" here is the name of the format to dump, so the JSON switch must stay off, and "-" is
// kept as the output name.
TEST(CommandLineArguments, ValuesAreTakenAsTheyAre)
{
    TCliOptions options = ParseCommandLine({"--dump", "--json", "-o", "-"}, false);
    EXPECT_EQ(options.Action, TCliAction::Dump);
    EXPECT_EQ(options.Name, "--json");
    EXPECT_EQ(options.OutputFile, "-");
    EXPECT_FALSE(options.Json);
}

TEST(CommandLineArguments, PrimaryIsBadUsageWithoutAPrimarySelection)
{
    // The second argument says whether the desktop has a primary selection. The same words are
    // accepted where it is true.
    EXPECT_THROW(ParseCommandLine({"--list", "--primary"}, false), ECliUsage);
}

// Stands for the desktop: the data of each read in turn, then no more
// changes to wait for.
class TScriptedClipboard : public ICliClipboard {
public:
    // By default there are no reads, so a command that needs the clipboard fails and one that does
    // not is unaffected.
    explicit TScriptedClipboard(std::vector<std::vector<TNamedBytes>> offers = {}) : reads(std::move(offers)) {}

    std::vector<std::vector<TNamedBytes>> reads; // none: the clipboard cannot be read
    IDataObject* given = nullptr;                // handed out instead of reads when set
    // Read and Offer both add to it, so it shows which selection was used, how often and in what
    // order.
    std::vector<TSelection> asked;
    // How many waits succeed before the connection counts as closed.
    int changes = 0;
    bool watchingBeforeRead = false;
    std::string owner = "xclip";

    // Gives out given if set, or else the next of reads. Once those are used up it returns no data
    // and an error. A test that runs two reading commands on one clipboard therefore needs two
    // reads.
    TSelectionRead Read(TSelection which, std::string& error) override
    {
        asked.push_back(which);
        TSelectionRead read;
        read.Owner = owner;
        if (given) {
            // The reference added here belongs to the returned read and is released with it; a
            // later test checks that the count is back at 1.
            given->AddRef();
            read.Data = TComRef<IDataObject>(given);
        } else if (FNext >= reads.size()) {
            error = "it is held open by another program";
        } else {
            read.Data = DataObjectOf(reads[FNext++]);
        }
        return read;
    }
    bool StartWatching(TSelection, std::string&) override
    {
        // True only if watching starts while nothing has been read yet.
        watchingBeforeRead = asked.empty();
        return true;
    }
    bool WaitForChange(TSelection, std::string& error) override
    {
        // With changes = 3 three waits succeed and the fourth fails, which is what ends a watch in
        // these tests.
        if (changes-- > 0)
            return true;
        error = "the connection closed";
        return false;
    }
    // Returns at once where a real offer would go on serving. The scripted requests are recorded
    // as if consumers had asked meanwhile, and the entries are added to offered without clearing
    // it.
    bool Offer(TSelection which, std::vector<TSavedEntry> entries, IServeLog* log, std::string& error) override
    {
        asked.push_back(which);
        // Null when the command was given no --log; then no request is told.
        if (log)
            for (const auto& request : requests)
                log->Record(request);
        for (const auto& entry : entries)
            offered.push_back({entry.Name, entry.Bytes});
        // An empty offerError stands for success, so the text alone decides the result.
        error = offerError;
        return offerError.empty();
    }

    std::vector<TNamedBytes> offered;
    std::string offerError;
    std::vector<TServeRequest> requests; // what consumers ask while the entries are offered

private:
    // Index of the next read to hand out; it never goes back.
    std::size_t FNext = 0;
};

// What a shell would see of one command: its exit code and both output streams.
struct TRun {
    int code;
    std::string out;
    std::string err;
};

// Runs the command in this process with a desktop that has a primary selection. The words of extra
// come last and unsplit, so args has to end with the option that takes them, as in "--dump" or
// "--save-all".
TRun RunCli(const std::string& args, TScriptedClipboard& clipboard, IBcFileIo& files = SystemFileIo(),
         std::vector<std::string> extra = {})
{
    std::ostringstream out, err;
    TCliContext context{"qarvel", true, clipboard, files, out, err};
    std::vector<std::string> words = Words(args);
    words.insert(words.end(), extra.begin(), extra.end());
    int code = RunCommandLine(words, context);
    return {code, out.str(), err.str()};
}

// Three entries, each with its own difficulty: plain text of 11 bytes, a name with a blank, quotes
// and a tab, and an entry without bytes. The length is given for the second one's data because it
// starts with a NUL, where a plain literal would end.
const std::vector<TNamedBytes> kOffer = {
    {"text/html", "<b>bold</b>"},
    {"odd \"name\"\t", std::string("\0\1\2", 3)},
    {"empty", ""},
};

TEST(CommandLineRun, ListPrintsTheRowsSeparatedByTabs)
{
    TScriptedClipboard clipboard({kOffer});
    TRun run = RunCli("--list", clipboard);
    EXPECT_EQ(run.code, kCliDone);
    // The tab in a name is written as \t: every row stays four columns.
    EXPECT_EQ(run.out, "text/html\tHGLOBAL\tCONTENT\t11\nodd \"name\"\\t\tHGLOBAL\tCONTENT\t3\nempty\tHGLOBAL\tCONTENT\t0\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(clipboard.asked, std::vector<TSelection>{TSelection::Clipboard});
}

// An empty list is a success with exit code 0, and the note goes to standard error, so the output
// a script reads stays the same with or without --verbose.
TEST(CommandLineRun, AnEmptyListIsSaidOnStandardErrorOnlyWhenVerbose)
{
    const struct {
        const char* Args;
        const char* Err;
    } cases[] = {{"--list", ""},
                 {"--list --json", ""},
                 {"--list --verbose", "qarvel: the clipboard offers no formats\n"},
                 {"--list --verbose --primary", "qarvel: the primary selection offers no formats\n"}};
    for (const auto& c : cases) {
        // One read that offers nothing. With no reads at all the clipboard would count as
        // unreadable and the command would fail.
        TScriptedClipboard clipboard(std::vector<std::vector<TNamedBytes>>(1));
        TRun run = RunCli(c.Args, clipboard);
        EXPECT_EQ(run.code, kCliDone) << c.Args;
        EXPECT_EQ(run.err, c.Err) << c.Args;
        // The JSON form may print its empty list but no row in it.
        EXPECT_EQ(run.out.find("formats\":[{"), std::string::npos) << c.Args;
    }
    TScriptedClipboard full({kOffer});
    EXPECT_EQ(RunCli("--list --verbose", full).err, "") << "rows listed: nothing to say";
}

// A format name and the first column expected for it.
struct TNameCase {
    std::string name;
    std::string printed;
};

class ListNames : public testing::TestWithParam<TNameCase> {};

// Whatever a name holds, its row stays one line of four columns, tells
// apart names that differ, and gives the terminal nothing to act on.
TEST_P(ListNames, ArePrintedEscaped)
{
    // One read with one entry of a single byte, hence the size 1 in the row.
    TScriptedClipboard clipboard({{{GetParam().name, "x"}}});
    TRun run = RunCli("--list", clipboard);
    EXPECT_EQ(run.code, kCliDone);
    EXPECT_EQ(run.out, GetParam().printed + "\tHGLOBAL\tCONTENT\t1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListNames,
    testing::Values(TNameCase{"plain/name", "plain/name"}, TNameCase{"tab\there", "tab\\there"},
                    TNameCase{"slash\\there", "slash\\\\there"}, TNameCase{"lines\r\n", "lines\\r\\n"},
                    TNameCase{"bell\x07 del\x7f esc\x1b[2J", "bell\\x07 del\\x7F esc\\x1B[2J"},
                    TNameCase{"c1 \xc2\x85 csi \xc2\x9b", "c1 \\u0085 csi \\u009B"},
                    TNameCase{"latin \xc2\xa0\xc3\xa9", "latin \xc2\xa0\xc3\xa9"},
                    TNameCase{"rlo \xe2\x80\xae lre \xe2\x80\xaa", "rlo \\u202E lre \\u202A"},
                    TNameCase{"isolates \xe2\x81\xa6\xe2\x81\xa9", "isolates \\u2066\\u2069"},
                    TNameCase{"marks \xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "marks \\u200E\\u200F\\u061C"},
                    TNameCase{"zwj \xe2\x80\x8d ok", "zwj \xe2\x80\x8d ok"},
                    TNameCase{"not utf-8 \xff\xfe", "not utf-8 \xef\xbf\xbd\xef\xbf\xbd"}));

TEST(CommandLineRun, ListJsonIsOneObjectOnOneLine)
{
    TScriptedClipboard clipboard({kOffer});
    TRun run = RunCli("--list --json --primary", clipboard);
    EXPECT_EQ(run.code, kCliDone);
    EXPECT_EQ(run.out, "{\"selection\":\"primary\",\"owner\":\"xclip\",\"formats\":["
                       "{\"name\":\"text/html\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":11},"
                       "{\"name\":\"odd \\\"name\\\"\\u0009\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":3},"
                       "{\"name\":\"empty\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":0}]}\n");
    EXPECT_EQ(clipboard.asked, std::vector<TSelection>{TSelection::Primary});
}

TEST(CommandLineRun, DumpWritesTheExactBytes)
{
    TScriptedClipboard clipboard({kOffer});
    // The name holds a blank and a tab, which Words would split, so it goes in as an extra
    // argument.
    TRun run = RunCli("--dump", clipboard, SystemFileIo(), {"odd \"name\"\t"});
    EXPECT_EQ(run.code, kCliDone);
    // No line break is added; it would become part of the dumped data.
    EXPECT_EQ(run.out, std::string("\0\1\2", 3));
}

// What the decoded view would show, for a script to check: as text, and as
// one JSON object on one line.
TEST(CommandLineRun, DecodePrintsTheDecodedViewsTextOrOneJsonObject)
{
    TScriptedClipboard clipboard({kOffer});
    TRun text = RunCli("--decode text/html", clipboard);
    EXPECT_EQ(text.code, kCliDone);
    EXPECT_THAT(text.out, testing::StartsWith("Text\n\nEncoding:   UTF-8\n"));
    EXPECT_TRUE(text.out.ends_with("<b>bold</b>\n")) << text.out;

    // The first command used up the only read, so the second needs a clipboard of its own.
    TScriptedClipboard again({kOffer});
    TRun json = RunCli("--json --decode", again, SystemFileIo(), {"odd \"name\"\t"});
    EXPECT_EQ(json.code, kCliDone);
    EXPECT_THAT(json.out, testing::StartsWith("{\"name\":\"odd \\\"name\\\"\\u0009\",\"title\":\"No interpretation\","
                                              "\"interpreted\":false,\"fields\":[{\"name\":\"Reason\",\"value\":"));
    // The count of warnings left out is printed even when it is 0, so the object keeps the same
    // members.
    EXPECT_TRUE(json.out.ends_with("],\"warnings\":[],\"warnings_not_listed\":0}\n")) << json.out;
    // The single line break is the one that ends the object.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 1);
}

TEST(CommandLineRun, DumpToAFileWritesItWhole)
{
    TTempFolder folder;
    TScriptedClipboard clipboard({kOffer});
    TRun run = RunCli("--dump text/html -o", clipboard, SystemFileIo(), {folder.Name("page.html")});
    EXPECT_EQ(run.code, kCliDone);
    // With -o the bytes go to the file alone and standard output stays empty.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadBytes(folder.Name("page.html")), "<b>bold</b>");
}

// A write that fails must leave nothing behind, neither a part of the file nor a temporary one, so
// the folder is checked for being empty.
TEST(CommandLineRun, DumpToAFileThatCannotBeWrittenFailsWithTheFileNamed)
{
    TTempFolder folder;
    TScriptedClipboard clipboard({kOffer});
    TFaultyFileIo io(TFaultyFileIo::WriteStep, 2);
    TRun run = RunCli("--dump text/html -o", clipboard, io, {folder.Name("page.html")});
    EXPECT_EQ(run.code, kCliFailed);
    EXPECT_THAT(run.err, HasSubstr("\"" + folder.Name("page.html") + "\" was not saved: Cannot write"));
    EXPECT_TRUE(folder.Entries().empty());
}

// File names are derived from format names: "/" becomes "_", and so do each quote and the tab,
// which turns the second name into "odd _name__". The index keeps the link between name and file.
TEST(CommandLineRun, SaveAllWritesTheFolder)
{
    TTempFolder folder;
    TScriptedClipboard clipboard({kOffer});
    TRun run = RunCli("--save-all", clipboard, SystemFileIo(), {folder.Name("saved")});
    EXPECT_EQ(run.code, kCliDone);
    EXPECT_EQ(ReadBytes(folder.Name("saved/text_html.html")), "<b>bold</b>");
    EXPECT_THAT(ReadBytes(folder.Name("saved/index.json")), HasSubstr("\"file\":\"odd _name__.bin\""));
}

// The folder is checked before the clipboard is read, so a refusal costs no read and leaves the
// old file as it was. It counts as bad usage, not as a failure, because other arguments would have
// worked.
TEST(CommandLineRun, SaveAllIntoAFolderThatHoldsFilesNeedsForce)
{
    TTempFolder folder;
    folder.Write("text_html.html", "old");
    TScriptedClipboard clipboard({kOffer, kOffer});
    TRun refused = RunCli("--save-all", clipboard, SystemFileIo(), {folder.Name()});
    EXPECT_EQ(refused.code, kCliBadUsage);
    EXPECT_THAT(refused.err, HasSubstr("already holds files; give --force"));
    EXPECT_EQ(ReadBytes(folder.Name("text_html.html")), "old");
    EXPECT_TRUE(clipboard.asked.empty()) << "the clipboard was read for nothing";

    // --force replaces the file of the same name.
    TRun forced = RunCli("--force --save-all", clipboard, SystemFileIo(), {folder.Name()});
    EXPECT_EQ(forced.code, kCliDone) << forced.err;
    EXPECT_EQ(ReadBytes(folder.Name("text_html.html")), "<b>bold</b>");
}

// Saves and offers in turn: what comes back from the folder has to equal the first offer in names,
// bytes and order, including the NUL and the empty entry.
TEST(CommandLineRun, OfferHandsOverEverySavedEntryExactly)
{
    TTempFolder folder;
    TScriptedClipboard clipboard({kOffer});
    ASSERT_EQ(RunCli("--save-all", clipboard, SystemFileIo(), {folder.Name("saved")}).code, kCliDone);
    TRun run = RunCli("--primary --offer", clipboard, SystemFileIo(), {folder.Name("saved")});
    EXPECT_EQ(run.code, kCliDone) << run.err;
    EXPECT_EQ(clipboard.offered, kOffer);
    // The save read the clipboard, so only the last entry of asked belongs to the offer.
    EXPECT_EQ(clipboard.asked.back(), TSelection::Primary);

    // Offer appends, so the entries of the first run are dropped before the second.
    clipboard.offered.clear();
    clipboard.offerError = "another program holds it open";
    run = RunCli("--offer", clipboard, SystemFileIo(), {folder.Name("saved")});
    EXPECT_EQ(run.code, kCliFailed);
    EXPECT_EQ(run.err, "qarvel: The saved entries could not be offered on the clipboard: another program holds it open\n");
}

// What a consumer asked while we served, as each program would print it.
std::vector<TServeRequest> ConsumerRequests()
{
    TServeRequest sent;
    // The 123 milliseconds at the end show that the printed time keeps them with three digits.
    sent.Time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1767225600123));
    sent.Served = "clipboard";
    sent.Requestor = "xclip";
    sent.Format = "text/html";
    sent.Bytes = 11;
    sent.Took = std::chrono::milliseconds(2);
    // Differs from the first where printing has a choice to make: no requestor, which prints as
    // "unknown", a tab in the format, nothing sent, and a detail.
    TServeRequest missing = sent;
    missing.Requestor.clear();
    missing.Format = "image/png\t";
    missing.Outcome = TServeOutcome::NotOffered;
    missing.Bytes = 0;
    missing.Took = {};
    missing.Detail = "in a MULTIPLE request";
    return {sent, missing};
}

// A line has four columns and a fifth only if there is a detail; likewise the JSON object gets
// "detail" only then. A request that was not served still prints its bytes and time as 0 in JSON,
// while the line says just the outcome.
TEST(CommandLineRun, OfferWithLogPrintsEachRequestAsALineOrAJsonObject)
{
    TTempFolder folder;
    TScriptedClipboard clipboard({kOffer});
    ASSERT_EQ(RunCli("--save-all", clipboard, SystemFileIo(), {folder.Name()}).code, kCliDone);
    // Set after the save, though only an offer looks at them.
    clipboard.requests = ConsumerRequests();

    TRun lines = RunCli("--log --offer", clipboard, SystemFileIo(), {folder.Name()});
    EXPECT_EQ(lines.code, kCliDone) << lines.err;
    EXPECT_EQ(lines.out, "2026-01-01T00:00:00.123Z\txclip\ttext/html\tsent 11 bytes in 2 ms\n"
                         "2026-01-01T00:00:00.123Z\tunknown\timage/png\\t\tnot offered\tin a MULTIPLE request\n");

    TRun json = RunCli("--log --json --offer", clipboard, SystemFileIo(), {folder.Name()});
    EXPECT_EQ(json.code, kCliDone) << json.err;
    EXPECT_EQ(json.out, "{\"time\":\"2026-01-01T00:00:00.123Z\",\"served\":\"clipboard\",\"requestor\":\"xclip\","
                        "\"format\":\"text/html\",\"outcome\":\"sent\",\"bytes\":11,\"ms\":2}\n"
                        "{\"time\":\"2026-01-01T00:00:00.123Z\",\"served\":\"clipboard\",\"requestor\":\"unknown\","
                        "\"format\":\"image/png\\u0009\",\"outcome\":\"not offered\",\"bytes\":0,\"ms\":0,"
                        "\"detail\":\"in a MULTIPLE request\"}\n");

    TRun quiet = RunCli("--offer", clipboard, SystemFileIo(), {folder.Name()});
    EXPECT_EQ(quiet.out, "") << "without --log nothing is told";
}

// The data goes from the read to the offer without a folder in between, and both must use the
// selection that was asked for.
TEST(CommandLineRun, ServeOffersExactlyWhatWasRead)
{
    TScriptedClipboard clipboard({kOffer});
    TRun run = RunCli("--serve --primary", clipboard);
    EXPECT_EQ(run.code, kCliDone) << run.err;
    EXPECT_EQ(clipboard.offered, kOffer);
    EXPECT_EQ(clipboard.asked, (std::vector<TSelection>{TSelection::Primary, TSelection::Primary}))
        << "read, then offered, on the same selection";

    TScriptedClipboard unreadable({kOffer});
    // With no reads the first step fails, and nothing may be offered in its place.
    unreadable.reads.clear();
    TRun failed = RunCli("--serve", unreadable);
    EXPECT_EQ(failed.code, kCliFailed);
    EXPECT_THAT(failed.err, HasSubstr("The clipboard could not be read"));
    EXPECT_TRUE(unreadable.offered.empty());
}

// One file is changed after the save. The new text is as long as the old one, 11 bytes, so
// comparing lengths would not notice it. One entry that does not match its index stops the whole
// offer, the intact entries included.
TEST(CommandLineRun, OfferOfAHostileFolderOffersNothing)
{
    TTempFolder folder;
    TScriptedClipboard clipboard({kOffer});
    ASSERT_EQ(RunCli("--save-all", clipboard, SystemFileIo(), {folder.Name()}).code, kCliDone);
    folder.Write("text_html.html", "<b>bald</b>");
    TRun run = RunCli("--offer", clipboard, SystemFileIo(), {folder.Name()});
    EXPECT_EQ(run.code, kCliFailed);
    EXPECT_THAT(run.err, HasSubstr("Nothing was offered: entry 1 \"text/html\" (file \"text_html.html\") does not match"));
    EXPECT_TRUE(clipboard.offered.empty());
    // An offer would have added a second entry to asked.
    EXPECT_EQ(clipboard.asked.size(), 1u) << "only the save read the clipboard";
}

// The arguments, the exit code they lead to and a part of the message.
struct TFailureCase {
    std::string args;
    int code;
    std::string message;
};

class CommandLineFailure : public testing::TestWithParam<TFailureCase> {};

TEST_P(CommandLineFailure, ReturnsItsCodeWithTheReasonOnStandardError)
{
    TScriptedClipboard clipboard({kOffer});
    // The expected message decides the scene: a case that speaks of an unreadable clipboard gets
    // one without reads, the others have kOffer to look through.
    if (GetParam().message.find("could not be read") != std::string::npos)
        clipboard.reads.clear();
    TRun run = RunCli(GetParam().args, clipboard);
    EXPECT_EQ(run.code, GetParam().code);
    // Nothing goes to standard output on a failure, so a script cannot take a part of it for a
    // result.
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr(GetParam().message));
}

// Format names are compared in full and in case: TEXT/HTML is not found although text/html is
// offered. Arguments that do not fit together are bad usage, while a clipboard that lacks what was
// asked for is a failure.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineFailure,
    testing::Values(
        TFailureCase{"--dump PNG", kCliFailed, "qarvel: The clipboard offers no format named \"PNG\""},
        TFailureCase{"--dump TEXT/HTML", kCliFailed, "offers no format named \"TEXT/HTML\""},
        TFailureCase{"--decode PNG --json", kCliFailed, "The clipboard offers no format named \"PNG\""},
        TFailureCase{"--list", kCliFailed, "The clipboard could not be read: it is held open by another program"},
        TFailureCase{"--dump x --primary", kCliFailed, "The primary selection could not be read"},
        TFailureCase{"--save-all x", kCliFailed, "could not be read"},
        TFailureCase{"--list --dump x", kCliBadUsage, "qarvel: --list and --dump cannot be used together\nTry 'qarvel --help'."},
        TFailureCase{"", kCliBadUsage, "nothing to do"}));

// Standard output as a full disk leaves it: nothing it is given is taken.
class TFullOutput : public std::streambuf {
protected:
    // Taking a single character fails here and writing a block fails in xsputn. Both are needed,
    // as a stream may use either way.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

class CommandLineOutput : public testing::TestWithParam<std::string> {};

// Each command has to notice that its output was lost and say so, even if it did everything else
// right.
TEST_P(CommandLineOutput, ThatFailsFailsTheCommandAndEndsAWatch)
{
    TScriptedClipboard clipboard({kOffer, kOffer, kOffer});
    // Two changes and three reads are ready, so a watch that ignored the failed write would go on
    // and read more than once.
    clipboard.changes = 2;
    TFullOutput full;
    std::ostream out(&full);
    std::ostringstream err;
    TCliContext context{"qarvel", true, clipboard, SystemFileIo(), out, err};
    EXPECT_EQ(RunCommandLine(Words(GetParam()), context), kCliFailed);
    EXPECT_EQ(err.str(), "qarvel: standard output could not be written\n");
    // At most one, not exactly one, because --help and --version read nothing.
    EXPECT_LE(clipboard.asked.size(), 1u) << "the watch went on";
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineOutput,
                         testing::Values("--list", "--list --json", "--dump text/html", "--watch", "--watch --json",
                                         "--help", "--version"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest takes only letters, digits and underscores in a test's
                             // name, so "--list --json" becomes "__list___json". The names must
                             // also differ from each other.
                             std::string name;
                             // The cast matters: isalnum is undefined for a negative char.
                             for (char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Wine's data object while another program holds the clipboard open.
TEST(CommandLineRun, ADataObjectWithoutAFormatListCouldNotBeRead)
{
    // Offers an object that exists but cannot list its formats, which has to count as a failed
    // read and not as an empty clipboard.
    TFakeDataObject noList;
    TScriptedClipboard clipboard;
    clipboard.given = &noList;
    TRun run = RunCli("--list", clipboard);
    EXPECT_EQ(run.code, kCliFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "qarvel: The clipboard could not be read: Assertion failure (Main, line 249)\n");
    // The command must have released the reference it was handed, on the failing path too.
    EXPECT_EQ(noList.refs, 1u);
}

// Each read's time, a UTC instant to the millisecond, as one placeholder.
std::string WithTimesMarked(const std::string& out)
{
    // Matches the time only in its exact form, so a wrong number of digits stays in the text and
    // fails the comparison. It is compiled once, on first use.
    static const std::regex kTime(R"("time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z")");
    return std::regex_replace(out, kTime, "\"time\":T");
}

// Begins with the comma, since it follows the size of a row.
std::string HashMember(const std::string& bytes) { return ",\"sha256\":\"" + Sha256Hex(bytes.data(), bytes.size()) + "\""; }

// Three changes after the first read make four reads, but only three are scripted. The second list
// is empty and still gets its line. An unreadable clipboard is reported and the watch goes on;
// only the closed connection ends it, which is why the exit code is a failure although the lists
// were printed.
TEST(CommandLineRun, WatchPrintsTheRowsAtStartAndAfterEachChange)
{
    TScriptedClipboard clipboard({{{"a", "1"}}, {}, {{"b", "22"}, {"c", ""}}});
    clipboard.changes = 3;
    TRun run = RunCli("--watch --json", clipboard);
    EXPECT_EQ(run.code, kCliFailed);
    EXPECT_EQ(WithTimesMarked(run.out),
              "{\"selection\":\"clipboard\",\"owner\":\"xclip\",\"time\":T,\"formats\":[{\"name\":\"a\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":1" +
                  HashMember("1") + "}]}\n"
                  "{\"selection\":\"clipboard\",\"owner\":\"xclip\",\"time\":T,\"formats\":[]}\n"
                  "{\"selection\":\"clipboard\",\"owner\":\"xclip\",\"time\":T,\"formats\":[{\"name\":\"b\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":2" +
                  HashMember("22") + "},{\"name\":\"c\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":0" + HashMember("") +
                  "}]}\n");
    // The fourth read finds the clipboard held open: said, and watched on.
    EXPECT_EQ(run.err, "qarvel: The clipboard could not be read: it is held open by another program\n"
                       "qarvel: Changes of the clipboard cannot be watched: the connection closed\n");
    // Counting changes began before the first read: one made during it is not lost.
    EXPECT_TRUE(clipboard.watchingBeforeRead);
}

// The hint offered next to the text marks the whole clipboard as secret. Neither row gets a hash,
// since the hash of a short password could be matched by trying candidates. Names and sizes are
// still listed.
TEST(CommandLineRun, WatchKeepsNoHashOfASecretClipboard)
{
    TScriptedClipboard clipboard(
        std::vector<std::vector<TNamedBytes>>{{{"text/plain", "pw"}, {"x-kde-passwordManagerHint", "secret"}}});
    TRun run = RunCli("--watch --json", clipboard);
    EXPECT_EQ(WithTimesMarked(run.out),
              "{\"selection\":\"clipboard\",\"owner\":\"xclip\",\"time\":T,\"secret\":true,\"formats\":["
              "{\"name\":\"text/plain\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":2},"
              "{\"name\":\"x-kde-passwordManagerHint\",\"media\":\"HGLOBAL\",\"aspect\":\"CONTENT\",\"size\":6}]}\n");
}

// The empty line closes each list, the last one too, so a reader knows that a list is complete
// without waiting for the next.
TEST(CommandLineRun, WatchInTextSeparatesTheListsByAnEmptyLine)
{
    TScriptedClipboard clipboard({{{"a", "1"}}, {{"b", "22"}}});
    clipboard.changes = 1;
    TRun run = RunCli("--watch", clipboard);
    EXPECT_EQ(run.out, "a\tHGLOBAL\tCONTENT\t1\n\nb\tHGLOBAL\tCONTENT\t2\n\n");
}

// The clipboard has no reads, so these commands would fail if they tried one, and asked shows that
// they did not.
TEST(CommandLineRun, HelpAndVersionNeedNoClipboard)
{
    TScriptedClipboard clipboard;
    TRun help = RunCli("--help", clipboard);
    EXPECT_EQ(help.code, kCliDone);
    EXPECT_THAT(help.out, HasSubstr("qarvel --list [--json] [--primary]"));
    TRun version = RunCli("--version", clipboard);
    // The version is a macro that expands to a string literal and is joined to its neighbours at
    // compile time.
    EXPECT_EQ(version.out, "Qarvel " QARVEL_VERSION "\n");
    EXPECT_TRUE(clipboard.asked.empty());
}

} // namespace
