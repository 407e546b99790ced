// The ruler's keyboard commands.
#include "ruler_window.h"

#include "core/work_area_places.h"
#include "options/options_dialog.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace quillane {

// Ctrl+N passes only on a fresh press: not on an auto-repeat, not while a Ctrl held since focus
// arrived is still down, and not when the press carries the same timestamp as the last N release,
// which this code treats as a repeat.
void TForm1::keyPressEvent(QKeyEvent* event)
{
    // A drag sizes the window from where the button went down; a key that moved, turned or
    // resized it meanwhile would be undone or mixed into the drag (a ruler as thick as it is long).
    if (leftPressed_ || drag_ != DragKind::None) return;
    // A held Ctrl+N starts one ruler, not one per repeat.
    if (event->key() == Qt::Key_N && (event->modifiers() & Qt::ControlModifier)
        && (event->isAutoRepeat() || ctrlHeldSinceFocus_ || lastNRelease_ == event->timestamp()))
        return;
    FormKeyDown(event->key(), event->modifiers());
}

// Keeps the two records that keyPressEvent checks before it lets Ctrl+N through.
void TForm1::keyReleaseEvent(QKeyEvent* event)
{
    // Releasing Ctrl ends the block set at focus, so the next press of Ctrl makes Ctrl+N live
    // again.
    if (event->key() == Qt::Key_Control) ctrlHeldSinceFocus_ = false;
    if (event->key() == Qt::Key_N) lastNRelease_ = event->timestamp();
    QWidget::keyReleaseEvent(event);
}

// A Ctrl already down when focus arrives blocks Ctrl+N until that Ctrl is released.
void TForm1::focusInEvent(QFocusEvent* event)
{
    // The keyboard as it is now, not as the last event said.
    ctrlHeldSinceFocus_ = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    QWidget::focusInEvent(event);
}

// Shift wins over the other modifiers: Shift+Ctrl+Left moves 20 pixels. Ctrl with Alt still takes
// the Ctrl branch, and Alt alone does nothing.
void TForm1::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Docking and centring work in the work area of the ruler's monitor.
    measureMonitor();
    // Read after measureMonitor, so ScreenWidth, used by Home, is this monitor's.
    const QRect area = RulerMonitor().workArea;
    const bool shiftHeld = shift.testFlag(Qt::ShiftModifier);
    const bool ctrlHeld = shift.testFlag(Qt::ControlModifier);
    const bool altHeld = shift.testFlag(Qt::AltModifier);

    if (!shiftHeld && !ctrlHeld && !altHeld) {
        switch (key) {
        case Qt::Key_Escape:
            FormClose(ExitCloseAction);
            break;
        case Qt::Key_F1:
            Help1Click();
            break;
        case Qt::Key_F2:
            SetOrientation(Orientation == roHorizontal ? roVertical : roHorizontal);
            break;
        case Qt::Key_F3:
            SetUnits(Units + 1);
            break;
        case Qt::Key_F4:
            SetSkeleton(!Skeleton);
            break;
        case Qt::Key_F5:
            ToggleStayOnTop();
            break;
        case Qt::Key_F6:
            // moveKeepingSize reads this flag, so every SetLeft and SetTop below snaps from the
            // next key on.
            ScreenSnap = !ScreenSnap;
            break;
        case Qt::Key_M:
            MeasureOnScreen();
            break;
        case Qt::Key_Left:
            SetLeft(Left() - 1);
            break;
        case Qt::Key_Right:
            SetLeft(Left() + 1);
            break;
        case Qt::Key_Up:
            SetTop(Top() - 1);
            break;
        case Qt::Key_Down:
            SetTop(Top() + 1);
            break;
        // The width is set before the left is centred, because CentredPlace reads Width(). On a
        // 1920-pixel monitor the ruler is 960 long.
        case Qt::Key_Home:
            SetOrientation(roHorizontal);
            SetTop(CentredPlace(area.top(), area.height(), Height()));
            SetWidth(ScreenWidth / 2);
            SetLeft(CentredPlace(area.left(), area.width(), Width()));
            break;
        case Qt::Key_PageUp:
            // From 255 the steps of 10 end exactly at 35. From 40, one step still gives 30.
            if (AlphaBlendValue() > 35) SetAlphaBlendValue(static_cast<std::uint8_t>(AlphaBlendValue() - 10));
            break;
        case Qt::Key_PageDown:
            // The cap keeps the last step inside a byte: 250 becomes 255, not 260.
            if (AlphaBlendValue() < 255)
                SetAlphaBlendValue(static_cast<std::uint8_t>(std::min(AlphaBlendValue() + 10, 255)));
            break;
        default:
            break;
        }
    } else if (shiftHeld) {
        switch (key) {
        case Qt::Key_Left:
            SetLeft(Left() - 20);
            break;
        case Qt::Key_Right:
            SetLeft(Left() + 20);
            break;
        case Qt::Key_Up:
            SetTop(Top() - 20);
            break;
        case Qt::Key_Down:
            SetTop(Top() + 20);
            break;
        default:
            break;
        }
    } else if (ctrlHeld) {
        // To the work area's own edges: a top bar or a side dock moves the far ones too.
        switch (key) {
        // The orientation is set first, so the height and width that follow belong to the turned
        // ruler.
        case Qt::Key_Left:
            SetOrientation(roVertical);
            SetTop(area.top());
            SetLeft(area.left());
            SetHeight(area.height());
            break;
        case Qt::Key_Right:
            SetOrientation(roVertical);
            SetTop(area.top());
            // Width() is read after the turn, so it is the vertical ruler's thickness. The ruler
            // then sits flush against the far edge.
            SetLeft(FarEdgePlace(area.left(), area.width(), Width()));
            SetHeight(area.height());
            break;
        case Qt::Key_Up:
            SetOrientation(roHorizontal);
            SetTop(area.top());
            SetLeft(area.left());
            SetWidth(area.width());
            break;
        case Qt::Key_Down:
            SetOrientation(roHorizontal);
            // Height() here is likewise the horizontal ruler's thickness after the turn.
            SetTop(FarEdgePlace(area.top(), area.height(), Height()));
            SetLeft(area.left());
            SetWidth(area.width());
            break;
        case Qt::Key_Home:
            SetOrientation(roHorizontal);
            SetTop(CentredPlace(area.top(), area.height(), Height()));
            // The length is the monitor's whole width, not the work area's, and the ruler is
            // centred within the work area.
            SetWidth(ScreenWidth);
            SetLeft(CentredPlace(area.left(), area.width(), Width()));
            break;
        case Qt::Key_PageUp:
            // Ctrl+PageUp jumps straight to the floor that PageUp steps down to, and Ctrl+PageDown
            // jumps to fully opaque.
            SetAlphaBlendValue(35);
            break;
        case Qt::Key_PageDown:
            SetAlphaBlendValue(255);
            break;
        case Qt::Key_N:
            // This ruler turns even when no second ruler starts.
            StartSecondRuler();
            break;
        case Qt::Key_D:
            if (PagesDlg) PagesDlg->SpeedButton5Click();
            break;
        default:
            break;
        }
    }
}

} // namespace quillane
