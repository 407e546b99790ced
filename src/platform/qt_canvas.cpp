#include "qt_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>

namespace quillane {

namespace {

// Far beyond any window X can show, yet far from overflowing when a width is added: a scale
// with a huge calibration puts its second tick near the end of the int range.
constexpr int kFar = 1 << 20;
int Near(int v) { return std::clamp(v, -kFar, kFar); }

} // namespace

QtCanvas::QtCanvas(QPainter& painter, const QFont& font)
    : painter_(painter), font_(font)
{
    const QFontMetrics metrics(font, painter.device());
    lineHeight_ = metrics.height();
    ascent_ = metrics.ascent();
    painter_.setFont(font_);
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

void QtCanvas::fill(const QRect& r, const QColor& colour)
{
    if (r.isEmpty()) return;
    painter_.fillRect(r, colour);
    touched_ |= r;
}

void QtCanvas::Rectangle(int left, int top, int right, int bottom)
{
    const QRect whole(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (whole.isEmpty()) return;
    const int pen = std::max(1, penWidth_);
    fill(whole, penColour_);
    fill(whole.adjusted(pen, pen, -pen, -pen), brushColour_);
}

void QtCanvas::FillRect(const Rect& rect)
{
    fill(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)), brushColour_);
}

void QtCanvas::MoveTo(int x, int y)
{
    x_ = Near(x);
    y_ = Near(y);
}

void QtCanvas::LineTo(int x, int y)
{
    x = Near(x);
    y = Near(y);
    const int pen = std::max(1, penWidth_);
    // The ruler only draws along the axes; its lines leave out their end point.
    if (y == y_ && x != x_) {
        const int from = x > x_ ? x_ : x + 1;
        const int to = x > x_ ? x - 1 : x_;
        fill(QRect(QPoint(from, y_ - (pen - 1) / 2), QPoint(to, y_ + pen / 2)), penColour_);
    } else if (x == x_ && y != y_) {
        const int from = y > y_ ? y_ : y + 1;
        const int to = y > y_ ? y - 1 : y_;
        fill(QRect(QPoint(x_ - (pen - 1) / 2, from), QPoint(x_ + pen / 2, to)), penColour_);
    } else if (x != x_ || y != y_) {
        painter_.setPen(QPen(penColour_, pen));
        painter_.drawLine(x_, y_, x, y);
        touched_ |= QRect(QPoint(std::min(x, x_), std::min(y, y_)), QPoint(std::max(x, x_), std::max(y, y_)))
                        .adjusted(-pen, -pen, pen, pen);
    }
    x_ = x;
    y_ = y;
}

void QtCanvas::TextOut(int x, int y, const std::string& text)
{
    x = Near(x);
    y = Near(y);
    const Shaped& shaped = shape(text);
    const QRect cell(x, y, shaped.width, lineHeight_);
    if (opaqueText_) fill(cell, brushColour_);
    painter_.setPen(fontColour_);
    // The baseline where drawing the text at (x, y + ascent) would put it, to the pixel.
    shaped.layout.draw(&painter_, QPointF(x, y + ascent_ - shaped.ascent));
    touched_ |= cell;
}

int QtCanvas::TextWidth(const std::string& text)
{
    return shape(text).width;
}

const QtCanvas::Shaped& QtCanvas::shape(const std::string& text)
{
    // The readout asks for the width of the text it then draws: one shaping serves both.
    if (shaped_ && shaped_->text == text) return *shaped_;
    shaped_.emplace(text, font_, painter_.device());
    return *shaped_;
}

QtCanvas::Shaped::Shaped(const std::string& s, const QFont& font, const QPaintDevice* device)
    : text(s), layout(QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())), font, device)
{
    // One line, its trailing blanks counted: the advance that measuring the text gives.
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    width = line.isValid() ? qRound(line.horizontalAdvance()) : 0;
    ascent = line.isValid() ? line.ascent() : 0;
}

int QtCanvas::TextHeight(const std::string&)
{
    return lineHeight_;
}

} // namespace quillane
