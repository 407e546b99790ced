/*
 * Converts a pixel distance along one axis into the unit asked for, picking the X or Y calibration
 * field by the axis.
 */
#include "axis_calibration.h"

namespace quillane {

double AxisCalibration::ToUnits(double pixels, RulerUnit unit, bool vertical) const
{
    const int perInch = vertical ? pixelsPerInchY : pixelsPerInchX;
    const double perPercent = vertical ? pixelsPerPercentY : pixelsPerPercentX;
    // Divided first, then scaled: the readout has always rounded this way.
    switch (WrapUnits(unit)) {
    case ruInch:
        return perInch > 0 ? pixels / perInch : 0.0;
    case ruCentimetre:
        // 2.54 centimetres to the inch: 96 pixels at 96 per inch give 2.54.
        return perInch > 0 ? pixels / perInch * 2.54 : 0.0;
    case ruPixel:
        return pixels;
    case ruPercent:
        return perPercent > 0.0 ? pixels / perPercent : 0.0;
    case ruPica:
        // Six picas to the inch: 48 pixels at 96 per inch give 3.
        return perInch > 0 ? pixels / perInch * 6 : 0.0;
    }
    return 0.0;
}

} // namespace quillane
