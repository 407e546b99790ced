#pragma once

#include <cstdint>

namespace quillane {

using RulerUnit = std::int32_t;
inline constexpr RulerUnit ruInch = 0;
inline constexpr RulerUnit ruCentimetre = 1;
inline constexpr RulerUnit ruPixel = 2;
inline constexpr RulerUnit ruPercent = 3;
inline constexpr RulerUnit ruPica = 4;
inline constexpr int kUnitCount = 5;

// A settings file may carry any byte here; every value but 0 paints vertical.
using RulerOrientation = std::uint8_t;
inline constexpr RulerOrientation roHorizontal = 0;
inline constexpr RulerOrientation roVertical = 1;

// Any value outside 0..4 wraps to the nearer end of the cycle, not by remainder.
constexpr RulerUnit WrapUnits(std::int64_t value)
{
    if (value > 4) return ruInch;
    if (value < 0) return ruPica;
    return static_cast<RulerUnit>(value);
}

// One pixel per inch up or down; lowering stops once the value is below 40.
constexpr int StepCalibrationValue(int value, bool up)
{
    if (up) return value + 1;
    return value >= 40 ? value - 1 : value;
}

} // namespace quillane
