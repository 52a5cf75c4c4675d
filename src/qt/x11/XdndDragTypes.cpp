/*
 * Waits for the first X event after construction, then overwrites XdndTypeList on the window that
 * owns XdndSelection and calls back so that the selection can be taken. The object filters events
 * for the whole application, so it has to be created after the QCoreApplication and destroyed
 * before it. It announces at most once.
 */
#include "qt/x11/XdndDragTypes.h"

#include "qt/x11/XcbReply.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace {

constexpr qsizetype kEnterTypes = 3;

} // namespace

TXdndDragTypes::TXdndDragTypes(std::vector<std::string> names, std::function<void()> taken)
    : FNames(std::move(names)), FTaken(std::move(taken))
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

TXdndDragTypes::~TXdndDragTypes() { QCoreApplication::instance()->removeNativeEventFilter(this); }

QStringList TXdndDragTypes::Padded(QStringList formats)
{
    // Runs until there are four formats, one more than kEnterTypes: a single format gains
    // unlisted-0 to unlisted-2, while four or more come back unchanged.
    for (int i = 0; formats.size() <= kEnterTypes; ++i)
        formats << QStringLiteral("application/x-qarvel-unlisted-%1").arg(i);
    return formats;
}

bool TXdndDragTypes::nativeEventFilter(const QByteArray& eventType, void*, qintptr*)
{
    if (FDone || eventType != "xcb_generic_event_t")
        return false;
    // Set before the announcement, so an event filtered while the callback runs cannot start a
    // second one. An announcement that gives up early is not tried again either.
    FDone = true;
    Announce();
    return false; // Qt goes on with the event
}

void TXdndDragTypes::Announce()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // Qt made its drag window the selection's owner as the drag began; on
    // the same connection, that request is answered before this one.
    xcb_atom_t selection = InternAtom(connection, "XdndSelection");
    auto owner = Adopt(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return;
    std::vector<xcb_atom_t> types;
    for (const std::string& name : FNames)
        if (xcb_atom_t atom = InternAtom(connection, name); atom != XCB_ATOM_NONE)
            types.push_back(atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, owner->owner, InternAtom(connection, "XdndTypeList"),
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(types.size()), types.data());
    // xcb only queues the property change; flushing sends it before the callback runs.
    xcb_flush(connection);
    FTaken();
}
