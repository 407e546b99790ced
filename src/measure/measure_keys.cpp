// The measuring overlay without a mouse: points marked with Space, pins chosen with Tab, and
// the gaps' arms chosen with H, V and G.
#include "measure_overlay.h"

#include <QKeyEvent>

namespace quillane {

// Tab belongs to the pins here, not to moving the focus.
bool MeasureOverlay::focusNextPrevChild(bool)
{
    return false;
}

void MeasureOverlay::select(std::optional<std::size_t> index)
{
    if (index && *index >= pinned_.size()) index.reset();
    if (index == selected_) return;
    const std::optional<std::size_t> before = selected_;
    QRegion changed;
    if (selected_) changed += pinnedDrawings_[*selected_].area;
    if (index) changed += pinnedDrawings_[*index].area;
    selected_ = index;
    // Its colour is in the tiles: they are drawn again, the old choice and the new together.
    redrawPinned(changed);
    if (selected_) {
        updateHover();
    } else if (hover_ && before && hover_->index == *before) {
        // Its distances go with the choice, until the pointer moves onto a pin.
        update(hover_->area.translated(-geometry().topLeft()));
        hover_.reset();
    }
}

void MeasureOverlay::selectNext(bool forward)
{
    if (pinned_.empty()) return;
    const std::size_t count = pinned_.size();
    if (!selected_) select(forward ? 0 : count - 1);
    else select(forward ? (*selected_ + 1) % count : (*selected_ + count - 1) % count);
}

// Under XWayland the pointer's place is known only once it moves over the overlay. Until then the
// keys that measure, move or copy at it do nothing: they would act at a place the user never saw.
bool MeasureOverlay::waitsForPointer(const QKeyEvent& event) const
{
    if (pointerKnown_) return false;
    switch (event.key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    case Qt::Key_C:
        return !event.modifiers().testFlag(Qt::ShiftModifier);
    default:
        return false;
    }
}

// Space is the button: the first press marks a line's or a box's first point at the pointer, the
// arrows then move its second end, and the next press marks that end as a release would.
void MeasureOverlay::markWithKeyboard()
{
    if (dragging_ || (tool_ != MeasureTool::Line && tool_ != MeasureTool::Box)) {
        pinWithKeyboard();
        return;
    }
    const Drawn before = drawn();
    current_ = startAt(tool_, pointer_);
    dragging_ = true;
    refreshLive();
    repaintSince(before);
}

// Enter ends a measurement under way, or pins what the pointer measures where nothing needs
// dragging (the gaps around it).
void MeasureOverlay::pinWithKeyboard()
{
    if (dragging_ && current_) finishDrag();
    else if (current_ && !dragging_) pinCurrent();
}

void MeasureOverlay::setGapArms(GapArms arms)
{
    if (arms == gapArms_) return;
    const Drawn before = drawn();
    gapArms_ = arms;
    // The legend says which arms are shown: its words are made again.
    legend_ = {};
    if (tool_ == MeasureTool::Gaps) measureGaps();
    refreshLive();
    repaintSince(before, QRegion(before.legend).united(legendBox()));
}

} // namespace quillane
