/*
 * Gives the hex view a text interface for Qt's accessibility layer. Qt calls the registered
 * factory with an object and gets a THexViewAccessible if that object is a hex view. The text, its
 * length and the caret are fetched from the viewer at each call and cover just the rows in view,
 * so offsets count from the first visible row and lose their meaning when the view scrolls.
 */
#include "qt/ui/HexViewAccessible.h"

#include "qt/ui/BcHexViewerWidget.h"

#include <QAccessibleWidget>

#include <mutex>

namespace {

class THexViewAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit THexViewAccessible(TBcHexViewerWidget* view)
        : QAccessibleWidget(view, QAccessible::EditableText), FView(*view)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed because the class has two bases: the void pointer must point at the
        // text interface's part of the object, not at its start.
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The role given in the constructor is editable text, so the state has to say that the
        // text cannot be changed.
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        // The value is the visible text and the description the position; other kinds, such as the
        // name, come from the widget.
        if (kind == QAccessible::Value)
            return VisibleText();
        if (kind == QAccessible::Description)
            return QString::fromStdString(FView.Viewer().PositionText());
        return QAccessibleWidget::text(kind);
    }

    // No text selection: the byte selection is told in the description.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // A negative caret position is reported as 0.
    int cursorPosition() const override { return std::max(FView.Viewer().VisibleTextCaret(), 0); }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override
    {
        const QString all = VisibleText();
        // Offsets are clamped, not refused: of 100 characters, 90 to 200 yields the last 10. A
        // negative end means the end of the text, and an end before the start yields an empty
        // string.
        const int start = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        const int end = std::clamp(endOffset < 0 ? static_cast<int>(all.size()) : endOffset, start,
                                   static_cast<int>(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(VisibleText().size()); }
    // No character geometry is offered: the rectangle is empty and a point maps to no offset.
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QString VisibleText() const
    {
        const std::u16string text = FView.Viewer().VisibleText();
        // Both strings hold UTF-16 units, so a caret offset counted in the one fits the other.
        return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    }

    TBcHexViewerWidget& FView;
};

QAccessibleInterface* HexViewInterface(const QString&, QObject* object)
{
    // Null for other objects lets Qt go on to its other factories.
    auto* view = qobject_cast<TBcHexViewerWidget*>(object);
    return view ? new THexViewAccessible(view) : nullptr;
}

} // namespace

void InstallHexViewAccessible()
{
    // Repeated calls, from several threads too, register the factory once.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(HexViewInterface); });
}
