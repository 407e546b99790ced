#include "measure_layout.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace quillane {
namespace {

// A monitor that reports nonsense must not make the text vanish or fill the screen.
constexpr int kSmallestDpi = 48;
constexpr int kLargestDpi = 768;

QFont FontAt(const QFont& base, int baseDpi, int dpi)
{
    QFont font(base);
    // Points as the monitor counts them: the overlay's own pixels stay the screen's.
    const double pixels = base.pointSizeF() > 0 ? base.pointSizeF() * dpi / 72.0
                                                : std::max(1, base.pixelSize()) * double(dpi) / std::max(1, baseDpi);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
    return font;
}

QChar WidestOf(const QFontMetrics& metrics, const QString& characters)
{
    QChar widest = characters.front();
    for (const QChar c : characters)
        if (metrics.horizontalAdvance(c) > metrics.horizontalAdvance(widest)) widest = c;
    return widest;
}

// The longer text of two coordinates, its digits all the widest one.
QString WidestNumber(int a, int b, QChar digit)
{
    QString text = QString::number(a).size() >= QString::number(b).size() ? QString::number(a) : QString::number(b);
    for (QChar& c : text)
        if (c.isDigit()) c = digit;
    return text;
}

QRect KeepInside(QRect rect, const QRect& bounds)
{
    if (rect.right() > bounds.right()) rect.moveRight(bounds.right());
    if (rect.left() < bounds.left()) rect.moveLeft(bounds.left());
    if (rect.bottom() > bounds.bottom()) rect.moveBottom(bounds.bottom());
    if (rect.top() < bounds.top()) rect.moveTop(bounds.top());
    return rect;
}

} // namespace

TextLook::TextLook(const QFont& base, int baseDpi, int dpi, const QRect& monitor, const QRect& covered)
    : font(FontAt(base, baseDpi, std::clamp(dpi > 0 ? dpi : baseDpi, kSmallestDpi, kLargestDpi))), metrics(font)
{
    const double scale = std::clamp(dpi > 0 ? dpi : baseDpi, kSmallestDpi, kLargestDpi) / 96.0;
    const auto scaled = [scale](int pixels) { return std::max(1, static_cast<int>(std::lround(pixels * scale))); };
    padding = scaled(padding);
    margin = scaled(margin);
    loupeOffset = scaled(loupeOffset);
    // Never fewer pixels than at 96 dpi: fewer would not be enough to aim with.
    loupeRadius = std::max(loupeRadius, scaled(loupeRadius));
    // Coordinates count from the monitor, and the pointer may stand outside it where monitors
    // of different sizes leave a gap.
    const QChar digit = WidestOf(metrics, QStringLiteral("0123456789"));
    const QChar hex = WidestOf(metrics, QStringLiteral("0123456789ABCDEF"));
    const QString widest = QStringLiteral("%1, %2  #%3")
                               .arg(WidestNumber(covered.left() - monitor.left(), covered.right() - monitor.left(), digit),
                                    WidestNumber(covered.top() - monitor.top(), covered.bottom() - monitor.top(), digit),
                                    QString(6, hex));
    captionWidth = metrics.horizontalAdvance(widest) + 2 * padding;
}

QSize TextLook::loupeSize() const
{
    return {std::max(loupeSide(), captionWidth), loupeSide() + metrics.height() + padding};
}

QSize TextLook::panelFor(const QString& text) const
{
    return {metrics.horizontalAdvance(text) + 2 * padding, metrics.height() + 2 * padding};
}

QRect PlaceLoupe(QPoint pointer, QSize size, const QRect& bounds, int offset)
{
    QRect rect(pointer + QPoint(offset, offset), size);
    if (rect.right() > bounds.right()) rect.moveRight(pointer.x() - offset);
    if (rect.bottom() > bounds.bottom()) rect.moveBottom(pointer.y() - offset);
    return KeepInside(rect, bounds);
}

} // namespace quillane
