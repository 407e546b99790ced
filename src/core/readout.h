#pragma once

#include "axis_calibration.h"
#include "canvas.h"
#include "number_format.h"
#include "rect.h"
#include "ruler_types.h"

#include <string>

namespace quillane {

struct ReadoutInput {
    RulerUnit units = ruInch;
    RulerOrientation orientation = roHorizontal;
    int pointerX = 0;
    int pointerY = 0;
    int width = 0;
    int height = 0;
    AxisCalibration calibration;
    // The desktop's text size over 96 dpi: the readout's margins grow with its text.
    double textScale = 1.0;
    NumberStyle numbers;
};

// The pointer's distance from the ruler's start in the current unit, rounded to a 32-bit float.
// A calibration of zero or less reads as 0 rather than dividing by it.
float ReadoutValue(const ReadoutInput& input);

struct ReadoutTexts {
    std::string numberText; // horizontal: number and unit on one line; vertical: the number line
    std::string unitText;   // vertical only: the unit line
};
// Decimals and unit text of the readout, which every measurement in that unit shares.
int ReadoutDecimals(RulerUnit units);
const char* ReadoutUnitText(RulerUnit units);
// A value in the readout's decimals, a blank (or what `numbers` puts before a percent sign) and
// the unit: "2.083 in", "12,50 %".
std::string ValueWithUnit(double value, RulerUnit units, const NumberStyle& numbers);

ReadoutTexts FormatReadout(RulerUnit units, RulerOrientation orientation, float value,
                           const NumberStyle& numbers = {});

// Boxes of the readout last drawn, erased before the next one is drawn.
struct ReadoutBoxes {
    Rect ReadoutRect;    // horizontal readout
    Rect verticalRect;   // both lines of the vertical readout
};

// Draws the readout with the canvas's current brush and font, after erasing the previous box.
void PaintReadout(Canvas& canvas, const ReadoutInput& input, ReadoutBoxes& boxes);

// Every box the readout may take on this ruler, wherever the pointer is: the scale writes no
// number there, so that the readout never covers one in part. Measured, not drawn.
Rect ReadoutCell(Canvas& canvas, const ReadoutInput& input);

} // namespace quillane
