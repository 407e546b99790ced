#include "ruler_window.h"

#include "platform/qt_canvas.h"
#include "platform/translation.h"
#include "ruler/icons.h"

#include <QBitmap>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace quillane {

// ---- Painting ----------------------------------------------------------------------------

void TForm1::renderFace()
{
    faceStale_ = false;
    const QSize size(std::max(1, Width()), std::max(1, Height()));
    if (face_.size() != size) face_ = QImage(size, QImage::Format_RGB32);
    {
        QPainter painter(&face_);
        QtCanvas canvas(painter, rulerFont());
        PaintFace(canvas, Width(), Height(),
                  FaceStyle{BackgroundColor, BorderColor, TickColor, FontColor, FramePenWidth});
        readoutCell_ = ReadoutCell(canvas, readoutInput());
        ScalePainters[ScalePainterIndex(Units, Orientation)](canvas);
        // The whole face is fresh: nothing of an earlier vertical readout is left to erase.
        ReadoutBoxes_.verticalRect = {};
        quillane::PaintReadout(canvas, readoutInput(), ReadoutBoxes_);
    }
    if (transparentColor_) updateSkeletonMask(face_.rect());
    applyMask();
}

void TForm1::FormPaint()
{
    renderFace();
    update();
}

void TForm1::Repaint()
{
    // A hidden ruler (while settings are applied) is painted once, when it shows again.
    if (!isVisible()) {
        faceStale_ = true;
        return;
    }
    renderFace();
    repaint();
}

ReadoutInput TForm1::readoutInput() const
{
    // The pointer last seen may lie past a ruler shortened since (a stretch by the keys, Esc in
    // the stretch step, a trim): the readout never reads beyond the ruler's own length.
    const int x = Orientation == roHorizontal ? std::clamp(PointerX, 0, Width()) : PointerX;
    const int y = Orientation == roHorizontal ? PointerY : std::clamp(PointerY, 0, Height());
    return ReadoutInput{Units, Orientation, x, y, Width(), Height(), Calibration(), textScale(), CurrentNumberStyle()};
}

AxisCalibration TForm1::Calibration() const
{
    return AxisCalibration{PixelsPerInchX, PixelsPerInchY, PixelsPerPercentX, PixelsPerPercentY};
}

void TForm1::PaintReadout()
{
    if (face_.isNull()) return;
    QRect changed;
    {
        QPainter painter(&face_);
        QtCanvas canvas(painter, rulerFont());
        // The colours the full paint leaves on the canvas.
        canvas.SetBrushColor(BackgroundColor);
        canvas.SetFontColor(FontColor);
        canvas.SetOpaqueText(true);
        quillane::PaintReadout(canvas, readoutInput(), ReadoutBoxes_);
        changed = canvas.touched() & face_.rect();
    }
    // Also carries the marker and square of a pointer move into the mask: one mask per move.
    if (transparentColor_) {
        if (!changed.isEmpty()) updateSkeletonMask(changed);
        applyMask();
    }
    // Across the whole thickness, like the marker's strips: the repaint is then a few rectangles
    // side by side rather than a region cut into bands, each band a copy and a transfer of its own.
    if (changed.isEmpty()) return;
    if (Orientation == roHorizontal) update(changed.left(), 0, changed.width(), face_.height());
    else update(0, changed.top(), face_.width(), changed.height());
}

void TForm1::updateSkeletonMask(const QRect& changed)
{
    const QImage part = face_.copy(changed);
    const QColor key(RedOf(transparentColorValue_), GreenOf(transparentColorValue_), BlueOf(transparentColorValue_));
    // MaskInColor marks every pixel that is not the key colour: those stay visible.
    const QRegion visible = QRegion(QBitmap::fromImage(part.createMaskFromColor(key.rgb(), Qt::MaskInColor)))
                                .translated(changed.topLeft());
    faceMask_ = faceMask_.subtracted(QRegion(changed)).united(visible);
}

void TForm1::applyMask()
{
    if (!transparentColor_) {
        if (!mask().isEmpty()) clearMask();
        return;
    }
    QRegion region = faceMask_.united(Marker->geometry());
    if (Shape1->isVisible()) region = region.united(Shape1->geometry());
    setMask(region);
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Rectangle by rectangle, each its own clip: a pointer move repaints a few small strips far
    // apart, and drawing through the region they make together would go pixel span by span.
    for (const QRect& r : event->region()) {
        painter.setClipRect(r);
        painter.drawImage(r, face_, r);
        Marker->paint(painter, r);
        Shape1->paint(painter, r);
    }
    // The see-through pixels are transparent as well as outside the window's shape: a compositor
    // that draws X windows whole, ignoring their shape (KWin), shows what lies beneath them too.
    if (transparentColor_) {
        const QRegion seeThrough = event->region().subtracted(mask());
        if (!seeThrough.isEmpty()) {
            painter.setClipRegion(seeThrough);
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(seeThrough.boundingRect(), Qt::transparent);
        }
    }
    if (!iconRequested_) {
        iconRequested_ = true;
        // Decoding the icon and handing every size to the window manager would hold up the
        // first paint; the taskbar can wait until the ruler shows.
        QTimer::singleShot(0, this, [this] { setWindowIcon(AppIcon()); });
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    if (!event->spontaneous()) askedSize_ = size();
    // A size from the window system (a drag at the ends) needs the face drawn anew.
    if (face_.size() != size()) renderFace();
}

} // namespace quillane
