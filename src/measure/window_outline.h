#pragma once

#include "core/measurement.h"

#include <QColor>
#include <QRegion>

class QPainter;

namespace quillane {

// Where a window measurement draws: its frame's and its client area's edges, `stroke` pixels
// each side, not the inside (a hovered window costs its outline on a repaint, not its area).
QRegion WindowOutlineArea(const Measurement& window, int stroke);

// The frame's outline in a solid line, the client area's in a dashed one, each over a wider
// `shadow` so that both show on any picture.
void PaintWindowOutline(QPainter& painter, const Measurement& window, const QColor& colour, const QColor& shadow);

} // namespace quillane
