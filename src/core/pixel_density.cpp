#include "pixel_density.h"

#include <algorithm>
#include <cmath>

namespace quillane {

namespace {

// Widths and heights that monitors without a real size put in their EDID: the aspect ratio in
// centimetres (16:9, 16:10, 4:3, 5:4), read by some drivers as millimetres and by others as
// centimetres.
struct Placeholder {
    double width;
    double height;
};
constexpr Placeholder kPlaceholders[] = {
    {160, 90}, {160, 100}, {40, 30}, {50, 40}, {16, 9}, {16, 10}, {4, 3}, {5, 4},
};

// Reports give whole millimetres; anything this close is the same number.
bool Same(double a, double b) { return std::abs(a - b) < 0.5; }

constexpr double kSmallestMonitorSideMillimetres = 100.0;
// How far the two axes of square pixels may differ before one of the reported sides is wrong.
constexpr double kLargestAxisMismatch = 0.15;

bool Plausible(int density) { return density >= kPlausibleDensityMin && density <= kPlausibleDensityMax; }

Density Refused(DensityRefusal why) { return Density{0, 0, why}; }

// A density for the refusal's message; absurd ones stay within int.
int Shown(double density) { return static_cast<int>(std::lround(std::clamp(density, 0.0, 999999.0))); }

} // namespace

Density DensityFromPhysicalSize(int widthPixels, int heightPixels, double widthMillimetres,
                                double heightMillimetres)
{
    // NaN fails every comparison, so it lands here too.
    if (!(widthMillimetres > 0 && heightMillimetres > 0) || widthPixels <= 0 || heightPixels <= 0)
        return Refused(DensityRefusal::NoSize);
    for (const Placeholder& p : kPlaceholders) {
        if (Same(widthMillimetres, p.width) && Same(heightMillimetres, p.height)) return Refused(DensityRefusal::Placeholder);
    }
    if (Same(widthMillimetres, widthPixels) && Same(heightMillimetres, heightPixels))
        return Refused(DensityRefusal::Placeholder);
    if (widthMillimetres < kSmallestMonitorSideMillimetres || heightMillimetres < kSmallestMonitorSideMillimetres)
        return Refused(DensityRefusal::TooSmall);

    const double x = widthPixels * kMillimetresPerInch / widthMillimetres;
    const double y = heightPixels * kMillimetresPerInch / heightMillimetres;
    // Compared before rounding, so an absurd value cannot overflow the conversion.
    const Density result{Shown(x), Shown(y), DensityRefusal::None};
    if (!Plausible(result.x) || !Plausible(result.y)) return Density{result.x, result.y, DensityRefusal::OutOfRange};
    if (std::abs(x - y) > kLargestAxisMismatch * std::min(x, y))
        return Density{result.x, result.y, DensityRefusal::Mismatched};
    return result;
}

Density DisplayCalibration(int widthPixels, int heightPixels, double widthMillimetres, double heightMillimetres,
                           int logicalDpiX, int logicalDpiY)
{
    const Density physical = DensityFromPhysicalSize(widthPixels, heightPixels, widthMillimetres, heightMillimetres);
    if (physical.accepted()) return physical;
    // A display that gives nothing usable measures as a 96-dpi desktop.
    constexpr int kFallbackDensity = 96;
    const auto logical = [](int dpi) {
        return dpi >= kTypedCalibrationMin && dpi <= kTypedCalibrationMax ? dpi : kFallbackDensity;
    };
    return Density{logical(logicalDpiX), logical(logicalDpiY), DensityRefusal::None};
}

Density DensityFromKnownLength(int lengthPixels, double length, LengthUnit unit)
{
    if (lengthPixels <= 0 || !(length > 0) || !std::isfinite(length)) return Refused(DensityRefusal::NoSize);
    const double unitsPerInch = unit == LengthUnit::Millimetre   ? kMillimetresPerInch
                                : unit == LengthUnit::Centimetre ? kMillimetresPerInch / 10
                                                                 : 1.0;
    const int density = Shown(lengthPixels * unitsPerInch / length);
    return Density{density, density, Plausible(density) ? DensityRefusal::None : DensityRefusal::OutOfRange};
}

} // namespace quillane
