// The command line both programs accept: what to do, parsed from the
// arguments, and the usage text that --help prints.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

enum class TCliAction { List, Dump, Decode, SaveAll, Watch, Offer, Serve, Help, Version };

struct TCliOptions {
    TCliAction Action = TCliAction::Help;
    bool Json = false;
    bool Primary = false;
    bool Force = false;     // --save-all into a folder that holds files
    bool Verbose = false;   // --list says when there is nothing to list
    bool Log = false;       // --offer, --serve: print each request served
    bool AllMedia = false;  // read every entry in the medium it is offered on
    std::string Name;       // --dump, --decode
    std::string OutputFile; // --dump -o; standard output when empty
    std::string Folder;     // --save-all, --offer
};

// Arguments that do not make a command; the message says which and why.
class ECliUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// args without the program's name. hasPrimary: the platform has a primary
// selection (X11, Wayland), so --primary is usable.
TCliOptions ParseCommandLine(const std::vector<std::string>& args, bool hasPrimary);

// The --help text for the program named program.
std::string CommandLineUsage(const std::string& program, bool hasPrimary);
