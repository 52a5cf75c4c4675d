// What the user does with the hex view's bytes: copy the selection in each
// form (Ctrl+C as hex), find bytes or text forward and back, go to an
// offset. Actions on the view, so its context menu and keys reach them;
// each tells what it did beside the view.
#pragma once

#include "bc/BcHexCopy.h"
#include "bc/BcHexFind.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class TBcHexViewerWidget;

class THexViewCommands final : public QObject {
    Q_OBJECT

public:
    // Adds its actions to the view's, after those it has.
    explicit THexViewCommands(TBcHexViewerWidget& view);

    // The selection onto the clipboard in `form`.
    void Copy(TBcHexCopyForm form);
    // Remembers the query and finds forward; false with the reason told
    // when the query is not one.
    bool Find(const QString& query, TBcHexFindKind kind);
    void FindAgain(bool forward);
    bool GoTo(const QString& offset);

    // What the last action told the user.
    const QString& LastMessage() const { return FLastMessage; }
    QAction* CopyAction(TBcHexCopyForm form) const;

private:
    void AskFind();
    void AskGoTo();
    void Tell(const QString& message);

    TBcHexViewerWidget& FView;
    std::vector<QAction*> FCopyActions;
    std::vector<std::uint8_t> FPattern;
    QString FQuery;
    TBcHexFindKind FKind = TBcHexFindKind::Hex;
    QString FLastMessage;
};
