#pragma once

#include "axis_calibration.h"
#include "canvas.h"
#include "colour.h"
#include "rect.h"
#include "ruler_types.h"

#include <array>

namespace quillane {

// What a scale painter needs of the ruler: its size and its calibration in both directions, how
// long its ticks are drawn, and where the readout goes.
struct ScaleInput {
    int width = 0;
    int height = 0;
    AxisCalibration calibration;
    // The tick lengths of the 96-dpi ruler are multiplied by this; their places are not.
    double tickScale = 1.0;
    // No number is written where it would meet this box.
    Rect readoutCell{};
};

using ScalePainter = void (*)(Canvas&, const ScaleInput&);

// Index = unit for a horizontal ruler, unit + 5 for a vertical one.
extern const std::array<ScalePainter, 10> kScalePainters;

constexpr int ScalePainterIndex(RulerUnit units, RulerOrientation orientation)
{
    return WrapUnits(units) + (orientation == roHorizontal ? 0 : kUnitCount);
}

struct FaceStyle {
    TColor backgroundColor = 0;
    TColor borderColor = 0;
    TColor tickColor = 0;
    TColor fontColor = 0;
    int framePenWidth = 0;
};

// The face and frame, then leaves the canvas as the scale and the readout expect it: pen
// TickColor of width 1, brush BackgroundColor, font FontColor, opaque text.
void PaintFace(Canvas& canvas, int width, int height, const FaceStyle& style);

} // namespace quillane
