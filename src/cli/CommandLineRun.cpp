#include "cli/CommandLineRun.h"

#include "bc/BcIniFileIo.h"
#include "bc/BcSysUtils.h"
#include "cli/DecodedEntryJson.h"
#include "decode/DecodedEntryText.h"
#include "core/Utf.h"
#include "export/EntryExport.h"
#include "export/EntryReplay.h"
#include "export/SaveCommands.h"
#include "export/SavedFolder.h"
#include "export/Json.h"
#include "history/Snapshot.h"
#include "inspect/FetchedVirtualFiles.h"
#include "inspect/FormatInspection.h"
#include "serve/ServeLog.h"
#include "serve/ServeTexts.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <ostream>
#include <utility>

namespace {

// Code points a terminal acts on rather than shows: C1 controls, and the
// marks, overrides and isolates that reorder the rest of the line.
bool IsHiddenCodePoint(char32_t c)
{
    return (c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x200E || c == 0x200F || c == 0x061C;
}

// A name as one column of one line: any program may put tabs, line breaks
// or terminal controls in a format's name. The backslash is escaped too,
// so a real tab and a name holding "\t" print apart.
std::string PrintableName(const std::string& name)
{
    std::string text;
    text.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        auto byte = static_cast<unsigned char>(name[at]);
        char escaped[11];
        if (byte >= 0x80) {
            std::size_t start = at;
            char32_t c = NextUtf8(name, at);
            if (IsHiddenCodePoint(c)) {
                std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
                text += escaped;
            } else {
                text.append(name, start, at - start);
            }
            continue;
        }
        ++at;
        if (byte == '\\')
            text += "\\\\";
        else if (byte == '\t')
            text += "\\t";
        else if (byte == '\n')
            text += "\\n";
        else if (byte == '\r')
            text += "\\r";
        else if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else
            text += static_cast<char>(byte);
    }
    return text;
}

// One request served, as one line of tab-separated columns: time, the asking
// program, the format, the outcome, and what the consumer told, if anything.
std::string ServeRequestLine(const TServeRequest& request)
{
    std::string line = SnapshotTimeText(request.Time) + '\t' + PrintableName(ServeRequestorText(request)) + '\t' +
                       PrintableName(request.Format) + '\t' + ServeResultText(request);
    if (!request.Medium.empty())
        line += " (" + request.Medium + ")";
    if (!request.Detail.empty())
        line += '\t' + PrintableName(request.Detail);
    return line;
}

// The inspection keeps the descriptors; the rows it would add to a list
// are made from them directly.
struct TNoRows : IFormatRows {
    void ClearRows() override {}
    void AppendRow(const TFormatRow&) override {}
};

class TCliRun {
public:
    TCliRun(const TCliOptions& options, TCliContext& context)
        : FOptions(options), FContext(context), FInspection(FRows)
    {
    }

    // Standard output that fails (a full disk, a closed pipe) fails the
    // command: its reader got less than it was given.
    int Run()
    {
        FContext.Clipboard.SetAllMedia(FOptions.AllMedia);
        int code = RunAction();
        return code == kCliDone && !Written() ? OutputFailed() : code;
    }

private:
    int RunAction()
    {
        switch (FOptions.Action) {
        case TCliAction::Help:
            FContext.Out << CommandLineUsage(FContext.Program, FContext.HasPrimary);
            return kCliDone;
        case TCliAction::Version: FContext.Out << "Qarvel " QARVEL_VERSION "\n"; return kCliDone;
        case TCliAction::List: return Inspect() ? (PrintRows(), SayWhenEmpty(), kCliDone) : kCliFailed;
        case TCliAction::Dump: return Inspect() ? Dump() : kCliFailed;
        case TCliAction::Decode: return Inspect() ? Decode() : kCliFailed;
        case TCliAction::SaveAll:
            if (!FOptions.Force && FolderHasEntries(FOptions.Folder)) {
                FContext.Err << FContext.Program << ": \"" << FOptions.Folder << "\" already holds files; give --force to save into it anyway\n";
                return kCliBadUsage;
            }
            return Inspect() ? SaveAll() : kCliFailed;
        case TCliAction::Watch: return Watch();
        case TCliAction::Offer: return Offer();
        case TCliAction::Serve: return Serve();
        }
        return kCliBadUsage;
    }

    TSelection Selection() const { return FOptions.Primary ? TSelection::Primary : TSelection::Clipboard; }
    std::string SelectionName() const { return FOptions.Primary ? "primary selection" : "clipboard"; }

    // An empty list is right for scripts: said only when asked, and never
    // on standard output.
    void SayWhenEmpty()
    {
        if (FOptions.Verbose && FInspection.DropFormats().empty())
            FContext.Err << FContext.Program << ": the " << SelectionName() << " offers no formats\n";
    }

    // Prefixed as usage errors are, so a script's log tells who spoke.
    int Fail(const std::string& message)
    {
        FContext.Err << FContext.Program << ": " << message << "\n";
        return kCliFailed;
    }

    bool Written()
    {
        FContext.Out.flush();
        return static_cast<bool>(FContext.Out);
    }

    int OutputFailed()
    {
        FContext.Err << FContext.Program << ": standard output could not be written\n";
        return kCliFailed;
    }

    // Reads the selection anew and replaces the owner and the entries of the read before. On
    // failure it has already printed the reason, so callers add no message of their own.
    bool Inspect()
    {
        std::string error;
        TComRef<IDataObject> data;
        try {
            TSelectionRead read = FContext.Clipboard.Read(Selection(), error);
            // Taken right after the read, so the time printed later tells when the content was
            // fetched, not when it was written out.
            FReadTime = std::chrono::system_clock::now();
            data = std::move(read.Data);
            FOwner = read.Owner;
            // The holder serves as the reason only when the read gave none itself.
            if (!read.Holder.empty() && error.empty())
                error = "it is held open by " + read.Holder;
            if (data)
                FInspection.LoadDataObject(data.Get());
        } catch (const std::exception& failure) {
            // A data object that gives no format list (Wine's, while another
            // program holds the clipboard open) fails the inspection, and a
            // desktop that cannot say what it holds fails the read.
            FInspection.clear();
            // The read may have succeeded before loading threw; dropping the object makes the test
            // below report the failure.
            data.Reset();
            error = failure.what();
        }
        if (!data)
            Fail("The " + SelectionName() + " could not be read" + (error.empty() ? "" : ": " + error));
        return static_cast<bool>(data);
    }

    // Watching, each object also carries what the window's history keeps:
    // the time of the read and each row's SHA-256 (none for a clipboard its
    // owner marked secret, which says so).
    void PrintRows(bool watching = false)
    {
        const auto& entries = FInspection.DropFormats();
        if (FOptions.Json) {
            std::string line = "{\"selection\":\"" + std::string(FOptions.Primary ? "primary" : "clipboard") +
                               "\",\"owner\":" + JsonString(FOwner);
            std::optional<TSnapshot> snapshot;
            if (watching) {
                snapshot = TakeSnapshot(entries, FOwner, FReadTime);
                line += ",\"time\":" + JsonString(SnapshotTimeText(FReadTime));
                if (snapshot->State == TSnapshotBytes::Secret)
                    line += ",\"secret\":true";
            }
            line += ",\"formats\":[";
            for (std::size_t at = 0; at < entries.size(); ++at) {
                line += (at == 0 ? "{" : ",{") + JsonReadEntryMembers(*entries[at]);
                if (snapshot && !snapshot->Rows[at].Sha256.empty())
                    line += ",\"sha256\":\"" + snapshot->Rows[at].Sha256 + "\"";
                line += "}";
            }
            FContext.Out << line << "]}\n";
        } else {
            for (const auto& entry : entries) {
                TFormatRow row = FormatRowOf(*entry);
                FContext.Out << PrintableName(row.Name) << '\t' << row.Tymed << '\t' << row.Aspect << '\t' << row.Size
                             << '\n';
            }
        }
    }

    // The entry --dump and --decode name; null, with the error said, when
    // the selection offers none of that name.
    TDropFormatInfo* NamedEntry()
    {
        const auto& entries = FInspection.DropFormats();
        // The whole name first; the list's cut text still finds its entry.
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [this](const auto& entry) { return entry->ExactName() == FOptions.Name; });
        if (found == entries.end())
            found = std::find_if(entries.begin(), entries.end(),
                                 [this](const auto& entry) { return entry->FormatName() == FOptions.Name; });
        if (found != entries.end())
            return found->get();
        Fail("The " + SelectionName() + " offers no format named \"" + FOptions.Name + "\"");
        return nullptr;
    }

    int Decode()
    {
        TDropFormatInfo* entry = NamedEntry();
        if (!entry)
            return kCliFailed;
        std::string_view bytes = EntryBytes(*entry);
        TDecodedEntry decoded = DecodeShownEntry(
            entry->FormatName(), TByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
            entry->FailureText(), entry->WireType() ? std::string_view(entry->WireType()->Type) : std::string_view());
        std::vector<TDecodedField> fetched;
        for (TFetchedFileLine& line : FetchedVirtualFiles(FInspection.DropFormats(), *entry))
            fetched.push_back({std::move(line.Name), std::move(line.Value)});
        decoded.Fields.insert(decoded.Fields.begin(), fetched.begin(), fetched.end());
        std::string text = FOptions.Json ? DecodedEntryJson(FOptions.Name, decoded) : DecodedEntryText(decoded);
        FContext.Out << text << (text.ends_with('\n') ? "" : "\n");
        FContext.Out.flush();
        return FContext.Out ? kCliDone : Fail("The decoded entry could not be written to standard output");
    }

    int Dump()
    {
        TDropFormatInfo* entry = NamedEntry();
        if (!entry)
            return kCliFailed;
        std::string_view bytes = EntryBytes(*entry);
        if (FOptions.OutputFile.empty()) {
            FContext.Out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return kCliDone;
        }
        try {
            SaveBytes(FContext.Files, FOptions.OutputFile, bytes);
        } catch (const EBcFileError& error) {
            return Fail(error.what());
        }
        return kCliDone;
    }

    int SaveAll()
    {
        try {
            SaveAllEntries(FContext.Files, FInspection.DropFormats(), FOptions.Folder);
        } catch (const EBcFileError& error) {
            return Fail(error.what());
        }
        return kCliDone;
    }

    // A folder is offered whole or not at all.
    int Offer()
    {
        std::vector<TSavedEntry> entries;
        try {
            entries = ReadSavedFolder(FContext.Files, FOptions.Folder);
        } catch (const ESavedFolder& error) {
            return Fail(kNothingOffered + std::string(error.what()));
        }
        return OfferEntries(std::move(entries), "The saved entries");
    }

    // What was just read, offered again exactly: each consumer's requests
    // then show what it asks for.
    int Serve()
    {
        if (!Inspect())
            return kCliFailed;
        return OfferEntries(ReplayEntries(FInspection.DropFormats()), "What was read");
    }

    int OfferEntries(std::vector<TSavedEntry> entries, const std::string& what)
    {
        TServeLog log;
        if (FOptions.Log)
            log.SetListener([this](const TServeRequest& request) {
                FContext.Out << (FOptions.Json ? ServeRequestJson(request) : ServeRequestLine(request)) << '\n'
                             << std::flush;
            });
        std::string error;
        if (!FContext.Clipboard.Offer(Selection(), std::move(entries), FOptions.Log ? &log : nullptr, error))
            return Fail(what + " could not be offered on the " + SelectionName() + ": " + error);
        return kCliDone;
    }

    // A clipboard that cannot be read for a moment (another program holds
    // it open) is reported and watched on; only losing the way to wait, or
    // standard output, ends the watch.
    int Watch()
    {
        std::string error;
        if (!FContext.Clipboard.StartWatching(Selection(), error))
            return Fail("Changes of the " + SelectionName() + " cannot be watched: " + error);
        for (;;) {
            if (Inspect())
                PrintRows(true);
            if (!FOptions.Json)
                FContext.Out << "\n";
            if (!Written())
                return OutputFailed();
            if (!FContext.Clipboard.WaitForChange(Selection(), error))
                return Fail("Changes of the " + SelectionName() + " cannot be watched: " + error);
        }
    }

    const TCliOptions& FOptions;
    TCliContext& FContext;
    // Must be declared before FInspection: members are built in this order, and the inspection is
    // given FRows in its constructor.
    TNoRows FRows;
    TFormatInspection FInspection;
    std::string FOwner; // of what was read last
    std::chrono::system_clock::time_point FReadTime;
};

} // namespace

int RunCommandLine(const std::vector<std::string>& args, TCliContext& context)
{
    // Declared outside the try block because TCliRun refers to it until Run returns.
    TCliOptions options;
    try {
        options = ParseCommandLine(args, context.HasPrimary);
    } catch (const ECliUsage& error) {
        // Usage errors go to Err under the program's name and end before the clipboard or a file
        // is touched.
        context.Err << context.Program << ": " << error.what() << "\n"
                    << "Try '" << context.Program << " --help'.\n";
        return kCliBadUsage;
    }
    return TCliRun(options, context).Run();
}
