// The window tool: the top-level window under the pointer, as the screen showed it at opening.
#include "measure_overlay.h"
#include "window_outline.h"

#include <QPainter>

#include <algorithm>

namespace quillane {
namespace {

// Gives the rectangle whatever the order of the corners, with both corners inclusive: a=(10,5) and
// b=(3,8) give left 3, right 10, top 5, bottom 8, so a width of 8.
QRect Spanned(PixelPoint a, PixelPoint b)
{
    return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

// When the rectangle is no more than twice `stroke` thick, the inner rectangle is empty and the
// whole enlarged rectangle is returned instead.
QRegion Ring(const QRect& rect, int stroke)
{
    const QRect outside = rect.adjusted(-stroke, -stroke, stroke, stroke);
    const QRect inside = rect.adjusted(stroke, stroke, -stroke, -stroke);
    return inside.isEmpty() ? QRegion(outside) : QRegion(outside).subtracted(inside);
}

} // namespace

// The area must cover the 3-pixel shadow pen of `PaintWindowOutline`, centred on the outermost
// pixels, so a repaint of it erases an outline completely.
QRegion WindowOutlineArea(const Measurement& window, int stroke)
{
    // The outline is drawn without smoothing, 3 pixels wide at most: no more is needed.
    stroke = std::min(stroke, 3);
    return Ring(Spanned(window.a, window.b), stroke).united(Ring(Spanned(window.insideA, window.insideB), stroke));
}

void PaintWindowOutline(QPainter& painter, const Measurement& window, const QColor& colour, const QColor& shadow)
{
    // Outlines lie on the outermost pixels they count, as a box's does.
    const QRect frame = Spanned(window.a, window.b);
    const QRect client = Spanned(window.insideA, window.insideB);
    // The half-pixel inset puts the centre of the 1-pixel pen on the outermost counted pixels. The
    // shadow goes first, so the coloured line lies on top of it.
    const auto outline = [&](const QRect& r, Qt::PenStyle style) {
        const QRectF line = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(shadow, 3));
        painter.drawRect(line);
        painter.setPen(QPen(colour, 1, style));
        painter.drawRect(line);
    };
    painter.setBrush(Qt::NoBrush);
    outline(frame, Qt::SolidLine);
    // A window whose client area equals its frame gets only the solid outline.
    if (client != frame) outline(client, Qt::DashLine);
}

// The window stack changed, so the legend is rebuilt and, while the window tool is in use and no
// drag is under way, the live measurement is taken again under the pointer.
void MeasureOverlay::setWindows(const std::vector<TopLevelWindow>& bottomToTop)
{
    windows_ = OutlinesOf(bottomToTop);
    legend_ = {};
    if (tool_ == MeasureTool::Window && !dragging_) {
        measureWindow();
        refreshLive();
    }
    update();
}

void MeasureOverlay::measureWindow()
{
    const std::optional<std::size_t> hit =
        windows_ ? TopmostWindowAt(*windows_, pointer_.x(), pointer_.y()) : std::nullopt;
    // With no stack yet, or no window under the pointer, there is no live measurement.
    if (!hit) {
        current_.reset();
        return;
    }
    const WindowOutline& window = (*windows_)[*hit];
    Measurement m = startAt(MeasureTool::Window, QPoint(window.frame.left, window.frame.top));
    // The outline's right and bottom are one past the last pixel, while the measurement's corners
    // are inclusive: a frame from x 100 to right 300 gives a.x 100 and b.x 299.
    m.b = {window.frame.right - 1, window.frame.bottom - 1};
    m.insideA = {window.client.left, window.client.top};
    m.insideB = {window.client.right - 1, window.client.bottom - 1};
    m.pointer = {pointer_.x(), pointer_.y()};
    current_ = m;
}

} // namespace quillane
