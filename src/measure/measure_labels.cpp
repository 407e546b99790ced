// Where the measuring overlay's labels go: clear of one another, of the lines drawn, of the loupe
// and of the legend, wherever there is room.
#include "measure_overlay.h"

#include "measure/window_outline.h"
#include "platform/translation.h"

#include <QPainter>

#include <algorithm>

namespace quillane {
namespace {

// Beyond this many pins the screen has no room left to keep labels clear: earlier labels stay
// where they are as pins come and go, and each pin costs one label's layout.
constexpr std::size_t kPinsLaidAgain = 100;

// Generous for the wide shadow stroke, the ends' circles and their smoothed edges.
constexpr int kStroke = 6;

Rect Spanned(PixelPoint a, PixelPoint b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

QRegion AreaOf(const Measurement& m)
{
    QRegion area;
    switch (m.tool) {
    case MeasureTool::Line:
    case MeasureTool::Box:
        area = QRect(QPoint(std::min(m.a.x, m.b.x), std::min(m.a.y, m.b.y)),
                     QPoint(std::max(m.a.x, m.b.x), std::max(m.a.y, m.b.y)))
                   .adjusted(-kStroke, -kStroke, kStroke, kStroke);
        break;
    case MeasureTool::Window:
        area = WindowOutlineArea(m, kStroke);
        break;
    case MeasureTool::Gaps:
        if (m.arms != GapArms::Vertical)
            area += QRect(QPoint(m.a.x, m.pointer.y), QPoint(m.b.x, m.pointer.y)).adjusted(-kStroke, -kStroke, kStroke, kStroke);
        if (m.arms != GapArms::Horizontal)
            area += QRect(QPoint(m.pointer.x, m.a.y), QPoint(m.pointer.x, m.b.y)).adjusted(-kStroke, -kStroke, kStroke, kStroke);
        break;
    }
    return area;
}

} // namespace

Obstacles StrokesOf(const Measurement& m)
{
    Obstacles strokes;
    switch (m.tool) {
    case MeasureTool::Line:
        strokes.add(Stroke{m.a.x, m.a.y, m.b.x, m.b.y, 4}); // the ends' circles
        break;
    case MeasureTool::Box:
        strokes.addOutline(Spanned(m.a, m.b), 1);
        break;
    case MeasureTool::Window:
        strokes.addOutline(Spanned(m.a, m.b), 1);
        if (Spanned(m.insideA, m.insideB) != Spanned(m.a, m.b)) strokes.addOutline(Spanned(m.insideA, m.insideB), 1);
        break;
    case MeasureTool::Gaps:
        if (m.arms != GapArms::Vertical) strokes.add(Stroke{m.a.x, m.pointer.y, m.b.x, m.pointer.y, 5}); // the ticks
        if (m.arms != GapArms::Horizontal) strokes.add(Stroke{m.pointer.x, m.a.y, m.pointer.x, m.b.y, 5});
        break;
    }
    return strokes;
}

MeasureOverlay::Drawing MeasureOverlay::drawingOf(const Measurement& m) const
{
    Drawing drawing;
    drawing.text = QString::fromStdString(MeasurementValuesText(m, words_));
    // A label lives on the monitor of the point it hangs by, or the nearest one left.
    drawing.screen = screenAt(LabelAnchor(m));
    drawing.strokes = StrokesOf(m);
    drawing.lines = AreaOf(m);
    drawing.area = drawing.lines;
    return drawing;
}

Obstacles MeasureOverlay::panelsInTheWay() const
{
    Obstacles panels;
    panels.add(ToRect(loupeBox().adjusted(-1, -1, 1, 1)));
    panels.add(ToRect(legendBox()));
    return panels;
}

LabelWish MeasureOverlay::wishOf(const Measurement& m, const Drawing& drawing, std::vector<Rect> own) const
{
    const TextLook& look = screens_[drawing.screen].look;
    const QSize size = look.panelFor(drawing.text);
    const QPoint anchor = LabelAnchor(m);
    return {anchor.x(), anchor.y(), size.width(), size.height(), ToRect(boundsOf(drawing.screen)), look.margin,
            std::move(own)};
}

MeasureOverlay::Drawing MeasureOverlay::liveDrawingOf(const Measurement& m) const
{
    Drawing drawing = drawingOf(m);
    if (std::any_of(pinned_.begin(), pinned_.end(), [&m](const Measurement& pin) { return SameReading(pin, m); }))
        return drawing;
    Obstacles panels = panelsInTheWay();
    if (hover_)
        for (const DistanceMark& mark : hover_->marks) panels.add(ToRect(mark.label));
    const LabelWish wish = wishOf(m, drawing, {});
    // Only the pins' layout as it is and a few panels: a pointer move lays out one label.
    // In a crowd of pins only their labels are kept clear of: their lines leave no room anyway.
    const Obstacles& pins = pinned_.size() > kPinsLaidAgain ? pinnedLabels_ : pinnedObstacles_;
    drawing.label = ToQRect(PlaceLabelClear(wish.anchorX, wish.anchorY, wish.width, wish.height, wish.bounds,
                                            wish.margin, {&panels, &pins, &drawing.strokes})
                                .place);
    drawing.area += drawing.label;
    return drawing;
}

QRegion MeasureOverlay::layOutPinnedAgain(const Obstacles& added, const Obstacles& removed)
{
    const bool crowded = pinned_.size() > kPinsLaidAgain;
    const std::vector<LaidLabel> laid = LayOutLabelsAgain(pinnedWishes_, {&pinnedStrokes_}, pinnedLaid_,
                                                          crowded ? Obstacles{} : added, crowded ? Obstacles{} : removed);
    // A label that moves because another came or went is drawn again where it was and where it
    // is; its lines stay.
    QRegion moved;
    pinnedObstacles_ = pinnedStrokes_;
    pinnedLabels_ = {};
    for (std::size_t i = 0; i < laid.size(); ++i) {
        Drawing& drawing = pinnedDrawings_[i];
        const QRect label = ToQRect(laid[i].place);
        if (i >= pinnedLaid_.size() || label != drawing.label) {
            if (i < pinnedLaid_.size()) moved += drawing.label.united(label);
            drawing.label = label;
            drawing.area = drawing.lines.united(label);
        }
        pinnedObstacles_.add(laid[i].place);
        pinnedLabels_.add(laid[i].place);
    }
    pinnedLaid_ = laid;
    return moved;
}

void MeasureOverlay::drawPinnedInto(const QRegion& area)
{
    for (const Part part : {Part::Lines, Part::Label})
        for (std::size_t i = 0; i < pinned_.size(); ++i) {
            const QRegion mine = part == Part::Lines ? pinnedDrawings_[i].lines : QRegion(pinnedDrawings_[i].label);
            if (mine.intersects(area))
                pinnedLayer_.draw(mine.intersected(area), [&](QPainter& painter) { paintPinned(painter, i, part); });
        }
}

void MeasureOverlay::pinCurrent()
{
    if (pinned_.size() >= kMaxPinnedMeasurements) {
        setNotice(_("At most %1 measurements stay pinned; Backspace removes the last.")
                      .arg(static_cast<qulonglong>(kMaxPinnedMeasurements)));
        return;
    }
    // A new pin is what Ctrl+C copies next, not the one chosen before.
    select(std::nullopt);
    pinned_.push_back(*current_);
    freshPin_ = measuresUnderPointer();
    freshPinAt_ = pointer_;
    Drawing drawing = drawingOf(*current_);
    // Clear of the loupe and the legend as they are when it is made, wherever they go later.
    pinnedWishes_.push_back(wishOf(*current_, drawing, panelsInTheWay().panels));
    pinnedStrokes_.append(drawing.strokes);
    const Obstacles added = drawing.strokes;
    pinnedDrawings_.push_back(std::move(drawing));
    // Earlier labels its lines would cross move aside: drawn again from the bare picture where
    // they were and where they are; elsewhere the new pin is drawn over what is there, lines
    // first, so that many pins cost one each.
    const QRegion moved = layOutPinnedAgain(added, {});
    const QRegion tiles = pinnedLayer_.tilesOf(moved);
    const std::size_t index = pinned_.size() - 1;
    const QRegion fresh = pinnedDrawings_[index].area.subtracted(tiles);
    for (const Part part : {Part::Lines, Part::Label})
        pinnedLayer_.draw(fresh, [&](QPainter& painter) { paintPinned(painter, index, part); });
    update(fresh.translated(-geometry().topLeft()));
    if (moved.isEmpty()) updateHover(true);
    else redrawPinned(moved);
    // What the pointer still measures keeps clear of the new label.
    const QRegion live = live_.area;
    refreshLive();
    update(live.united(live_.area).translated(-geometry().topLeft()));
}

void MeasureOverlay::removePinned(std::size_t index)
{
    if (index >= pinned_.size()) return;
    const QRegion area = pinnedDrawings_[index].area;
    Obstacles removed = pinnedDrawings_[index].strokes;
    removed.add(pinnedLaid_[index].place);
    const auto at = [index](auto& list) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(index)); };
    at(pinned_);
    at(pinnedDrawings_);
    at(pinnedWishes_);
    at(pinnedLaid_);
    pinnedStrokes_ = {};
    for (const Drawing& drawing : pinnedDrawings_) pinnedStrokes_.append(drawing.strokes);
    if (selected_ && *selected_ == index) selected_.reset();
    else if (selected_ && *selected_ > index) --*selected_;
    // Its distances go with it; another pin keeps its own, under its new index.
    if (hover_ && hover_->index == index) {
        update(hover_->area.translated(-geometry().topLeft()));
        hover_.reset();
    } else if (hover_ && hover_->index > index) {
        --hover_->index;
    }
    freshPin_ = false;
    // Labels that made room for it may move back.
    redrawPinned(layOutPinnedAgain({}, removed).united(area));
}

void MeasureOverlay::relayOutPinned()
{
    // Texts and monitors changed: every label is laid again, each clear of what it was clear of.
    pinnedStrokes_ = {};
    for (std::size_t i = 0; i < pinned_.size(); ++i) {
        pinnedDrawings_[i] = drawingOf(pinned_[i]);
        pinnedWishes_[i] = wishOf(pinned_[i], pinnedDrawings_[i], std::move(pinnedWishes_[i].own));
        pinnedStrokes_.append(pinnedDrawings_[i].strokes);
    }
    pinnedLaid_.clear();
    layOutPinnedAgain({}, {});
    pinnedLayer_.clear();
    drawPinnedInto(QRect(pictureOrigin_, picture_.size()));
    // The distances shown hang by those labels and read in their unit.
    updateHover(true);
}

} // namespace quillane
