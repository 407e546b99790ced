/*
 * Converts the ruler's sizes, drawn for 96 dpi and a 42-pixel thickness, to the desktop's text
 * scale: TextScale gives the factor, ScaledPixels applies it, and TickScale caps it for ticks.
 */
#include "ruler_sizes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillane {

namespace {

constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 8.0;

} // namespace

double TextScale(int logicalDpi)
{
    if (logicalDpi <= 0) return 1.0;
    // 144 dpi gives 1.5; 1000 clamps to 8.
    return std::clamp(static_cast<double>(logicalDpi) / kDrawnForDpi, kSmallestScale, kLargestScale);
}

int ScaledPixels(int pixels, double scale)
{
    if (!std::isfinite(scale) || scale <= 0.0) return pixels;
    const double scaled = std::round(static_cast<double>(pixels) * scale);
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    const int result = static_cast<int>(std::clamp(scaled, lowest, highest));
    // Rounding is half away from zero; a size of 3 at 0.1 rounds to 0 and is raised to 1.
    return pixels >= 1 ? std::max(result, 1) : result;
}

double TickScale(double textScale, int thickness)
{
    if (!std::isfinite(textScale) || textScale <= 0.0) return 1.0;
    // Thickness 63 gives room 1.5, so a text scale of 2 yields 1.5; thickness 42 or less gives 1.
    const double room = std::max(1.0, static_cast<double>(thickness) / kDrawnForThickness);
    return std::min(textScale, room);
}

} // namespace quillane
