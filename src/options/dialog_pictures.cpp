/*
 * Draws the options dialog's pictures with QPainter instead of loading image files. Each public
 * function hands a drawing routine to picture(), together with the side of the square its
 * coordinates are written for. The private helpers share three colours and two shapes, the ruler
 * strip and the turning arrow, so that several pages and buttons show the same motifs.
 * HeaderPicture returns a pixmap of the requested side; the other functions return icons.
 */
#include "dialog_pictures.h"

#include "ruler/icons.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace quillane {

namespace {

const QColor kInk(60, 60, 60);
const QColor kFace(250, 240, 230);
const QColor kAccent(70, 130, 200);

// Each picture goes through this helper. design is the side of the square the drawing's
// coordinates assume: 52, 16 or 32 below.
QIcon picture(int design, std::function<void(QPainter&)> draw)
{
    return DrawnIcon(design, std::move(draw));
}

// A short cream ruler with ticks along its top edge, inside the given box.
void drawRuler(QPainter& p, const QRectF& box, bool filled = true)
{
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(filled ? QBrush(kFace) : QBrush(Qt::NoBrush));
    p.drawRect(box);
    // The width is split into eighths, which gives seven inner ticks. Even ticks reach half the
    // height and odd ones 0.3 of it. For a 44 x 14 box, tick 1 is at x 9.5 and 4.2 long, and tick
    // 2 is at x 15 and 7 long.
    const double step = box.width() / 8;
    for (int i = 1; i < 8; ++i) {
        const double x = box.left() + i * step;
        const double length = box.height() * (i % 2 == 0 ? 0.5 : 0.3);
        p.drawLine(QPointF(x, box.top()), QPointF(x, box.top() + length));
    }
}

// A circular arrow, as on every "start again" button.
void drawTurnArrow(QPainter& p, const QRectF& box, const QColor& colour)
{
    // The pen width follows the box (a 36-wide box gets a 4-pixel stroke). Qt takes arc angles in
    // sixteenths of a degree, so the arc starts at 30 degrees and sweeps 290 degrees
    // anticlockwise.
    p.setPen(QPen(colour, box.width() / 9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(box, 30 * 16, 290 * 16);
    // This is the arc's starting point at 30 degrees: cos 30 is 0.866 and sin 30 is 0.5. y is
    // subtracted because screen y grows downward.
    const QPointF tip(box.center().x() + box.width() / 2 * 0.866, box.center().y() - box.height() / 2 * 0.5);
    const double a = box.width() / 4;
    QPainterPath head;
    head.moveTo(tip + QPointF(-a * 0.2, -a));
    head.lineTo(tip + QPointF(a * 0.6, a * 0.15));
    head.lineTo(tip + QPointF(-a, a * 0.2));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(head);
}

void drawAppearance(QPainter& p)
{
    // A painter's palette with four colour wells.
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kFace);
    p.drawEllipse(QRectF(4, 8, 44, 36));
    // Colours and centres pair up by index.
    const QColor wells[] = {QColor(200, 60, 50), QColor(60, 160, 80), kAccent, QColor(240, 190, 40)};
    const QPointF centres[] = {{16, 20}, {28, 15}, {39, 21}, {37, 33}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(wells[i]);
        p.drawEllipse(centres[i], 4.5, 4.5);
    }
    // Drawn last, so it lies over the palette's face.
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(18, 33), 4, 4);
}

void drawCalibrate(QPainter& p)
{
    drawRuler(p, QRectF(4, 20, 44, 14));
    // Arrows out to both ends: the length one inch should take.
    p.setPen(QPen(kAccent, 2));
    p.drawLine(QPointF(8, 42), QPointF(44, 42));
    p.drawLine(QPointF(8, 42), QPointF(13, 38));
    p.drawLine(QPointF(8, 42), QPointF(13, 46));
    p.drawLine(QPointF(44, 42), QPointF(39, 38));
    p.drawLine(QPointF(44, 42), QPointF(39, 46));
}

void drawUpdate(QPainter& p)
{
    drawTurnArrow(p, QRectF(8, 8, 36, 36), kAccent);
}

void drawLanguage(QPainter& p)
{
    // Two speech bubbles, one answering the other.
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kFace);
    p.drawRoundedRect(QRectF(4, 6, 30, 20), 5, 5);
    p.setBrush(QColor(220, 232, 248));
    p.drawRoundedRect(QRectF(18, 26, 30, 20), 5, 5);
    p.setPen(QPen(kInk, 2));
    for (int i = 0; i < 3; ++i) p.drawPoint(QPointF(11 + i * 8, 16));
    for (int i = 0; i < 3; ++i) p.drawPoint(QPointF(25 + i * 8, 36));
}

void drawLicence(QPainter& p)
{
    // A page of text with a seal.
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 4, 32, 44));
    // Draws four text lines, at y 12, 18, 24 and 30.
    for (int y = 12; y <= 30; y += 6) p.drawLine(QPointF(15, y), QPointF(37, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 60, 50));
    p.drawEllipse(QPointF(34, 40), 6, 6);
}

} // namespace

QPixmap HeaderPicture(PagePicture page, int side)
{
    const auto draw = [page](QPainter& p) {
        switch (page) {
        case PagePicture::Appearance: return drawAppearance(p);
        case PagePicture::Calibrate: return drawCalibrate(p);
        case PagePicture::Update: return drawUpdate(p);
        case PagePicture::Language: return drawLanguage(p);
        case PagePicture::Licence: return drawLicence(p);
        }
    };
    // The switch names every PagePicture. The picture is drawn for kHeaderPictureSide and rendered
    // at side x side pixels.
    return picture(kHeaderPictureSide, draw).pixmap(QSize(side, side));
}

QIcon ColourGlyph(ColourRole role)
{
    return picture(16, [role](QPainter& p) {
        switch (role) {
        case ColourRole::Background:
            // A thin edge, or the pale face is lost on a pale dialog.
            p.setPen(QPen(kInk, 1));
            p.setBrush(kFace);
            // The half-pixel offsets put the 1-pixel edge on pixel centres, so it stays sharp.
            p.drawRect(QRectF(1.5, 3.5, 13, 9));
            break;
        case ColourRole::Border:
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2, 4, 12, 8));
            break;
        case ColourRole::Tick:
            p.setPen(QPen(Qt::black, 1));
            // Draws six ticks at x 3 to 13. Where x % 4 == 1 (5, 9, 13) the tick runs to 11; the
            // others stop at 7.
            for (int x = 3; x <= 13; x += 2) p.drawLine(QPointF(x + 0.5, 3), QPointF(x + 0.5, x % 4 == 1 ? 11 : 7));
            break;
        case ColourRole::Font: {
            QFont font = p.font();
            font.setBold(true);
            font.setPixelSize(13);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
            break;
        }
        }
    });
}

QIcon DefaultsGlyph()
{
    return picture(32, [](QPainter& p) { drawTurnArrow(p, QRectF(5, 5, 22, 22), QColor(60, 150, 80)); });
}

QIcon SkeletonGlyph()
{
    return picture(32, [](QPainter& p) { drawRuler(p, QRectF(2, 10, 28, 12), false); });
}

QIcon OpaqueGlyph()
{
    return picture(32, [](QPainter& p) { drawRuler(p, QRectF(2, 10, 28, 12), true); });
}

QIcon CalibrationResetGlyph()
{
    return picture(32, [](QPainter& p) {
        // The ruler fills the top strip, and the arrow is drawn after it in the lower half.
        drawRuler(p, QRectF(2, 4, 28, 10));
        drawTurnArrow(p, QRectF(9, 15, 14, 14), kAccent);
    });
}

} // namespace quillane
