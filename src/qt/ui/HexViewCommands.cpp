/*
 * Adds copy, find and go-to actions to a hex view and carries them out on its viewer. Each action
 * runs its handler under RunGuarded; the Ask methods get input from a dialog and pass it to Find
 * or GoTo, which callers may also use directly. A successful Find leaves its pattern in FPattern
 * for FindAgain. Outcomes and refused input both end in Tell, which records the message and shows
 * it as a tooltip.
 */
#include "qt/ui/HexViewCommands.h"

#include "qt/ui/BcHexViewerWidget.h"
#include "qt/ui/ErrorMessages.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

#include <stdexcept>

namespace {

QAction* AddAction(TBcHexViewerWidget& view, const QString& caption, const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, &view);
    action->setShortcut(shortcut);
    // Only while the view has the keyboard: Ctrl+C elsewhere is not ours.
    action->setShortcutContext(Qt::WidgetShortcut);
    // Adding the action to the view makes its shortcut work there and lists it in a menu built
    // from the view's actions.
    view.addAction(action);
    return action;
}

void AddSeparator(TBcHexViewerWidget& view)
{
    auto* separator = new QAction(&view);
    separator->setSeparator(true);
    view.addAction(separator);
}

struct TFindKindChoice {
    TBcHexFindKind Kind;
    const char* Caption;
};
// Kept in the order of the enumerators: AskFind uses the remembered kind's number as the index of
// the row to preselect.
constexpr TFindKindChoice kFindKinds[] = {
    {TBcHexFindKind::Hex, "Hex bytes"},
    {TBcHexFindKind::Utf8, "Text (UTF-8)"},
    {TBcHexFindKind::Utf16, "Text (UTF-16)"},
};

} // namespace

// The view is the QObject parent, so it deletes this object and the reference to it does not
// outlive it.
THexViewCommands::THexViewCommands(TBcHexViewerWidget& view) : QObject(&view), FView(view)
{
    AddSeparator(view);
    // The actions are stored in the order of kHexCopyForms, and CopyAction looks them up by the
    // form's number, so that list must follow the enumeration.
    for (const TBcHexCopyForm form : kHexCopyForms) {
        QAction* action = AddAction(view, HexCopyCaption(form),
                                    form == TBcHexCopyForm::Hex ? QKeySequence(QKeySequence::Copy) : QKeySequence());
        // The form is captured by value, as the loop variable is gone when the action is
        // triggered.
        connect(action, &QAction::triggered, this, [this, form] { RunGuarded(&FView, [&] { Copy(form); }); });
        FCopyActions.push_back(action);
    }
    AddSeparator(view);
    connect(AddAction(view, "&Find...", QKeySequence::Find), &QAction::triggered, this,
            [this] { RunGuarded(&FView, [this] { AskFind(); }); });
    connect(AddAction(view, "Find &Next", QKeySequence(Qt::CTRL | Qt::Key_G)), &QAction::triggered, this,
            [this] { RunGuarded(&FView, [this] { FindAgain(true); }); });
    connect(AddAction(view, "Find &Previous", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)), &QAction::triggered,
            this, [this] { RunGuarded(&FView, [this] { FindAgain(false); }); });
    connect(AddAction(view, "&Go to Offset...", QKeySequence(Qt::CTRL | Qt::Key_L)), &QAction::triggered, this,
            [this] { RunGuarded(&FView, [this] { AskGoTo(); }); });
}

QAction* THexViewCommands::CopyAction(TBcHexCopyForm form) const
{
    return FCopyActions[static_cast<std::size_t>(form)];
}

void THexViewCommands::Copy(TBcHexCopyForm form)
{
    const std::span<const std::uint8_t> bytes = FView.Viewer().SelectedBytes();
    if (bytes.empty()) {
        Tell("Nothing selected: drag over the bytes, or hold Shift with the line keys.");
        return;
    }
    // The text is built before the clipboard is touched, so a selection too long for the form
    // leaves the clipboard's content as it was.
    try {
        QGuiApplication::clipboard()->setText(QString::fromStdString(HexCopyText(bytes, form)));
    } catch (const std::length_error& error) {
        Tell(error.what());
        return;
    }
    Tell(QString::fromStdString(HexCopiedText(bytes.size(), form)));
}

bool THexViewCommands::Find(const QString& query, TBcHexFindKind kind)
{
    // A refused query throws before anything is assigned, so the previous pattern, query and kind
    // stay in force for Find Next.
    try {
        FPattern = HexFindPattern(query.toStdString(), kind);
    } catch (const std::invalid_argument& error) {
        Tell(error.what());
        return false;
    }
    FQuery = query;
    FKind = kind;
    FindAgain(true);
    return true;
}

void THexViewCommands::FindAgain(bool forward)
{
    // With nothing searched for yet the dialog opens instead. Its Find searches forward, even when
    // Find Previous led here.
    if (FPattern.empty()) {
        AskFind();
        return;
    }
    const auto found = FView.Viewer().Find(FPattern, forward);
    // Sent whether or not there was a match.
    emit FView.PositionChanged();
    Tell(QString::fromStdString(HexFindOutcomeText(found, forward)));
}

bool THexViewCommands::GoTo(const QString& offset)
{
    try {
        // The offset is parsed before the viewer is asked to move, so refused text leaves the
        // position alone.
        FView.Viewer().GoToOffset(static_cast<std::int64_t>(
            ParseHexOffset(offset.toStdString(), static_cast<std::uint64_t>(FView.Viewer().DataSize()))));
    } catch (const std::invalid_argument& error) {
        Tell(error.what());
        return false;
    }
    emit FView.PositionChanged();
    Tell(QString::fromStdString(FView.Viewer().PositionText()));
    return true;
}

void THexViewCommands::AskFind()
{
    QDialog dialog(&FView);
    dialog.setWindowTitle("Find");
    // Starts with the last query that was accepted, not with one that was refused.
    auto* query = new QLineEdit(FQuery, &dialog);
    auto* kind = new QComboBox(&dialog);
    for (const TFindKindChoice& choice : kFindKinds)
        kind->addItem(choice.Caption);
    kind->setCurrentIndex(static_cast<int>(FKind));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText("Find");
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow("&Find:", query);
    layout->addRow("&As:", kind);
    layout->addRow(buttons);
    // The dialog has closed by the time Find judges the query, so a refusal is told beside the
    // view and the user opens the dialog again.
    if (dialog.exec() == QDialog::Accepted)
        Find(query->text(), kFindKinds[kind->currentIndex()].Kind);
}

void THexViewCommands::AskGoTo()
{
    bool accepted = false;
    const QString offset = QInputDialog::getText(&FView, "Go to Offset", "Offset (0x1F0 is hex, 496 decimal):",
                                                 QLineEdit::Normal, {}, &accepted);
    // The flag tells Cancel from an empty entry, which goes to GoTo like any other text.
    if (accepted)
        GoTo(offset);
}

// Beside the view, where the user looks.
void THexViewCommands::Tell(const QString& message)
{
    // Recorded even while the view is hidden and no tooltip appears, so LastMessage still answers.
    FLastMessage = message;
    if (FView.isVisible())
        QToolTip::showText(FView.mapToGlobal(QPoint(0, 0)), message, &FView);
}
