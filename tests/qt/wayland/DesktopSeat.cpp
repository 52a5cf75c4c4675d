/*
 * Opens a remote-desktop session on the session bus and taps Shift in it, once per process and
 * only under mutter.
 */
#include "DesktopSeat.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

constexpr char kService[] = "org.gnome.Mutter.RemoteDesktop";
constexpr unsigned kShiftKeysym = 0xffe1;

} // namespace

void EnsureSeatKeyboard()
{
    // Set only at the end: a failed assertion returns early, and the next call tries again.
    static bool given = false;
    if (given || qgetenv("QARVEL_COMPOSITOR") != "mutter")
        return;
    // Qt keeps this shared connection open after the local copy is gone, and the session with it.
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface desktop(kService, "/org/gnome/Mutter/RemoteDesktop", kService, bus);
    QDBusReply<QDBusObjectPath> session = desktop.call("CreateSession");
    ASSERT_TRUE(session.isValid()) << session.error().message().toStdString();
    QDBusInterface control(kService, session.value().path(), QString(kService) + ".Session", bus);
    QDBusMessage started = control.call("Start");
    ASSERT_NE(started.type(), QDBusMessage::ErrorMessage) << started.errorMessage().toStdString();
    // Pressed, then released, so that no modifier stays down for the tests.
    for (bool pressed : {true, false}) {
        QDBusMessage sent = control.call("NotifyKeyboardKeysym", kShiftKeysym, pressed);
        ASSERT_NE(sent.type(), QDBusMessage::ErrorMessage) << sent.errorMessage().toStdString();
    }
    given = true;
}
