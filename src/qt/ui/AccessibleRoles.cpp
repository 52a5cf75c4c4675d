/*
 * Keeps a role as a dynamic property on the widget, from which an accessibility factory, installed
 * once per process, builds the interface. For objects without the property the factory returns
 * null, which leaves them to Qt's other factories.
 */
#include "qt/ui/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <mutex>

namespace {

constexpr char kRoleProperty[] = "qarvelAccessibleRole";

QAccessibleInterface* WidgetWithItsRole(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    QVariant role = widget->property(kRoleProperty);
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

} // namespace

void SetAccessibleRole(QWidget& widget, QAccessible::Role role)
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(WidgetWithItsRole); });
    widget.setProperty(kRoleProperty, static_cast<int>(role));
}
