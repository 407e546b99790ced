// The measuring overlay's legend: the tools and keys, in the corner away from the pointer.
#include "measure_overlay.h"

#include "platform/translation.h"

#include <QPainter>

#include <algorithm>

namespace quillane {
namespace {

QString UnitName(RulerUnit unit)
{
    switch (WrapUnits(unit)) {
    case ruInch: return _("Inch");
    case ruCentimetre: return _("Centimetre");
    case ruPixel: return _("Pixel");
    case ruPercent: return _("Percent");
    default: return _("Pica");
    }
}

} // namespace

const MeasureOverlay::Legend& MeasureOverlay::legend() const
{
    // Its words change only with the tool, the tolerance and the notice, and its size with the
    // monitor: they are not built and measured again on every pointer move.
    const std::size_t screen = screenAt(pointer_);
    if (legend_.lines.isEmpty() || legend_.tool != tool_ || legend_.tolerance != gapTolerance_
        || legend_.notice != notice_ || legend_.screen != screen) {
        const QString tools[] = {_("1: Line"), _("2: Box"), _("3: Gaps")};
        const int chosen = static_cast<int>(tool_);
        QString toolLine;
        for (int i = 0; i < 3; ++i) {
            if (i) toolLine += QStringLiteral("   ");
            toolLine += i == chosen ? QStringLiteral("[%1]").arg(tools[i]) : tools[i];
        }
        QStringList lines;
        lines << toolLine << _("Gap tolerance: %1 (mouse wheel)").arg(gapTolerance_)
              << _("Unit: %1 (F3)   C copies the colour, Ctrl+Shift+C every pin").arg(UnitName(unit_))
              << _("Click or drag to pin, Backspace removes the last, Ctrl+C copies, Esc closes");
        if (!notice_.isEmpty()) lines << notice_;
        const TextLook& look = screens_[screen].look;
        int width = 0;
        for (const QString& line : lines) width = std::max(width, look.metrics.horizontalAdvance(line));
        legend_ = Legend{tool_, gapTolerance_, notice_, screen, lines,
                         QSize(width + 2 * look.padding,
                               static_cast<int>(lines.size()) * look.metrics.height() + 2 * look.padding)};
    }
    return legend_;
}

QRect MeasureOverlay::legendBox() const
{
    // On the pointer's monitor, in the corner away from the pointer.
    const std::size_t screen = screenAt(pointer_);
    const QRect monitor = boundsOf(screen);
    const int margin = screens_[screen].look.margin;
    QRect box(monitor.topLeft() + QPoint(margin, margin), legend().size);
    if (box.adjusted(-margin, -margin, margin, margin).contains(pointer_))
        box.moveTopRight(monitor.topRight() + QPoint(-margin, margin));
    return box;
}

void MeasureOverlay::paintLegend(QPainter& painter) const
{
    const TextLook& look = screens_[legend().screen].look;
    const QRect box = legendBox();
    painter.save();
    painter.fillRect(box, kPanelColour);
    painter.setPen(kPanelText);
    painter.setFont(look.font);
    const int lineHeight = look.metrics.height();
    int y = box.top() + look.padding;
    for (const QString& line : legend().lines) {
        painter.drawText(QRect(box.left() + look.padding, y, box.width() - 2 * look.padding, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    painter.restore();
}

} // namespace quillane
