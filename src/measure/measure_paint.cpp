// Painting of the measuring overlay: the frozen picture, the measurements and the loupe.
#include "measure_overlay.h"

#include "measure/window_outline.h"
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
const QColor kSelectedColour(255, 214, 0);
const QColor kShadowColour(0, 0, 0, 160);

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

// A measurement's lines, below every label.
void PaintLines(QPainter& painter, const Measurement& m, const QColor& colour)
{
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
    case MeasureTool::Window:
        PaintWindowOutline(painter, m, colour, kShadowColour);
        break;
    case MeasureTool::Gaps: {
        const double row = m.pointer.y + 0.5;
        const double column = m.pointer.x + 0.5;
        StrokeTwice(painter, colour, [&] {
            if (m.arms != GapArms::Vertical) {
                painter.drawLine(QPointF(m.a.x, row), QPointF(m.b.x + 1.0, row));
                painter.drawLine(QPointF(m.a.x + 0.5, row - 4), QPointF(m.a.x + 0.5, row + 4));
                painter.drawLine(QPointF(m.b.x + 0.5, row - 4), QPointF(m.b.x + 0.5, row + 4));
            }
            if (m.arms != GapArms::Horizontal) {
                painter.drawLine(QPointF(column, m.a.y), QPointF(column, m.b.y + 1.0));
                painter.drawLine(QPointF(column - 4, m.a.y + 0.5), QPointF(column + 4, m.a.y + 0.5));
                painter.drawLine(QPointF(column - 4, m.b.y + 0.5), QPointF(column + 4, m.b.y + 0.5));
            }
        });
        break;
    }
    }
    painter.restore();
}

} // namespace

void MeasureOverlay::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Everything is drawn in screen coordinates, and only where it meets the repaint.
    painter.translate(-geometry().topLeft());
    const QRegion dirty = event->region().translated(geometry().topLeft());
    // The picture with its pins, rectangle by rectangle: a pointer move repaints a few small
    // areas, and one copy through the region they make together would go span by span.
    for (const QRect& r : dirty) pinnedLayer_.paint(painter, r);
    if (!pinnedLayer_.complete()) {
        for (const Part part : {Part::Lines, Part::Label})
            for (std::size_t i = 0; i < pinned_.size(); ++i)
                if (dirty.intersects(pinnedDrawings_[i].area)) paintPinned(painter, i, part);
    }
    if (hover_ && dirty.intersects(hover_->area)) paintHover(painter);
    if (current_ && pointerKnown_ && dirty.intersects(live_.area)) paintMeasurement(painter, *current_, live_, kLiveColour);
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

void MeasureOverlay::paintPinned(QPainter& painter, std::size_t index, Part part) const
{
    const bool selected = selected_ == index;
    paintMeasurement(painter, pinned_[index], pinnedDrawings_[index], selected ? kSelectedColour : kPinnedColour, part);
    // The chosen one's label is framed too: a short line alone is easy to miss.
    if (selected && part != Part::Lines) {
        painter.save();
        painter.setPen(QPen(kSelectedColour, 1));
        painter.drawRect(pinnedDrawings_[index].label.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

void MeasureOverlay::paintMeasurement(QPainter& painter, const Measurement& m, const Drawing& drawing,
                                      const QColor& colour, Part part) const
{
    painter.save();
    if (part != Part::Label) PaintLines(painter, m, colour);
    if (part == Part::Lines) {
        painter.restore();
        return;
    }
    if (drawing.label.isEmpty()) {
        painter.restore();
        return;
    }
    // The label, its text sized for its monitor.
    painter.fillRect(drawing.label, kPanelColour);
    painter.setPen(kPanelText);
    painter.setFont(screens_[drawing.screen].look.font);
    const int padding = screens_[drawing.screen].look.padding;
    painter.drawText(drawing.label.adjusted(padding, padding, -padding, -padding), Qt::AlignLeft | Qt::AlignVCenter,
                     drawing.text);
    painter.restore();
}

QRegion MeasureOverlay::movingParts() const
{
    QRegion parts(loupeBox().adjusted(-1, -1, 1, 1));
    if (current_) parts = parts.united(live_.area);
    if (hover_) parts = parts.united(hover_->area);
    return parts.translated(-geometry().topLeft());
}

QRect MeasureOverlay::loupeAt(QPoint onScreen) const
{
    if (!picture_.rect().contains(onScreen - pictureOrigin_)) return {};
    const std::size_t screen = screenAt(onScreen);
    const TextLook& look = screens_[screen].look;
    // The frame's pixel on each side belongs to the box.
    return PlaceLoupe(onScreen, look.loupeSize() + QSize(2, 2), boundsOf(screen), look.loupeOffset);
}

// Below the magnified picture, across the whole panel: the panel is as wide as the widest caption.
QRect MeasureOverlay::captionBox(const QRect& loupe) const
{
    const TextLook& look = screens_[screenAt(pointer_)].look;
    const QRect inside = loupe.adjusted(1, 1, -1, -1);
    return QRect(inside.left(), inside.top() + look.loupeSide(), inside.width(), inside.height() - look.loupeSide());
}

void MeasureOverlay::paintLoupe(QPainter& painter) const
{
    const QPoint inPicture = pointer_ - pictureOrigin_;
    const QRect box = loupeBox();
    if (box.isEmpty()) return;
    const TextLook& look = screens_[screenAt(pointer_)].look;
    const int side = look.loupeSide();
    const int radius = look.loupeRadius;
    constexpr int zoom = TextLook::kLoupeZoom;
    const QRect inside = box.adjusted(1, 1, -1, -1);
    // The magnified picture is centred above the caption.
    const QRect zoomed(QPoint(inside.left() + (inside.width() - side) / 2, inside.top()), QSize(side, side));

    painter.save();
    painter.fillRect(box, kPanelColour);
    // A light edge: the panel alone vanishes over a dark picture.
    painter.setPen(QPen(QColor(160, 160, 160), 1));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    // Pixels beside the picture's edge show as the panel, not as stretched edge pixels.
    const QRect sample(inPicture - QPoint(radius, radius), QSize(2 * radius + 1, 2 * radius + 1));
    const QRect shown = sample.intersected(picture_.rect());
    const QRect target(zoomed.topLeft() + (shown.topLeft() - sample.topLeft()) * zoom, shown.size() * zoom);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture_, shown);
    // The pixel under the pointer, outlined in both dark and light.
    const QRect centre(zoomed.topLeft() + QPoint(radius, radius) * zoom, QSize(zoom, zoom));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(centre.adjusted(-1, -1, 0, 0));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(centre.adjusted(0, 0, -1, -1));

    const QRect here = screens_[screenAt(pointer_)].rect;
    const QString caption = QStringLiteral("%1, %2  %3")
                                .arg(pointer_.x() - here.left())
                                .arg(pointer_.y() - here.top())
                                .arg(colourToCopy());
    painter.setPen(kPanelText);
    painter.setFont(look.font);
    painter.drawText(captionBox(box), Qt::AlignCenter, caption);
    painter.restore();
}

MeasureOverlay::Layout MeasureOverlay::layout() const
{
    Layout layout;
    layout.loupe = loupeBox();
    if (!layout.loupe.isEmpty()) layout.caption = captionBox(layout.loupe);
    layout.legend = legendBox();
    for (const auto& [tool, entry] : legend().tools) layout.legendTools.emplace_back(tool, entry.translated(layout.legend.topLeft()));
    if (current_) layout.liveLabel = live_.label;
    for (const Drawing& drawing : pinnedDrawings_) layout.pinnedLabels.push_back(drawing.label);
    if (hover_)
        for (const DistanceMark& mark : hover_->marks) layout.distanceLabels.push_back(mark.label);
    return layout;
}

} // namespace quillane
