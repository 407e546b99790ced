#pragma once

#include "ruler_types.h"

namespace quillane {

// How many screen pixels one unit is along each axis: the user's calibration in pixels per inch
// and the size of the monitor measured, as one percent of it. Horizontal distances read the X
// fields, vertical ones the Y fields.
struct AxisCalibration {
    int pixelsPerInchX = 0;
    int pixelsPerInchY = 0;
    double pixelsPerPercentX = 0.0;
    double pixelsPerPercentY = 0.0;

    // A distance in pixels along one axis in the unit given. A calibration of zero or less (only
    // a damaged settings file has one) gives 0 rather than a division by it.
    double ToUnits(double pixels, RulerUnit unit, bool vertical) const;

    friend bool operator==(const AxisCalibration&, const AxisCalibration&) = default;
};

} // namespace quillane
