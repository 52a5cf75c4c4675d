// qarvel-cli.exe: prints what the clipboard offers, as Qarvel.exe lists it.
#include "bc/BcIniFileIo.h"
#include "win/clipboard/WinCliClipboard.h"
#include "win/ui/WinHandles.h"
#include "core/Utf.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>

namespace {

// Names are printed as UTF-8; a console shows them so only in its UTF-8
// code page, which is given back as it was found.
class TUtf8Console {
public:
    TUtf8Console() : FOld(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~TUtf8Console() { SetConsoleOutputCP(FOld); }
    TUtf8Console(const TUtf8Console&) = delete;
    TUtf8Console& operator=(const TUtf8Console&) = delete;

private:
    UINT FOld;
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // --dump writes the bytes as they are.
    _setmode(_fileno(stdout), _O_BINARY);
    TUtf8Console console;
    TOleInitialization ole;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8Text(argv[i]));
    TWinCliClipboard clipboard;
    TCliContext context{"qarvel-cli", false, clipboard, SystemFileIo(), std::cout, std::cerr};
    return RunCommandLine(args, context);
}
