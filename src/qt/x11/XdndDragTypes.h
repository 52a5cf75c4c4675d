// Qt's XDND source announces a QMimeData's formats mapped its own way
// (text/plain adds UTF8_STRING, STRING and TEXT; text/uri-list adds
// text/x-moz-url) and converts what it serves. For a drag of ours that
// must offer entries exactly, this puts the announcement right once Qt has
// begun the drag: the type list on Qt's drag window becomes the entries'
// own names, and then XdndSelection may pass to an owner of ours.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class TXdndDragTypes final : public QAbstractNativeEventFilter {
public:
    // Filters the application's events for as long as it lives. names: the
    // targets to announce, as exact bytes. taken: told once the list is
    // written, to take XdndSelection.
    TXdndDragTypes(std::vector<std::string> names, std::function<void()> taken);
    ~TXdndDragTypes() override;
    TXdndDragTypes(const TXdndDragTypes&) = delete;
    TXdndDragTypes& operator=(const TXdndDragTypes&) = delete;

    // Qt tells a target to read the type list only when it maps the formats
    // to more than three types; otherwise the target takes the three in
    // XdndEnter, which Qt maps its own way. Formats that never go out pad a
    // short list.
    static QStringList Padded(QStringList formats);

    // Qt's own X connection serves the whole drag: its first event after
    // QDrag::exec has begun comes after Qt wrote its list and before any
    // XdndEnter to another program.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void Announce();

    std::vector<std::string> FNames;
    std::function<void()> FTaken;
    bool FDone = false;
};
