// Painting of the measuring overlay: the frozen picture, the measurements, the legend, the loupe.
#include "measure_overlay.h"

#include "platform/translation.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace quillane {
namespace {

// Light on dark: readable over any picture.
const QColor kPinnedColour(255, 64, 160);
const QColor kLiveColour(0, 220, 255);
const QColor kShadowColour(0, 0, 0, 160);
const QColor kPanelColour(20, 20, 20, 215);
const QColor kPanelText(240, 240, 240);

constexpr int kLoupeZoom = 8;
constexpr int kLoupeRadius = 7; // pixels each side of the one under the pointer: a 15 x 15 sample
constexpr int kLoupeOffset = 24; // from the pointer, so the loupe never hides what it magnifies
constexpr int kPanelPadding = 6;
constexpr int kMargin = 12;

QPointF Centre(PixelPoint p)
{
    return {p.x + 0.5, p.y + 0.5};
}

// A line drawn twice, dark and wide under bright and thin, stays visible on any background.
void StrokeTwice(QPainter& painter, const QColor& colour, const std::function<void()>& draw)
{
    painter.setPen(QPen(kShadowColour, 3));
    draw();
    painter.setPen(QPen(colour, 1));
    draw();
}

// The rectangle placed beside `anchor`, below it or above it, moved inside `bounds` where it would
// stick out. Labels go above and the loupe below, so the two do not cover each other.
// Where a measurement's label hangs: beside the pointer for gaps, beside the second point else.
QPoint LabelAnchor(const Measurement& m)
{
    return m.tool == MeasureTool::Gaps ? QPoint(m.pointer.x, m.pointer.y) : QPoint(m.b.x, m.b.y);
}

QRect PlaceBeside(QPoint anchor, QSize size, const QRect& bounds, int offset, bool above)
{
    QRect rect(anchor + QPoint(offset, offset), size);
    if (above) rect.moveBottom(anchor.y() - offset);
    if (rect.right() > bounds.right()) rect.moveRight(anchor.x() - offset);
    if (rect.bottom() > bounds.bottom()) rect.moveBottom(anchor.y() - offset);
    if (rect.top() < bounds.top() && above) rect.moveTop(anchor.y() + offset);
    if (rect.left() < bounds.left()) rect.moveLeft(bounds.left());
    if (rect.top() < bounds.top()) rect.moveTop(bounds.top());
    return rect;
}

} // namespace

void MeasureOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPoint topLeft = geometry().topLeft();
    // The frozen picture rectangle by rectangle, each its own clip: a pointer move repaints a few
    // small areas, and one copy through the region they make together would go span by span.
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        painter.drawImage(r, picture_, r.translated(topLeft - pictureOrigin_));
    }
    painter.setClipping(false);
    // Everything below is drawn in screen coordinates, and only where it meets the repaint:
    // laying out a label that falls outside would cost as much as drawing it.
    painter.translate(-topLeft);
    const QRegion dirty = event->region().translated(topLeft);
    for (std::size_t i = 0; i < pinned_.size(); ++i)
        if (i >= pinnedAreas_.size() || dirty.intersects(pinnedAreas_[i])) paintMeasurement(painter, pinned_[i], false);
    if (current_ && pointerKnown_) paintMeasurement(painter, *current_, true);
    if (pointerKnown_ && dirty.intersects(loupeBox().adjusted(-1, -1, 1, 1))) paintLoupe(painter);
    if (dirty.intersects(legendBox())) paintLegend(painter);

    if (!keyboardTaken_) {
        keyboardTaken_ = true;
        // Once the picture is on the screen (a window must be mapped to take the keyboard): the
        // keys come here until the overlay closes.
        QTimer::singleShot(0, this, [this] {
            activateWindow();
            grabKeyboard();
        });
    }
}

QRect MeasureOverlay::labelBox(QPoint anchor, const QString& text, const QRect& monitor) const
{
    const QFontMetrics metrics = fontMetrics();
    const QSize size(metrics.horizontalAdvance(text) + 2 * kPanelPadding, metrics.height() + 2 * kPanelPadding);
    return PlaceBeside(anchor, size, monitor, kMargin, true);
}

void MeasureOverlay::paintLabel(QPainter& painter, QPoint anchor, const QString& text, const QRect& monitor) const
{
    const QRect box = labelBox(anchor, text, monitor);
    painter.fillRect(box, kPanelColour);
    painter.setPen(kPanelText);
    painter.drawText(box.adjusted(kPanelPadding, kPanelPadding, -kPanelPadding, -kPanelPadding),
                     Qt::AlignLeft | Qt::AlignVCenter, text);
}

void MeasureOverlay::paintMeasurement(QPainter& painter, const Measurement& m, bool live) const
{
    const QColor colour = live ? kLiveColour : kPinnedColour;
    painter.save();
    switch (m.tool) {
    case MeasureTool::Line:
        painter.setRenderHint(QPainter::Antialiasing);
        StrokeTwice(painter, colour, [&] {
            painter.drawLine(Centre(m.a), Centre(m.b));
            painter.drawEllipse(Centre(m.a), 3.0, 3.0);
            painter.drawEllipse(Centre(m.b), 3.0, 3.0);
        });
        break;
    case MeasureTool::Box: {
        const QRectF box(QPointF(std::min(m.a.x, m.b.x), std::min(m.a.y, m.b.y)),
                         QPointF(std::max(m.a.x, m.b.x) + 1.0, std::max(m.a.y, m.b.y) + 1.0));
        // The outline lies on the outermost pixels the box counts.
        StrokeTwice(painter, colour, [&] { painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5)); });
        break;
    }
    case MeasureTool::Gaps: {
        const double row = m.pointer.y + 0.5;
        const double column = m.pointer.x + 0.5;
        StrokeTwice(painter, colour, [&] {
            painter.drawLine(QPointF(m.a.x, row), QPointF(m.b.x + 1.0, row));
            painter.drawLine(QPointF(column, m.a.y), QPointF(column, m.b.y + 1.0));
            painter.drawLine(QPointF(m.a.x + 0.5, row - 4), QPointF(m.a.x + 0.5, row + 4));
            painter.drawLine(QPointF(m.b.x + 0.5, row - 4), QPointF(m.b.x + 0.5, row + 4));
            painter.drawLine(QPointF(column - 4, m.a.y + 0.5), QPointF(column + 4, m.a.y + 0.5));
            painter.drawLine(QPointF(column - 4, m.b.y + 0.5), QPointF(column + 4, m.b.y + 0.5));
        });
        break;
    }
    }
    painter.restore();
    paintLabel(painter, LabelAnchor(m), QString::fromStdString(MeasurementValuesText(m, words_)),
               monitorAt(QPoint(m.a.x, m.a.y)));
}

QRegion MeasureOverlay::measurementArea(const Measurement& m) const
{
    // Generous for the wide shadow stroke, the ends' circles and their smoothed edges.
    constexpr int kStroke = 6;
    QRegion area;
    switch (m.tool) {
    case MeasureTool::Line:
    case MeasureTool::Box:
        area = QRect(QPoint(std::min(m.a.x, m.b.x), std::min(m.a.y, m.b.y)),
                     QPoint(std::max(m.a.x, m.b.x), std::max(m.a.y, m.b.y)))
                   .adjusted(-kStroke, -kStroke, kStroke, kStroke);
        break;
    case MeasureTool::Gaps:
        area = QRegion(QRect(QPoint(m.a.x, m.pointer.y), QPoint(m.b.x, m.pointer.y))
                           .adjusted(-kStroke, -kStroke, kStroke, kStroke))
                   .united(QRect(QPoint(m.pointer.x, m.a.y), QPoint(m.pointer.x, m.b.y))
                               .adjusted(-kStroke, -kStroke, kStroke, kStroke));
        break;
    }
    return area.united(labelBox(LabelAnchor(m), QString::fromStdString(MeasurementValuesText(m, words_)),
                                monitorAt(QPoint(m.a.x, m.a.y))));
}

QRegion MeasureOverlay::movingParts() const
{
    QRegion parts(loupeBox().adjusted(-1, -1, 1, 1));
    if (current_) parts = parts.united(measurementArea(*current_));
    return parts.translated(-geometry().topLeft());
}

const MeasureOverlay::Legend& MeasureOverlay::legend() const
{
    // Its words change only with the tool, the tolerance and the notice: they are not built and
    // measured again on every pointer move.
    if (legend_.lines.isEmpty() || legend_.tool != tool_ || legend_.tolerance != gapTolerance_
        || legend_.notice != notice_) {
        const QString tools[] = {_("1: Line"), _("2: Box"), _("3: Gaps")};
        const int chosen = static_cast<int>(tool_);
        QString toolLine;
        for (int i = 0; i < 3; ++i) {
            if (i) toolLine += QStringLiteral("   ");
            toolLine += i == chosen ? QStringLiteral("[%1]").arg(tools[i]) : tools[i];
        }
        QStringList lines;
        lines << toolLine << _("Gap tolerance: %1 (mouse wheel)").arg(gapTolerance_)
              << _("Click or drag to pin, Backspace removes the last, Ctrl+C copies, Esc closes");
        if (!notice_.isEmpty()) lines << notice_;
        const QFontMetrics metrics = fontMetrics();
        int width = 0;
        for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
        legend_ = Legend{tool_, gapTolerance_, notice_, lines,
                         QSize(width + 2 * kPanelPadding,
                               static_cast<int>(lines.size()) * metrics.height() + 2 * kPanelPadding)};
    }
    return legend_;
}

QRect MeasureOverlay::legendBox() const
{
    // On the pointer's monitor, in the corner away from the pointer.
    const QRect monitor = monitorAt(pointer_);
    QRect box(monitor.topLeft() + QPoint(kMargin, kMargin), legend().size);
    if (box.adjusted(-kMargin, -kMargin, kMargin, kMargin).contains(pointer_))
        box.moveTopRight(monitor.topRight() + QPoint(-kMargin, kMargin));
    return box;
}

void MeasureOverlay::paintLegend(QPainter& painter) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect box = legendBox();
    painter.fillRect(box, kPanelColour);
    painter.setPen(kPanelText);
    int y = box.top() + kPanelPadding;
    for (const QString& line : legend().lines) {
        painter.drawText(QRect(box.left() + kPanelPadding, y, box.width() - 2 * kPanelPadding, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.height();
    }
}

QRect MeasureOverlay::loupeBox() const
{
    if (!picture_.rect().contains(pointer_ - pictureOrigin_)) return {};
    const int side = (2 * kLoupeRadius + 1) * kLoupeZoom;
    const QSize size(side, side + fontMetrics().height() + kPanelPadding);
    return PlaceBeside(pointer_, size + QSize(2, 2), monitorAt(pointer_), kLoupeOffset, false);
}

void MeasureOverlay::paintLoupe(QPainter& painter) const
{
    const QPoint inPicture = pointer_ - pictureOrigin_;
    const QRect box = loupeBox();
    if (box.isEmpty()) return;
    const int side = (2 * kLoupeRadius + 1) * kLoupeZoom;
    const QFontMetrics metrics = painter.fontMetrics();
    const QRect zoomed(box.topLeft() + QPoint(1, 1), QSize(side, side));

    painter.save();
    painter.fillRect(box.adjusted(-1, -1, 1, 1), kPanelColour);
    // A light edge: the panel alone vanishes over a dark picture.
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.drawRect(box.adjusted(-1, -1, 0, 0));
    // Pixels beside the picture's edge show as the panel, not as stretched edge pixels.
    const QRect sample(inPicture - QPoint(kLoupeRadius, kLoupeRadius), QSize(2 * kLoupeRadius + 1, 2 * kLoupeRadius + 1));
    const QRect inside = sample.intersected(picture_.rect());
    const QRect target(zoomed.topLeft() + (inside.topLeft() - sample.topLeft()) * kLoupeZoom, inside.size() * kLoupeZoom);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture_, inside);
    // The pixel under the pointer, outlined in both dark and light.
    const QRect centre(zoomed.topLeft() + QPoint(kLoupeRadius, kLoupeRadius) * kLoupeZoom, QSize(kLoupeZoom, kLoupeZoom));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(centre.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(centre.adjusted(0, 0, -1, -1));

    const QRect here = monitorAt(pointer_);
    const QColor colour = picture_.pixelColor(inPicture);
    const QString caption = QStringLiteral("%1, %2  %3")
                                .arg(pointer_.x() - here.left())
                                .arg(pointer_.y() - here.top())
                                .arg(colour.name(QColor::HexRgb).toUpper());
    painter.setPen(kPanelText);
    painter.drawText(QRect(zoomed.left(), zoomed.bottom() + 1, side, metrics.height() + kPanelPadding),
                     Qt::AlignCenter, caption);
    painter.restore();
}

} // namespace quillane
