#include "win/ui/HexViewCommands.h"

#include "bc/BcHexCopy.h"
#include "core/Utf.h"
#include "win/ui/BcHexViewerWin.h"
#include "win/ui/TextPrompt.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace {

constexpr int kCopyCommand = THexViewCommands::kFirstCommand;
constexpr int kFindCommand = kCopyCommand + static_cast<int>(std::size(kHexCopyForms));
constexpr int kFindNextCommand = kFindCommand + 1;
constexpr int kFindPreviousCommand = kFindCommand + 2;
constexpr int kGoToCommand = kFindCommand + 3;

const wchar_t* const kFindKinds[] = {L"Hex bytes", L"Text (UTF-8)", L"Text (UTF-16)"};

} // namespace

void THexViewCommands::AppendTo(HMENU menu) const
{
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const UINT copyState = FView.Viewer().SelectedBytes().empty() ? MF_GRAYED : 0;
    for (const TBcHexCopyForm form : kHexCopyForms)
        AppendMenuW(menu, MF_STRING | copyState, kCopyCommand + static_cast<int>(form),
                    WideText(HexCopyCaption(form)).c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const UINT blockState = FView.Viewer().Active() ? 0 : MF_GRAYED;
    const UINT againState = FPattern.empty() ? MF_GRAYED : blockState;
    AppendMenuW(menu, MF_STRING | blockState, kFindCommand, L"&Find...");
    AppendMenuW(menu, MF_STRING | againState, kFindNextCommand, L"Find &Next");
    AppendMenuW(menu, MF_STRING | againState, kFindPreviousCommand, L"Find &Previous");
    AppendMenuW(menu, MF_STRING | blockState, kGoToCommand, L"&Go to Offset...");
    // Where the user looks: the caret's offset and the selection's length.
    if (const std::string position = FView.Viewer().PositionText(); !position.empty()) {
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, WideText(position).c_str());
    }
}

bool THexViewCommands::Run(int command)
{
    if (command >= kCopyCommand && command < kFindCommand)
        FView.Copy(static_cast<TBcHexCopyForm>(command - kCopyCommand));
    else if (command == kFindCommand)
        AskFind();
    else if (command == kFindNextCommand || command == kFindPreviousCommand)
        FindAgain(command == kFindNextCommand);
    else if (command == kGoToCommand)
        AskGoTo();
    else
        return false;
    return true;
}

bool THexViewCommands::Key(int key)
{
    if (GetKeyState(VK_CONTROL) >= 0 || !FView.Viewer().Active())
        return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (key) {
    case 'F': return Run(kFindCommand);
    case 'G': return Run(shift ? kFindPreviousCommand : kFindNextCommand);
    case 'L': return Run(kGoToCommand);
    default: return false;
    }
}

void THexViewCommands::AskFind()
{
    TTextPrompt prompt{L"Find", L"&Find:", FQuery, {std::begin(kFindKinds), std::end(kFindKinds)},
                       static_cast<int>(FKind)};
    if (!AskText(FView.Handle(), prompt))
        return;
    const auto kind = static_cast<TBcHexFindKind>(std::clamp(prompt.Choice, 0, 2));
    try {
        FPattern = HexFindPattern(Utf8Text(prompt.Text), kind);
    } catch (const std::invalid_argument& error) {
        Tell(error.what());
        return;
    }
    FQuery = prompt.Text;
    FKind = kind;
    FindAgain(true);
}

void THexViewCommands::FindAgain(bool forward)
{
    if (FPattern.empty()) {
        AskFind();
        return;
    }
    const auto found = FView.Viewer().Find(FPattern, forward);
    // A match in place says enough; going on from the other end or none is told.
    if (!found || found->Wrapped)
        Tell(HexFindOutcomeText(found, forward));
}

void THexViewCommands::AskGoTo()
{
    TTextPrompt prompt{L"Go to Offset", L"&Offset (0x1F0 is hex, 496 decimal):", L"", {}, 0};
    if (!AskText(FView.Handle(), prompt))
        return;
    try {
        FView.Viewer().GoToOffset(static_cast<std::int64_t>(
            ParseHexOffset(Utf8Text(prompt.Text), static_cast<std::uint64_t>(FView.Viewer().DataSize()))));
    } catch (const std::invalid_argument& error) {
        Tell(error.what());
    }
}

void THexViewCommands::Tell(const std::string& message) const
{
    MessageBoxW(FView.Handle(), WideText(message).c_str(), L"Qarvel", MB_OK | MB_ICONINFORMATION);
}
