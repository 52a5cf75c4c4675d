/*
 * Turns the program's arguments into a checked TCliOptions and builds the help text. Parsing runs
 * in two stages: one pass over the arguments collects the action, its value and the modifiers in
 * whatever order they come, and then the combination is checked, since a modifier may stand before
 * the action it belongs to. Bad input leaves as ECliUsage from the first check that fails, so the
 * order of the checks decides which message the user sees. Nothing is kept between calls, and no
 * file or clipboard is touched here.
 */
#include "cli/CommandLine.h"

#include <array>
#include <optional>
#include <string_view>

namespace {

struct TActionOption {
    // The view points at a string literal in kActions, which lives as long as the program.
    std::string_view Option;
    TCliAction Action;
};

// The count must match the rows. One row too many does not compile; a count too high leaves a last
// element with an empty Option and the enum's first value, List, so an empty argument would be
// taken as --list.
constexpr std::array<TActionOption, 10> kActions = {{
    {"--list", TCliAction::List},
    {"--dump", TCliAction::Dump},
    {"--decode", TCliAction::Decode},
    {"--save-all", TCliAction::SaveAll},
    {"--watch", TCliAction::Watch},
    {"--offer", TCliAction::Offer},
    {"--serve", TCliAction::Serve},
    {"--help", TCliAction::Help},
    {"-h", TCliAction::Help},
    {"--version", TCliAction::Version},
}};

// Only an exact, case-sensitive match counts. An empty result is no error yet: the caller goes on
// to try the argument as a modifier.
std::optional<TCliAction> ActionOf(std::string_view arg)
{
    for (const auto& action : kActions)
        if (arg == action.Option)
            return action.Action;
    return std::nullopt;
}

// The argument after option; format names and paths are taken as they are,
// even when they begin with '-'.
std::string ValueAfter(const std::vector<std::string>& args, std::size_t& i, std::string_view option,
                       std::string_view what)
{
    // With "--dump" as the last of one argument, i is 0 and 1 >= 1 holds, so the message is
    // "--dump needs the name of a format".
    if (i + 1 >= args.size())
        throw ECliUsage(std::string(option) + " needs " + std::string(what));
    // Moving the caller's i makes its loop step over the value. For "--dump --json", i goes from 0
    // to 1, Name becomes "--json", and Json stays false.
    return args[++i];
}

// Called only once the option is known to have been given. The text in which serves the message
// alone; allowed decides.
void Require(bool allowed, std::string_view option, std::string_view which)
{
    if (!allowed)
        throw ECliUsage(std::string(option) + " goes only with " + std::string(which));
}

} // namespace

TCliOptions ParseCommandLine(const std::vector<std::string>& args, bool hasPrimary)
{
    TCliOptions options;
    // Kept apart from options.Action, whose default is Help, so that giving no action can be told
    // from asking for help.
    std::optional<TCliAction> action;
    std::string actionOption; // as given: -h or --help
    // Tells a missing -o from one given an empty name, which OutputFile alone cannot.
    bool hasOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (auto named = ActionOf(arg)) {
            // Any second action is refused, even the same one again: "--list --list" fails too,
            // and so does "-h --help".
            if (action)
                throw ECliUsage(actionOption + " and " + arg + " cannot be used together");
            action = named;
            actionOption = arg;
            if (*named == TCliAction::Dump || *named == TCliAction::Decode)
                options.Name = ValueAfter(args, i, arg, "the name of a format");
            else if (*named == TCliAction::SaveAll || *named == TCliAction::Offer)
                options.Folder = ValueAfter(args, i, arg, "a folder");
        } else if (arg == "--json") {
            options.Json = true;
        } else if (arg == "--primary") {
            // Refused during the pass, so on a platform without a primary selection this message
            // comes before any about a missing or unfitting action.
            if (!hasPrimary)
                throw ECliUsage("--primary: there is no primary selection on Windows");
            options.Primary = true;
        } else if (arg == "--force") {
            options.Force = true;
        } else if (arg == "--verbose") {
            options.Verbose = true;
        } else if (arg == "--log") {
            options.Log = true;
        } else if (arg == "--all-media") {
            options.AllMedia = true;
        } else if (arg == "-o") {
            // A repeated -o is accepted and the last name wins.
            options.OutputFile = ValueAfter(args, i, arg, "a file name");
            hasOutput = true;
        } else {
            throw ECliUsage("unknown argument \"" + arg + "\"");
        }
    }
    if (!action)
        throw ECliUsage("nothing to do: give --list, --dump, --decode, --save-all, --watch, --offer, --serve, --help or --version");
    options.Action = *action;
    // True for --offer as well, which reads a folder but still needs to know which selection to
    // offer on.
    bool reads = options.Action != TCliAction::Help && options.Action != TCliAction::Version;
    bool serves = options.Action == TCliAction::Offer || options.Action == TCliAction::Serve;
    // --log is enough here because it makes --offer and --serve print request lines that can be
    // JSON. "--dump X --json --log" therefore passes this check and fails at the one for --log.
    if (options.Json)
        Require(options.Action == TCliAction::List || options.Action == TCliAction::Watch ||
                    options.Action == TCliAction::Decode || options.Log,
                "--json", "--list, --decode, --watch or --log");
    if (options.Primary)
        Require(reads, "--primary", "--list, --dump, --decode, --save-all, --watch, --offer or --serve");
    if (options.Log)
        Require(serves, "--log", "--offer or --serve");
    // --offer is left out because its entries come from a folder, so there is no medium to choose.
    if (options.AllMedia)
        Require(reads && options.Action != TCliAction::Offer, "--all-media",
                "--list, --dump, --save-all, --watch or --serve");
    if (hasOutput)
        Require(options.Action == TCliAction::Dump, "-o", "--dump");
    if (options.Force)
        Require(options.Action == TCliAction::SaveAll, "--force", "--save-all");
    if (options.Verbose)
        Require(options.Action == TCliAction::List, "--verbose", "--list");
    // ValueAfter checks only that an argument is there, so an empty one gets this far. Let
    // through, it would send the dump to standard output, which is what an empty OutputFile means.
    if (hasOutput && options.OutputFile.empty())
        throw ECliUsage("-o needs a file name");
    if (options.Action == TCliAction::SaveAll && options.Folder.empty())
        throw ECliUsage("--save-all needs a folder");
    if (options.Action == TCliAction::Offer && options.Folder.empty())
        throw ECliUsage("--offer needs a folder");
    return options;
}

std::string CommandLineUsage(const std::string& program, bool hasPrimary)
{
    // The leading space belongs to the piece, so the usage lines have no stray blank when it is
    // empty.
    std::string primary = hasPrimary ? " [--primary]" : "";
    std::string usage = "Usage:\n"
                        "  " + program + " --list [--json]" + primary + " [--verbose]\n"
                        "  " + program + " --dump NAME [-o FILE]" + primary + "\n"
                        "  " + program + " --decode NAME [--json]" + primary + "\n"
                        "  " + program + " --save-all FOLDER [--force]" + primary + "\n"
                        "  " + program + " --watch [--json]" + primary + "\n"
                        "  " + program + " --offer FOLDER [--log [--json]]" + primary + "\n"
                        "  " + program + " --serve [--log [--json]]" + primary + "\n"
                        "  " + program + " --help | -h | --version\n"
                        "\n"
                        "  --list       list the clipboard's formats: name, media, aspect and size,\n"
                        "               separated by tabs, one format a line\n"
                        "  --json       print one JSON object a line instead\n"
                        "  --verbose    say on standard error when there are no formats\n"
                        "  --dump NAME  write the bytes of the format NAME to standard output\n"
                        "  -o FILE      write them to FILE instead\n"
                        "  --decode NAME\n"
                        "               print what the decoded view shows for the format NAME: its\n"
                        "               fields, warnings and text (with --json, one JSON object)\n"
                        "  --save-all FOLDER\n"
                        "               save every format into FOLDER, one file each, with index.json\n"
                        "  --force      save into FOLDER even when it already holds files\n"
                        "  --watch      list the formats now and again whenever the clipboard changes\n"
                        "  --offer FOLDER\n"
                        "               put every format saved in FOLDER by --save-all on the clipboard,\n"
                        "               under its own name with its saved bytes\n"
                        "  --serve      read the clipboard and offer exactly what it held, from now on\n"
                        "               served by this program\n"
                        "  --log        while offering, print each request a program makes: the time,\n"
                        "               who asked, for what, the outcome and how long it took\n"
                        "  --all-media  read every format in the medium it is offered on (streams,\n"
                        "               storages, GDI objects, metafiles, files), not global memory alone\n";
    if (hasPrimary)
        usage += "  --primary    read the primary selection instead of the clipboard\n";
    // These codes are plain text, not built from the constants the run returns, so a change to
    // either has to be made in both.
    usage += "\n"
             "Exit codes: 0 done; 1 the clipboard could not be read, NAME is not offered,\n"
             "a file could not be written, or what was to be offered could not be;\n"
             "2 bad usage, or --save-all's FOLDER already holds files and --force was not given.\n";
    return usage;
}
