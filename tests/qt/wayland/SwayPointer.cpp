#include "SwayPointer.h"

#include "QtTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <wayland-client.h>

#include <cstring>

namespace {

// The two interfaces of wlroots' virtual-pointer protocol that we use: the
// manager's first request makes a pointer; the pointer itself is only kept.
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};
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

void TSwayPointer::Glide(QPoint from, QPoint to, int steps) const
{
    QPoint at = from;
    for (int step = 1; step <= steps; ++step) {
        QPoint next = from + (to - from) * step / steps;
        // "--": a negative step is not an option.
        Cursor({"move", "--", QString::number(next.x() - at.x()), QString::number(next.y() - at.y())});
        at = next;
        QTest::qWait(50); // pacing: both windows answer each position meanwhile
    }
}

void TSwayPointer::Press(const QString& button) const { Cursor({"press", button}); }

void TSwayPointer::Release(const QString& button) const { Cursor({"release", button}); }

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
