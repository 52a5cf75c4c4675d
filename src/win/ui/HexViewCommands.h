// What the user does with the hex view's bytes from its context menu: copy
// the selection in each form, find bytes or text forward and back, go to an
// offset. A refused query or a find without a match is told in a message.
#pragma once

#include "bc/BcHexFind.h"

#include <cstdint>
#include <string>
#include <vector>

#include <windows.h>

class TBcHexViewerWindow;

class THexViewCommands {
public:
    explicit THexViewCommands(TBcHexViewerWindow& view) : FView(view) {}

    // A separator and the commands, after what the menu holds, and last the
    // caret's offset and the selection's length, greyed.
    void AppendTo(HMENU menu) const;
    // False when the command is none of these.
    bool Run(int command);
    // Ctrl+F finds, Ctrl+G and Ctrl+Shift+G find the next and previous
    // match, Ctrl+L goes to an offset; false for any other key.
    bool Key(int key);

    // The commands' numbers, past every action's.
    static constexpr int kFirstCommand = 900;

private:
    void AskFind();
    void FindAgain(bool forward);
    void AskGoTo();
    void Tell(const std::string& message) const;

    TBcHexViewerWindow& FView;
    std::vector<std::uint8_t> FPattern;
    std::wstring FQuery;
    TBcHexFindKind FKind = TBcHexFindKind::Hex;
};
