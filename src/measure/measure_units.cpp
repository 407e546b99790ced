// The measuring overlay's unit, and what it copies besides the line under Ctrl+C.
#include "measure_overlay.h"

#include <QPainter>

namespace quillane {

void MeasureOverlay::stepUnit(int step)
{
    unit_ = WrapUnits(std::int64_t{unit_} + step);
    // Percent stays each measurement's own: its calibration keeps the monitor it was made on.
    for (Measurement& m : pinned_) m.unit = unit_;
    if (current_) current_->unit = unit_;
    relayOutPinned();
    legend_ = {};
    refreshLive();
    update();
}

QString MeasureOverlay::pinnedTextToCopy() const
{
    QStringList lines;
    for (const Measurement& m : pinned_) lines << QString::fromStdString(MeasurementText(m, words_));
    return lines.join(QLatin1Char('\n'));
}

QString MeasureOverlay::colourToCopy() const
{
    const QPoint inPicture = pointer_ - pictureOrigin_;
    if (!picture_.rect().contains(inPicture)) return {};
    return picture_.pixelColor(inPicture).name(QColor::HexRgb).toUpper();
}

} // namespace quillane
