// The hex viewer as a Qt widget: a scroll area whose viewport the portable
// TBcHexViewer paints through QPainter, with the vertical scroll bar as the
// control's own bar.
#pragma once

#include "bc/BcHexViewer.h"

#include <QAbstractScrollArea>

class QPainter;

class TBcHexViewerWidget final : public QAbstractScrollArea, private IBcHexViewSurface {
    Q_OBJECT

public:
    explicit TBcHexViewerWidget(QWidget* parent = nullptr, TBcBorderStyle border = TBcBorderStyle::bsSingle);

    TBcHexViewer& Viewer() { return FViewer; }

    // Told after the caret or the selection moved.
    Q_SIGNAL void PositionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The viewer moves the pixels itself, one row at a time or not at all.
    void scrollContentsBy(int, int) override {}

private:
    void OnScrollAction(int action);
    void NotifyPosition(std::int64_t caret, std::int64_t length);
    QColor Resolve(TBcColor color) const;

    TBcHexSize TextExtent(std::u16string_view text) override;
    int BytesWidth(std::span<const std::uint8_t> bytes) override;
    TBcHexSize ClientSize() override;
    void TextOutOpaque(int x, int y, const TBcHexRect& clip, std::u16string_view text,
                       TBcTextColors colors) override;
    void TextOutOpaqueBytes(int x, int y, const TBcHexRect& clip, std::span<const std::uint8_t> bytes,
                            TBcTextColors colors) override;
    void TextOutTabbed(int x, int y, std::u16string_view text, int tabStop, int tabOrigin,
                       TBcTextColors colors) override;
    void ScrollPixels(const TBcHexRect& area, int dy) override;
    void Invalidate(const TBcHexRect& rect, bool erase) override;
    void InvalidateAll() override;
    void SetScrollRange(int max) override;
    void SetScrollPos(int pos) override;
    int ScrollTrackPos() override;

    void DrawClipped(int x, int y, const TBcHexRect& clip, const QString& text, TBcTextColors colors);

    TBcHexViewer FViewer;
    QPainter* FPainter = nullptr;  // set while painting
};
