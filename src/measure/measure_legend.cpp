// The measuring overlay's legend: the tools and keys, in the corner away from the pointer.
#include "measure_overlay.h"

#include "platform/translation.h"

#include <QPainter>

#include <algorithm>
#include <iterator>

namespace quillane {
namespace {

// What the legend offers to choose, a row each, in the order shown.
struct Choice {
    MeasureTool tool;
    QString text;
};
std::vector<Choice> ToolChoices()
{
    return {{MeasureTool::Line, _("1: Line")}, {MeasureTool::Box, _("2: Box")}, {MeasureTool::Gaps, _("3: Gaps")},
            {MeasureTool::Window, _("4: Window")}};
}

const QString kBetweenChoices = QStringLiteral("   ");

QString Chosen(const QString& text)
{
    return QStringLiteral("[%1]").arg(text);
}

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
        || legend_.notice != notice_ || legend_.screen != screen || legend_.folded != legendFolded_) {
        const TextLook& look = screens_[screen].look;
        // Each tool's entry on the first line, with where it lies for a click.
        QString toolLine;
        std::vector<std::pair<MeasureTool, QRect>> entries;
        for (const Choice& choice : ToolChoices()) {
            if (!toolLine.isEmpty()) toolLine += kBetweenChoices;
            const int left = look.metrics.horizontalAdvance(toolLine);
            toolLine += choice.tool == tool_ ? Chosen(choice.text) : choice.text;
            entries.emplace_back(choice.tool, QRect(look.padding + left, look.padding,
                                                    look.metrics.horizontalAdvance(toolLine) - left,
                                                    look.metrics.height()));
        }
        const std::pair<GapArms, QString> arms[] = {
            {GapArms::Horizontal, _("H: horizontal")}, {GapArms::Vertical, _("V: vertical")}, {GapArms::Both, _("G: both")}};
        QString gapLine = _("Gap tolerance: %1 (mouse wheel)").arg(gapTolerance_);
        for (const auto& [which, text] : arms) gapLine += kBetweenChoices + (which == gapArms_ ? Chosen(text) : text);
        QStringList lines;
        if (legendFolded_) {
            // One line, with the key that unfolds it; a message still shows, after it.
            entries.clear();
            lines << (notice_.isEmpty() ? _("L: legend") : _("L: legend") + kBetweenChoices + notice_);
        } else {
            lines << toolLine << gapLine
                  << _("Unit: %1 (F3)   C copies the colour, Ctrl+Shift+C every pin").arg(UnitName(unit_))
                  << _("Click or drag to pin, Backspace removes the last, Ctrl+C copies, Esc closes")
                  << _("Space marks points, arrows move, Enter pins, Tab selects a pin, Delete removes it")
                  << _("Ctrl+S saves the picture with its pins, L folds this legend");
            if (tool_ == MeasureTool::Window && !windows_)
                lines << _("No window list in this session: the window tool cannot see windows.");
            if (!notice_.isEmpty()) lines << notice_;
        }
        int width = 0;
        for (const QString& line : lines) width = std::max(width, look.metrics.horizontalAdvance(line));
        legend_ = Legend{tool_, gapTolerance_, notice_, screen, legendFolded_, lines,
                         QSize(width + 2 * look.padding,
                               static_cast<int>(lines.size()) * look.metrics.height() + 2 * look.padding),
                         std::move(entries)};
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
    if (!box.adjusted(-margin, -margin, margin, margin).contains(pointer_)) return box;
    // It stays while the pointer is on one of its tools, so that it can be clicked.
    for (const auto& entry : legend().tools)
        if (entry.second.translated(box.topLeft()).contains(pointer_)) return box;
    box.moveTopRight(monitor.topRight() + QPoint(-margin, margin));
    return box;
}

void MeasureOverlay::foldLegend(bool folded)
{
    if (folded == legendFolded_) return;
    const Drawn before = drawn();
    legendFolded_ = folded;
    legend_ = {};
    // The live label may take the room the legend leaves.
    refreshLive();
    repaintSince(before, QRegion(before.legend).united(legendBox()));
}

bool MeasureOverlay::chooseToolInLegend(QPoint onScreen)
{
    // The legend moves with the pointer: where it lies is asked once the pointer is there.
    pointerMoved(onScreen, false);
    const QRect box = legendBox();
    if (!box.contains(pointer_)) return false;
    for (const auto& [tool, entry] : legend().tools) {
        if (!entry.translated(box.topLeft()).contains(pointer_)) continue;
        // The click stays on the legend: its release pins nothing.
        legendClicked_ = true;
        setTool(tool);
        return true;
    }
    return false;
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
