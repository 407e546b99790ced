#include "ruler_window.h"

#include "ruler/window_geometry.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cstdint>

namespace quillane {

// ---- Pointer -----------------------------------------------------------------------------

TForm1::DragKind TForm1::dragKindAt(int X, int Y) const
{
    const bool horizontal = Orientation == roHorizontal;
    const int c = horizontal ? X : Y;
    const int length = horizontal ? Width() : Height();
    const int zone = gripZone();
    if (c < zone) return DragKind::SizeStart;
    if (c > length - zone) return DragKind::SizeEnd;
    return DragKind::Move;
}

void TForm1::FormMouseMove(Qt::MouseButtons buttons, int X, int Y)
{
    PointerX = X;
    PointerY = Y;
    const bool horizontal = Orientation == roHorizontal;
    const bool inZone = dragKindAt(X, Y) != DragKind::Move;
    if (inZone) {
        setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    } else {
        unsetCursor();
        const int line = markerLine();
        if (horizontal) Marker->setGeometry(X, -1, line, Height() + 2);
        else Marker->setGeometry(-1, Y, Width() + 2, line);
    }
    Shape1->move(X - Shape1->width() / 2, Y - Shape1->height() / 2);
    if (buttons & Qt::LeftButton) beginDrag(mapToGlobal(QPoint(X, Y)), dragKindAt(X, Y));
    PaintReadout();
}

void TForm1::beginDrag(const QPoint& global, DragKind kindHere)
{
    // What the drag does is decided where the button went down: a large first step must not
    // turn a stretch into a move.
    if (!leftPressed_) {
        pressGlobal_ = global;
        pressGeometry_ = geometry();
        pressKind_ = kindHere;
    }
    // The program drags the window itself rather than handing it to the window system's move
    // loop: that loop takes its start point from where the pointer was last seen inside the
    // window, so the travel between the press and the first move would be lost whenever the
    // window's start edge moves.
    drag_ = pressKind_;
    followDrag(global);
}

void TForm1::followDrag(const QPoint& global)
{
    const QPoint d = global - pressGlobal_;
    const QRect g = pressGeometry_;
    const bool horizontal = Orientation == roHorizontal;
    switch (drag_) {
    case DragKind::None:
        return;
    case DragKind::Move:
        moveKeepingSize(g.x() + d.x(), g.y() + d.y());
        return;
    case DragKind::SizeStart: {
        // The far edge stays put, and at least one pixel is left.
        const int along = std::min(horizontal ? d.x() : d.y(), (horizontal ? g.width() : g.height()) - 1);
        const QRect to = horizontal ? QRect(WindowPlace(g.x() + along), g.y(), WindowSize(g.width() - along), g.height())
                                    : QRect(g.x(), WindowPlace(g.y() + along), g.width(), WindowSize(g.height() - along));
        followPointer(global, to.topLeft());
        setGeometry(to);
        PaintReadout();
        return;
    }
    case DragKind::SizeEnd:
        followPointer(global, g.topLeft());
        if (horizontal) resize(WindowSize(g.width() + d.x()), g.height());
        else resize(g.width(), WindowSize(g.height() + d.y()));
        PaintReadout();
        return;
    }
}

void TForm1::followPointer(const QPoint& global, const QPoint& windowPlace)
{
    // A stretch reads out as it goes, from the window the ruler asked for: the window system
    // may tell of the new place later than of the new size.
    PointerX = global.x() - windowPlace.x();
    PointerY = global.y() - windowPlace.y();
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = true;
        pressGlobal_ = event->globalPosition().toPoint();
        pressGeometry_ = geometry();
        const QPoint p = event->position().toPoint();
        pressKind_ = dragKindAt(p.x(), p.y());
    }
    QWidget::mousePressEvent(event);
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ != DragKind::None && (event->buttons() & Qt::LeftButton)) {
        followDrag(event->globalPosition().toPoint());
        return;
    }
    drag_ = DragKind::None;
    const QPoint p = event->position().toPoint();
    FormMouseMove(event->buttons(), p.x(), p.y());
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = false;
        if (drag_ != DragKind::None) {
            drag_ = DragKind::None;
            PaintReadout();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) FormDblClick();
}

void TForm1::wheelEvent(QWheelEvent* event)
{
    // One command per notch of 120, however the notches arrive. Qt turns the wheel sideways
    // while Alt is held; the shift keys play no part here, so either direction counts.
    const QPoint angle = event->angleDelta();
    wheelDelta_ += angle.y() != 0 ? angle.y() : angle.x();
    const std::int64_t notches = wheelDelta_ / 120;
    wheelDelta_ -= notches * 120;
    // The units go round: a huge turn takes the steps a whole number of rounds less would.
    for (std::int64_t step = notches % kUnitCount; step > 0; --step) FormMouseWheelUp();
    for (std::int64_t step = notches % kUnitCount; step < 0; ++step) FormMouseWheelDown();
    event->accept();
}

void TForm1::FormMouseWheelUp() { SetUnits(Units + 1); }
void TForm1::FormMouseWheelDown() { SetUnits(Units - 1); }

void TForm1::FormDblClick()
{
    TrimPhase = !TrimPhase;
    if (Orientation == roHorizontal) {
        if (TrimPhase) {
            SetLeft(Left() + PointerX);
            SetWidth(Width() - PointerX);
        } else {
            SetWidth(PointerX);
        }
    } else {
        if (TrimPhase) {
            SetTop(Top() + PointerY);
            SetHeight(Height() - PointerY);
        } else {
            SetHeight(PointerY);
        }
    }
}

} // namespace quillane
