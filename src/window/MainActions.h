// The main window's actions, written once for both programs: identifiers,
// captions, hints, pictures and shortcuts, and the toolbar's buttons. The
// shells build their actions, buttons and shortcut tables from these tables.
#pragma once

#include "window/ActionPictures.h"

#include <cstdint>
#include <string>

// Command identifiers (the Windows program's WM_COMMAND ids).
enum TMainAction : int {
    cmdNone = 0, // a toolbar separator
    cmdHelp = 101,
    cmdExit,
    cmdAbout,
    cmdPaste,
    cmdDisplay,
    cmdFollow,
    cmdPasteSelection,
    cmdDecodedView,
    cmdSave,
    cmdSaveAll,
    cmdOfferSaved,
    cmdHistory,
    cmdServeShown,
    cmdRequests,
    cmdAllMedia,
};

// A shortcut as the class library stores it: a virtual-key code with
// modifier flags (Ctrl+V is 16470), 0 for none.
using TShortcut = std::uint16_t;
inline constexpr TShortcut kShortcutShift = 0x2000;
inline constexpr TShortcut kShortcutCtrl = 0x4000;
inline constexpr TShortcut kShortcutAlt = 0x8000;
inline constexpr TShortcut kShortcutKeyMask = 0x00FF;

// Virtual-key codes the shortcuts use, beyond letters and digits (which are
// their upper-case ASCII codes).
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkInsert = 0x2D;
inline constexpr int kVkF1 = 0x70; // F2 to F12 follow

struct TActionInfo {
    TMainAction Id;
    const char* Category;
    const char* Caption; // "&" before the access letter
    const char* Hint;    // tooltip before "|", a longer text after it
    TActionPicture Picture;
    TShortcut Shortcut;
    bool EnabledAtCreation; // the help action enables itself when idle
    bool Checkable = false; // a toggle: checked while it is on
};

// In the order of the form description.
inline constexpr TActionInfo kMainActions[] = {
    {cmdHelp, "Help", "&Contents", "Help Contents", apHelpContents, 0, false},
    {cmdExit, "File", "E&xit", "Exit|Quits the application", apExit, 0, true},
    {cmdAbout, "Help", "&About...", "About|Display application information", apAbout, 0, true},
    {cmdPaste, "Edit", "&Paste", "Paste|Get data from Clipboard", apPaste, kShortcutCtrl | 'V', true},
    {cmdDisplay, "Edit", "&Display", "Display|Display selected format", apDisplay, 0, true},
    {cmdFollow, "Edit", "&Follow Clipboard", "Follow Clipboard|Inspect the clipboard again whenever it changes",
     apFollow, 0, true, true},
    {cmdDecodedView, "View", "Decoded &View", "Decoded View|Interpret the displayed entry in a window beside this one",
     apDecodedView, kVkF1 + 2, true},
    {cmdSave, "File", "&Save...", "Save|Save the displayed entry's bytes to a file", apSave, kShortcutCtrl | 'S', true},
    {cmdSaveAll, "File", "Save &All...", "Save All|Save every listed entry into a folder, with an index",
     apSaveAll, kShortcutCtrl | kShortcutShift | 'S', true},
    {cmdOfferSaved, "File", "&Offer Saved...",
     "Offer Saved|Put the entries of a folder that Save All wrote on the clipboard, exactly as saved", apOfferSaved, 0,
     true},
    {cmdHistory, "View", "&History", "History|List every clipboard seen since the start, show one again, compare two",
     apHistory, kShortcutCtrl | 'H', true},
    {cmdServeShown, "File", "Se&rve Shown",
     "Serve Shown|Put the listed entries back on the clipboard, served by this program, to see what a pasting "
     "program asks for", apServeShown, kShortcutCtrl | kShortcutShift | 'R', true},
    {cmdRequests, "View", "&Requests", "Requests|List what other programs asked for while this program served them",
     apRequests, kShortcutCtrl | 'R', true},
    {cmdAllMedia, "Edit", "All &Media",
     "All Media|Read every entry in the medium it is offered on (streams, storages, GDI objects, metafiles, files), "
     "not global memory alone", apAllMedia, 0, true, true},
};

// The context menu of the format list and of the hex view.
inline constexpr TMainAction kContextMenuActions[] = {cmdDecodedView, cmdSave,      cmdSaveAll, cmdOfferSaved,
                                                     cmdHistory,     cmdServeShown, cmdRequests, cmdAllMedia};

// Linux alone has a primary selection: an action of the Qt window only,
// with a shortcut (and the list's middle button) but no toolbar button.
inline constexpr TActionInfo kPasteSelectionAction{
    cmdPasteSelection, "Edit", "Paste &Selection", "Paste Selection|Get data from the primary selection",
    apPaste, kShortcutShift | kVkInsert, true};

// The toolbar from left to right; cmdNone is a separator. New buttons go
// after the existing ones, which keep their places.
inline constexpr TMainAction kToolbarButtons[] = {
    cmdPaste, cmdDisplay, cmdNone, cmdHelp, cmdAbout, cmdNone, cmdExit, cmdNone, cmdFollow, cmdDecodedView,
    cmdOfferSaved, cmdHistory, cmdServeShown, cmdRequests, cmdAllMedia,
};

// The action with that identifier; null for an unknown one.
const TActionInfo* FindAction(int id);
// The part of a hint before its "|", or all of it.
std::string TooltipOfHint(const std::string& hint);
// A shortcut as menus write it ("Ctrl+Shift+S", "F3"); empty for none.
std::string ShortcutText(TShortcut shortcut);
// A toolbar button's tooltip: the action's, with its shortcut in brackets.
std::string ToolbarTooltip(const TActionInfo& action);
// Whether the action is available once the window has been idle: the help
// action needs a help file name, every other action is always enabled.
bool ActionEnabledWhenIdle(TMainAction action, const std::string& helpFile);
