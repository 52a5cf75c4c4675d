// The seat's pointer under headless sway, which has none of its own: a
// virtual pointer on a Wayland connection of ours keeps one alive while
// swaymsg places it and its own requests move and press it, as a user's
// mouse would.
#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

struct wl_display;
struct wl_proxy;

class TSwayPointer {
public:
    TSwayPointer();
    ~TSwayPointer();
    TSwayPointer(const TSwayPointer&) = delete;
    TSwayPointer& operator=(const TSwayPointer&) = delete;

    // False when sway offered no virtual-pointer manager.
    bool Ready() const { return FPointer != nullptr; }

    void Warp(QPoint to) const;
    // Moves by relative steps, so that a drag under way sees each motion.
    void Glide(QPoint from, QPoint to, int steps) const;
    // button1 left, button2 middle, button3 right.
    void Press(const QString& button) const;
    void Release(const QString& button) const;

private:
    void Button(const QString& button, bool pressed) const;

    wl_display* FDisplay = nullptr;
    wl_proxy* FManager = nullptr;
    wl_proxy* FPointer = nullptr;
};

// The first node of sway's tree that is wanted; empty when none is.
QJsonObject SwayNode(const std::function<bool(const QJsonObject&)>& wanted);

// Where sway shows the surface of the window with that title, in layout
// coordinates; empty until it is mapped.
QRect SwayWindowRect(const QString& title);
