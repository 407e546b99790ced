// Input of the measuring overlay: the pointer, the wheel and the keys.
#include "measure_overlay.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace quillane {

// A left press that the legend does not take as a tool choice moves the pointer to the press and,
// unless measuresUnderPointer() holds, starts a new measurement there with the current tool and
// begins a drag.
void MeasureOverlay::mousePressEvent(QMouseEvent* event)
{
    pointerArrived();
    // Only the left button measures; other buttons still count as the pointer arriving.
    if (event->button() != Qt::LeftButton) return;
    if (chooseToolInLegend(event->globalPosition().toPoint())) return;
    pointerMoved(event->globalPosition().toPoint(), false);
    if (measuresUnderPointer()) return;
    // Taken before the change and handed to repaintSince afterwards, so the repaint covers what
    // the new measurement altered.
    const Drawn before = drawn();
    current_ = startAt(tool_, pointer_);
    dragging_ = true;
    refreshLive();
    repaintSince(before);
}

void MeasureOverlay::mouseMoveEvent(QMouseEvent* event)
{
    pointerArrived();
    // Shift during a move is passed on as it stands; the Shift key's press and release below pass
    // it without waiting for a move.
    pointerMoved(event->globalPosition().toPoint(), event->modifiers().testFlag(Qt::ShiftModifier));
}

void MeasureOverlay::mouseReleaseEvent(QMouseEvent* event)
{
    pointerArrived();
    if (event->button() != Qt::LeftButton) return;
    // A release whose press the legend took is swallowed, and std::exchange clears the flag in the
    // same step so that the next release counts again.
    if (std::exchange(legendClicked_, false)) return;
    pointerMoved(event->globalPosition().toPoint(), event->modifiers().testFlag(Qt::ShiftModifier));
    // Past the cap a click changes nothing but the legend's message.
    if (measuresUnderPointer()) {
        if (current_) pinCurrent();
    } else if (dragging_ && current_) {
        finishDrag();
    }
    // Cleared on every left release, also when neither branch ran.
    dragging_ = false;
}

void MeasureOverlay::finishDrag()
{
    // Needs current_ to hold a measurement, as it is dereferenced below.
    dragging_ = false;
    // A click without travel draws no line; a box of one pixel is still a box.
    if (current_->tool != MeasureTool::Line || !(current_->a == current_->b)) pinCurrent();
    // Taken after pinning, so the repaint covers the live measurement's removal.
    const Drawn before = drawn();
    current_.reset();
    refreshLive();
    repaintSince(before);
}

void MeasureOverlay::wheelEvent(QWheelEvent* event)
{
    // Touchpads and smooth-scrolling mice send a notch of 120 in parts: they add up.
    const QPoint angle = event->angleDelta();
    // The vertical wheel wins; a sideways wheel counts only when the vertical part is 0.
    wheelDelta_ += angle.y() != 0 ? angle.y() : angle.x();
    const std::int64_t notches = wheelDelta_ / 120;
    event->accept();
    if (notches == 0) return;
    // The rest is kept for later parts: 250 gives 2 notches and keeps 10, and -130 gives -1 and
    // keeps -10, as the division truncates toward zero.
    wheelDelta_ -= notches * 120;
    const Drawn before = drawn();
    // The sum is taken in 64 bits, so a huge notch count cannot overflow before the clamp to 0 to
    // kLargestGapTolerance.
    gapTolerance_ = static_cast<int>(std::clamp<std::int64_t>(gapTolerance_ + notches, 0, kLargestGapTolerance));
    // The Gaps tool measures again at once with the new tolerance.
    if (tool_ == MeasureTool::Gaps) measureGaps();
    refreshLive();
    repaintSince(before);
}

void MeasureOverlay::keyPressEvent(QKeyEvent* event)
{
    if (waitsForPointer(*event)) return;
    // Without the keypad flag, keypad keys compare like their main-keyboard twins.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    // Modifiers are compared exactly, so Ctrl+Shift+C passes this test and reaches the one below.
    if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_C) {
        copyToClipboard();
        return;
    }
    if (modifiers == Qt::ControlModifier && event->key() == Qt::Key_S) {
        savePicture();
        return;
    }
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_C) {
        copyText(pinnedTextToCopy());
        return;
    }
    // With Shift the arrow keys move 20 pixels instead of 1.
    const int step = shift ? 20 : 1;
    QPoint move;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_1:
        setTool(MeasureTool::Line);
        return;
    case Qt::Key_2:
        setTool(MeasureTool::Box);
        return;
    case Qt::Key_3:
        setTool(MeasureTool::Gaps);
        return;
    case Qt::Key_4:
        setTool(MeasureTool::Window);
        return;
    case Qt::Key_F3:
        stepUnit(shift ? -1 : 1);
        return;
    case Qt::Key_C:
        // Only a bare C copies the colour; with other modifiers the key is still taken.
        if (!modifiers) copyText(colourToCopy());
        return;
    case Qt::Key_Backspace:
        removeLastPinned();
        setNotice({});
        return;
    case Qt::Key_Delete:
        if (selected_) removePinned(*selected_);
        setNotice({});
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        selectNext(event->key() == Qt::Key_Tab && !shift);
        return;
    case Qt::Key_Space:
        // Auto-repeat is ignored, so holding the key marks only once.
        if (!event->isAutoRepeat()) markWithKeyboard();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat()) pinWithKeyboard();
        return;
    case Qt::Key_H:
        setGapArms(GapArms::Horizontal);
        return;
    case Qt::Key_V:
        setGapArms(GapArms::Vertical);
        return;
    case Qt::Key_G:
        setGapArms(GapArms::Both);
        return;
    case Qt::Key_L:
        if (!modifiers) foldLegend(!legendFolded_);
        return;
    case Qt::Key_Shift:
        // Holding Shift mid-drag straightens the line at once, without waiting for a move.
        pointerMoved(pointer_, true);
        return;
    case Qt::Key_Left:
        move = {-step, 0};
        break;
    case Qt::Key_Right:
        move = {step, 0};
        break;
    case Qt::Key_Up:
        move = {0, -step};
        break;
    case Qt::Key_Down:
        move = {0, step};
        break;
    default:
        // Unhandled keys go on to QWidget.
        QWidget::keyPressEvent(event);
        return;
    }
    // The pointer follows, so that the next press lands on the pixel the keys chose.
    pointerMoved(pointer_ + move, false);
    // The system pointer is put on pointer_ after pointerMoved has set it.
    QCursor::setPos(pointer_);
}

void MeasureOverlay::keyReleaseEvent(QKeyEvent* event)
{
    // Releasing Shift redoes the pointer in place, no longer straightened.
    if (event->key() == Qt::Key_Shift) pointerMoved(pointer_, false);
    QWidget::keyReleaseEvent(event);
}

void MeasureOverlay::closeEvent(QCloseEvent* event)
{
    releaseKeyboard();
    // When the overlay runs alone, the program ends on this signal.
    emit closed();
    event->accept();
}

} // namespace quillane
