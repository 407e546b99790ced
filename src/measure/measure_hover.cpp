// The measuring overlay's distances between pins: the pointer resting on a pinned measurement
// shows how far its nearest pinned neighbours lie on each side.
#include "measure_overlay.h"

#include "platform/translation.h"

#include <QPainter>

#include <algorithm>

namespace quillane {
namespace {

// Apart from the pins' pink and the live cyan.
const QColor kDistanceColour(255, 210, 0);
const QColor kDistanceShadow(0, 0, 0, 160);

DistanceWords TranslatedDistanceWords()
{
    DistanceWords words;
    words.nearest = _("nearest pins").toStdString();
    words.left = _("left").toStdString();
    words.right = _("right").toStdString();
    words.above = _("above").toStdString();
    words.below = _("below").toStdString();
    words.none = _("none").toStdString();
    return words;
}

bool Near(std::int64_t value, std::int64_t low, std::int64_t high, int slop)
{
    return value >= low - slop && value <= high + slop;
}

// Within `slop` pixels of the segment between the centres of a and b.
bool NearSegment(QPoint p, PixelPoint a, PixelPoint b, int slop)
{
    if (!Near(p.x(), std::min(a.x, b.x), std::max(a.x, b.x), slop) ||
        !Near(p.y(), std::min(a.y, b.y), std::max(a.y, b.y), slop))
        return false;
    const double dx = double(b.x) - a.x;
    const double dy = double(b.y) - a.y;
    const double px = double(p.x()) - a.x;
    const double py = double(p.y()) - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    const double t = lengthSquared > 0.0 ? std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0) : 0.0;
    const double ox = px - t * dx;
    const double oy = py - t * dy;
    return ox * ox + oy * oy <= double(slop) * slop;
}

// On its lines, not anywhere inside them: a large pinned box must not stand in the way of
// measuring within it.
bool OnMeasurement(QPoint p, const Measurement& m, int slop)
{
    switch (m.tool) {
    case MeasureTool::Line:
        return NearSegment(p, m.a, m.b, slop);
    case MeasureTool::Box:
    case MeasureTool::Window: {
        const PixelBox box = BoundsOf(m);
        if (!Near(p.x(), box.left, box.right, slop) || !Near(p.y(), box.top, box.bottom, slop)) return false;
        return !Near(p.x(), box.left + slop + 1, box.right - slop - 1, 0) ||
               !Near(p.y(), box.top + slop + 1, box.bottom - slop - 1, 0);
    }
    case MeasureTool::Gaps:
        return (Near(p.y(), m.pointer.y, m.pointer.y, slop) && Near(p.x(), m.a.x, m.b.x, slop)) ||
               (Near(p.x(), m.pointer.x, m.pointer.x, slop) && Near(p.y(), m.a.y, m.b.y, slop));
    }
    return false;
}

} // namespace

std::optional<std::size_t> MeasureOverlay::pinnedAt(QPoint onScreen) const
{
    // As wide as the panels' padding, so it grows with the monitor's text.
    const int slop = std::max(3, screens_[screenAt(onScreen)].look.padding * 2 / 3);
    for (std::size_t i = pinned_.size(); i-- > 0;)
        if (pinnedDrawings_[i].label.contains(onScreen) || OnMeasurement(onScreen, pinned_[i], slop)) return i;
    return std::nullopt;
}

void MeasureOverlay::updateHover(bool again)
{
    // Only a move starts a hover: a pin just made under a still pointer copies as itself.
    std::optional<std::size_t> at;
    if (again) {
        if (hover_ && hover_->index < pinned_.size()) at = hover_->index;
    } else if (!dragging_ && pointerKnown_ && pinnedDrawings_.size() == pinned_.size()) {
        at = pinnedAt(pointer_);
    }
    // The selected pin shows its distances wherever the pointer is: the keyboard alone reaches
    // them too.
    if (!again && selected_ && !dragging_ && *selected_ < pinned_.size()) at = selected_;
    const bool same = at ? hover_ && hover_->index == *at : !hover_;
    if (same && !again) return;
    QRegion changed = hover_ ? hover_->area : QRegion();
    if (at) hover_ = hoverOf(*at);
    else hover_.reset();
    if (hover_) changed += hover_->area;
    update(changed.translated(-geometry().topLeft()));
}

MeasureOverlay::Hover MeasureOverlay::hoverOf(std::size_t index) const
{
    Hover hover;
    hover.index = index;
    std::vector<PixelBox> boxes;
    boxes.reserve(pinned_.size());
    for (const Measurement& m : pinned_) boxes.push_back(BoundsOf(m));
    hover.distances = NearestNeighbours(boxes, index);

    const Measurement& of = pinned_[index];
    // The distances drawn so far, lines and labels.
    Obstacles marks;
    Obstacles panels;
    panels.add(ToRect(legendBox()));
    const auto mark = [&](const std::optional<Neighbour>& n, bool vertical) {
        if (!n) return;
        DistanceMark mark;
        const PixelBox& other = boxes[n->index];
        const int low = std::min(n->from, n->to);
        const int high = std::max(n->from, n->to);
        // The neighbour's edge that faces the hovered one, and its end nearest the line.
        const bool after = n->from > (vertical ? boxes[index].bottom : boxes[index].right);
        const int edge = vertical ? (after ? other.top : other.bottom) : (after ? other.left : other.right);
        const int acrossLow = vertical ? other.left : other.top;
        const int acrossHigh = vertical ? other.right : other.bottom;
        const int nearEnd = std::clamp(n->at, acrossLow, acrossHigh);
        if (vertical) {
            mark.line = QLine(n->at, low, n->at, high);
            if (nearEnd != n->at) mark.extension = QLine(nearEnd, edge, n->at, edge);
        } else {
            mark.line = QLine(low, n->at, high, n->at);
            if (nearEnd != n->at) mark.extension = QLine(edge, nearEnd, edge, n->at);
        }
        mark.drawn = GapMarkOf(*n, vertical);
        mark.text = QString::fromStdString(GapText(of, n->gap, vertical, words_));
        const QPoint middle = mark.line.center();
        const std::size_t screen = screenAt(middle);
        const TextLook& look = screens_[screen].look;
        const QSize size = look.panelFor(mark.text);
        // Beside its line's middle, clear of the pins, of the other distances and of their lines.
        marks.add(Stroke{mark.line.x1(), mark.line.y1(), mark.line.x2(), mark.line.y2(), 5});
        mark.label = ToQRect(PlaceLabelClear(middle.x(), middle.y(), size.width(), size.height(), ToRect(boundsOf(screen)),
                                             look.padding, {&panels, &pinnedObstacles_, &marks})
                                 .place);
        marks.add(ToRect(mark.label));
        // Generous for the ticks and the shadow stroke.
        hover.area += QRect(mark.line.p1(), mark.line.p2()).normalized().adjusted(-6, -6, 6, 6);
        if (!mark.extension.isNull())
            hover.area += QRect(mark.extension.p1(), mark.extension.p2()).normalized().adjusted(-3, -3, 3, 3);
        hover.area += mark.label;
        hover.marks.push_back(mark);
    };
    mark(hover.distances.left, false);
    mark(hover.distances.right, false);
    mark(hover.distances.above, true);
    mark(hover.distances.below, true);
    // Which one is hovered shows on its label: an outline of the whole measurement would be
    // drawn again across the screen for a long line or gaps at every pin the pointer crosses.
    const QRect label = pinnedDrawings_[index].label.adjusted(-2, -2, 2, 2);
    hover.area += QRegion(label).subtracted(label.adjusted(2, 2, -2, -2));
    return hover;
}

QString MeasureOverlay::hoveredText() const
{
    const Measurement& m = pinned_[hover_->index];
    return QString::fromStdString(MeasurementText(m, words_) + "; " +
                                  DistancesText(m, hover_->distances, words_, TranslatedDistanceWords()));
}

void MeasureOverlay::paintHover(QPainter& painter) const
{
    painter.save();
    // Four fills: a stroked outline takes the stroker's slow way through a clip of many rectangles.
    const QRect ring = pinnedDrawings_[hover_->index].label.adjusted(-2, -2, 2, 2);
    for (const QRect& side : {QRect(ring.left(), ring.top(), ring.width(), 1), QRect(ring.left(), ring.bottom(), ring.width(), 1),
                              QRect(ring.left(), ring.top(), 1, ring.height()), QRect(ring.right(), ring.top(), 1, ring.height())})
        painter.fillRect(side, kDistanceColour);
    const QPen dashed(kDistanceColour, 1, Qt::DashLine);
    for (const DistanceMark& mark : hover_->marks) {
        // From the first gap pixel's outer edge to the last one's, ticks across both ends; boxes
        // that touch get one tick on their shared edge.
        const GapMark& g = mark.drawn;
        const auto at = [&](double along) { return g.vertical ? QPointF(g.across, along) : QPointF(along, g.across); };
        const QPointF tick = g.vertical ? QPointF(4, 0) : QPointF(0, 4);
        for (const QPen& pen : {QPen(kDistanceShadow, 3), QPen(kDistanceColour, 1)}) {
            painter.setPen(pen);
            if (g.line) painter.drawLine(at(g.start), at(g.end));
            painter.drawLine(at(g.start) - tick, at(g.start) + tick);
            if (g.line) painter.drawLine(at(g.end) - tick, at(g.end) + tick);
        }
        if (!mark.extension.isNull()) {
            painter.setPen(dashed);
            painter.drawLine(QPointF(mark.extension.p1()) + QPointF(0.5, 0.5), QPointF(mark.extension.p2()) + QPointF(0.5, 0.5));
        }
        const std::size_t screen = screenAt(mark.label.center());
        const TextLook& look = screens_[screen].look;
        painter.fillRect(mark.label, kPanelColour);
        painter.setPen(kDistanceColour);
        painter.setFont(look.font);
        painter.drawText(mark.label, Qt::AlignCenter, mark.text);
    }
    painter.restore();
}

} // namespace quillane
