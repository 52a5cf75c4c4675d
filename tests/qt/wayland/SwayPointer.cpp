#include "SwayPointer.h"

#include "QtTestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <wayland-client.h>

#include <cstring>

namespace {

// The two interfaces of wlroots' virtual-pointer protocol that we use: the
// manager's first request makes a pointer, whose first requests move it,
// press its buttons and end a frame of events.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message kPointerRequests[] = {{"motion", "uff", kNoTypes},
                                       {"motion_absolute", "uuuuu", kNoTypes},
                                       {"button", "uuu", kNoTypes},
                                       {"axis", "uuf", kNoTypes},
                                       {"frame", "", kNoTypes}};
enum : std::uint32_t { kMotion = 0, kButton = 2, kFrame = 4 };
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 5, kPointerRequests, 0, nullptr};
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_message kManagerRequests[] = {{"create_virtual_pointer", "?on", kCreateTypes}};
const wl_interface kVirtualPointerManager = {"zwlr_virtual_pointer_manager_v1", 1, 1, kManagerRequests, 0, nullptr};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
{
    if (std::strcmp(interface, kVirtualPointerManager.name) == 0)
        *static_cast<wl_proxy**>(data) =
            static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kVirtualPointerManager, 1));
}

void GlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

void Cursor(const QStringList& arguments)
{
    RunTool("swaymsg", QStringList{"seat", "-", "cursor"} + arguments);
}

// Linux's input codes of the buttons, by the names swaymsg gives them.
std::uint32_t ButtonCode(const QString& button)
{
    if (button == "button2")
        return 0x112; // BTN_MIDDLE
    if (button == "button3")
        return 0x111; // BTN_RIGHT
    return 0x110;     // BTN_LEFT
}

std::uint32_t Now() { return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()); }

} // namespace

TSwayPointer::TSwayPointer() : FDisplay(wl_display_connect(nullptr))
{
    if (!FDisplay)
        return;
    wl_registry* registry = wl_display_get_registry(FDisplay);
    wl_registry_add_listener(registry, &kRegistryListener, &FManager);
    wl_display_roundtrip(FDisplay);
    wl_registry_destroy(registry);
    if (!FManager)
        return;
    FPointer = wl_proxy_marshal_flags(FManager, 0, &kVirtualPointer, 1, 0, nullptr, nullptr);
    wl_display_roundtrip(FDisplay);
}

TSwayPointer::~TSwayPointer()
{
    // Gone with the connection: the pointer has no destructor request we name.
    if (FDisplay)
        wl_display_disconnect(FDisplay);
}

void TSwayPointer::Warp(QPoint to) const
{
    Cursor({"set", QString::number(to.x()), QString::number(to.y())});
}

// Moves and buttons go through the virtual pointer itself, as a device's
// would: sway does not pass on moves made by swaymsg to a window that holds
// a pressed button, so a drag could never begin.
void TSwayPointer::Glide(QPoint from, QPoint to, int steps) const
{
    QPoint at = from;
    for (int step = 1; step <= steps; ++step) {
        QPoint next = from + (to - from) * step / steps;
        wl_proxy_marshal_flags(FPointer, kMotion, nullptr, 1, 0, Now(), wl_fixed_from_int(next.x() - at.x()),
                               wl_fixed_from_int(next.y() - at.y()));
        wl_proxy_marshal_flags(FPointer, kFrame, nullptr, 1, 0);
        wl_display_roundtrip(FDisplay);
        at = next;
        QTest::qWait(50); // pacing: both windows answer each position meanwhile
    }
}

void TSwayPointer::Press(const QString& button) const { Button(button, true); }

void TSwayPointer::Release(const QString& button) const { Button(button, false); }

void TSwayPointer::Button(const QString& button, bool pressed) const
{
    wl_proxy_marshal_flags(FPointer, kButton, nullptr, 1, 0, Now(), ButtonCode(button), pressed ? 1u : 0u);
    wl_proxy_marshal_flags(FPointer, kFrame, nullptr, 1, 0);
    wl_display_roundtrip(FDisplay);
}

namespace {

QJsonObject NodeIn(const QJsonObject& node, const std::function<bool(const QJsonObject&)>& wanted)
{
    if (wanted(node))
        return node;
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node[children].toArray()) {
            QJsonObject found = NodeIn(child.toObject(), wanted);
            if (!found.isEmpty())
                return found;
        }
    return {};
}

} // namespace

QJsonObject SwayNode(const std::function<bool(const QJsonObject&)>& wanted)
{
    return NodeIn(QJsonDocument::fromJson(RunTool("swaymsg", {"-t", "get_tree", "-r"})).object(), wanted);
}

QRect SwayWindowRect(const QString& title)
{
    QJsonObject node =
        SwayNode([&](const QJsonObject& n) { return n["name"].toString() == title && n.contains("window_rect"); });
    if (node.isEmpty())
        return {};
    const QJsonObject outer = node["rect"].toObject();
    const QJsonObject inner = node["window_rect"].toObject();
    return QRect(outer["x"].toInt() + inner["x"].toInt(), outer["y"].toInt() + inner["y"].toInt(),
                 inner["width"].toInt(), inner["height"].toInt());
}
