#include "scale_painter.h"

#include "ruler_sizes.h"
#include "text_extent.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <span>
#include <string>

namespace quillane {
namespace {

struct TickLevel {
    double step;
    int length;
};

// Levels run from the longest, widest-spaced ticks to the shortest; numbers go on level 0 only.
constexpr TickLevel kInchLevels[] = {
    {1.0, 14}, {1.0 / 2, 12}, {1.0 / 4, 10}, {1.0 / 8, 8}, {1.0 / 16, 6}, {1.0 / 32, 4}};
// Halves to sixteenths of a centimetre, like the inch scale, not millimetres.
constexpr TickLevel kCentimetreLevels[] = {
    {1.0, 12}, {1.0 / 2, 10}, {1.0 / 4, 8}, {1.0 / 8, 6}, {1.0 / 16, 3}};
constexpr TickLevel kPixelLevels[] = {{50.0, 12}, {25.0, 10}, {10.0, 6}, {5.0, 6}};
constexpr TickLevel kPercentLevels[] = {{10.0, 12}, {5.0, 10}, {1.0, 6}};
// The finest step is the decimal 0.1666667, a hair over a sixth; its marks keep that drift.
constexpr TickLevel kPicaLevels[] = {{1.0, 14}, {0.5, 14}, {0.1666667, 6}};

// What one tick index is worth, before the level's step multiplies it.
enum class Base { Inch, Centimetre, Pixel, Percent, Pica };

struct UnitScale {
    Base base;
    std::span<const TickLevel> levels;
    double labelPerTick; // the number written at level-0 tick i is i times this
};

constexpr UnitScale kUnitScales[kUnitCount] = {
    {Base::Inch, kInchLevels, 1.0},
    {Base::Centimetre, kCentimetreLevels, 1.0},
    {Base::Pixel, kPixelLevels, 50.0},
    {Base::Percent, kPercentLevels, 10.0},
    {Base::Pica, kPicaLevels, 2.0},
};

constexpr double kInchesPerCentimetre = 0.39370078740157477;

// No window reaches this far; capping here keeps the float conversion and the pixel cast defined.
constexpr double kFarthestTick = 2147483648.0;

// A step that never advances would keep a level's loop running for ever.
bool CalibrationUsable(Base base, int ppi, double ppp)
{
    switch (base) {
    case Base::Pixel:
        return true;
    case Base::Percent:
        return std::isfinite(ppp) && ppp > 0.0;
    case Base::Inch:
    case Base::Centimetre:
    case Base::Pica:
        return ppi > 0;
    }
    return false;
}

// An integer i * ppi (64 bits, so it cannot overflow), then doubles; only the final distance is
// narrowed to a float, and that rounding decides the marks that land a hair short of a pixel.
double TickDistance(Base base, std::int64_t i, double step, std::int64_t ppi, double ppp)
{
    switch (base) {
    case Base::Inch:
        return static_cast<double>(i * ppi) * step;
    case Base::Centimetre:
        return static_cast<double>(i * ppi) * step * kInchesPerCentimetre;
    case Base::Pixel:
        return static_cast<double>(i) * step;
    case Base::Percent:
        return static_cast<double>(i) * ppp * step;
    case Base::Pica:
        // A third of an inch rounded down to whole pixels first, then the step.
        return static_cast<double>(i * ppi / 3) * step;
    }
    return kFarthestTick;
}

float ToTickPosition(double distance)
{
    return static_cast<float>(distance < kFarthestTick ? distance : kFarthestTick);
}

int TruncateToPixel(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= kFarthestTick) return std::numeric_limits<int>::max();
    if (value <= -kFarthestTick - 1.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Integer halving that truncates toward zero, taken on a difference that may not fit an int.
int HalfOf(std::int64_t difference)
{
    return static_cast<int>(difference / 2);
}

std::string FormatScaleNumber(float value)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, " %.0f ", static_cast<double>(value));
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, " %.0f ", static_cast<double>(value));
    return text;
}

// The halvings and truncations of two numbers' places and the float rounding of their ticks
// bring them up to this many pixels closer than their ticks are.
constexpr std::int64_t kLabelSlack = 3;
// Beyond this index no level-0 tick is ever reached; it bounds the searches below.
constexpr std::int64_t kFarthestIndex = std::int64_t{1} << 52;

// The index of the level-0 tick that ends the level: the first at or past the far end.
std::int64_t LastIndex(const UnitScale& scale, float end, int ppi, double ppp)
{
    const double step = scale.levels[0].step;
    const auto reaches = [&](std::int64_t i) { return ToTickPosition(TickDistance(scale.base, i, step, ppi, ppp)) >= end; };
    std::int64_t high = 1;
    while (high < kFarthestIndex && !reaches(high)) high *= 2;
    std::int64_t low = high / 2; // does not reach, or is 0
    while (high - low > 1) {
        const std::int64_t middle = low + (high - low) / 2;
        (reaches(middle) ? high : low) = middle;
    }
    return high;
}

bool Meets(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom, const Rect& box)
{
    if (box.isEmpty() || right <= left || bottom <= top) return false;
    return left < box.right && box.left < right && top < box.bottom && box.top < bottom;
}

// Every how many level-0 ticks a number is written: the first of 1, 2, 5, 10, 20, 50... at which
// the widest number stands clear of the next, or at which only one number is left to write.
std::int64_t LabelEvery(Canvas& canvas, const UnitScale& scale, bool vertical, std::int64_t last, int ppi, double ppp)
{
    const std::string widest =
        WithWidestDigits(canvas, FormatScaleNumber(static_cast<float>(static_cast<double>(last) * scale.labelPerTick)));
    const std::int64_t extent = vertical ? canvas.TextHeight(widest) : canvas.TextWidth(widest);
    const double needed = static_cast<double>(extent + kLabelSlack);
    constexpr int kMantissas[] = {1, 2, 5};
    for (std::int64_t decade = 1; decade <= kFarthestIndex; decade *= 10) {
        for (const int mantissa : kMantissas) {
            const std::int64_t every = decade * mantissa;
            if (every * 2 > last) return every;
            if (TickDistance(scale.base, every, scale.levels[0].step, ppi, ppp) >= needed) return every;
        }
    }
    return kFarthestIndex;
}

void PaintScale(Canvas& canvas, const ScaleInput& input, const UnitScale& scale, bool vertical)
{
    if (input.width <= 0 || input.height <= 0) return;
    const int along = vertical ? input.height : input.width;
    const int across = vertical ? input.width : input.height;
    const int ppi = vertical ? input.calibration.pixelsPerInchY : input.calibration.pixelsPerInchX;
    const double ppp = vertical ? input.calibration.pixelsPerPercentY : input.calibration.pixelsPerPercentX;
    if (!CalibrationUsable(scale.base, ppi, ppp)) return;

    const float end = static_cast<float>(along);
    const std::int64_t labelEvery = LabelEvery(canvas, scale, vertical, LastIndex(scale, end, ppi, ppp), ppi, ppp);
    for (std::size_t level = 0; level < scale.levels.size(); ++level) {
        const TickLevel tick = scale.levels[level];
        const int length = ScaledPixels(tick.length, input.tickScale);
        const int farStart = static_cast<int>(std::int64_t{across} - length);
        float tickPosition = 0.0f;
        // The test reads the tick last drawn, so each level ends with one tick at or past the end;
        // the window clips it, but a wide number just inside the end still shows in part.
        for (std::int64_t i = 0; end > tickPosition; ++i) {
            tickPosition = ToTickPosition(TickDistance(scale.base, i, tick.step, ppi, ppp));
            const int at = TruncateToPixel(tickPosition);

            if (vertical) {
                canvas.MoveTo(0, at);
                canvas.LineTo(length, at);
            } else {
                canvas.MoveTo(at, 0);
                canvas.LineTo(at, length);
            }

            // Drawn between the two ticks so that finer levels, drawn later, show over its box.
            if (level == 0 && i >= 1 && i % labelEvery == 0) {
                const std::string text =
                    FormatScaleNumber(static_cast<float>(static_cast<double>(i) * scale.labelPerTick));
                const int w = canvas.TextWidth(text);
                const int h = canvas.TextHeight(text);
                int x = 0;
                int y = 0;
                if (vertical) {
                    x = HalfOf(std::int64_t{across} - w);
                    y = TruncateToPixel(static_cast<double>(tickPosition) - h / 2);
                } else {
                    x = TruncateToPixel(static_cast<double>(tickPosition) - w / 2);
                    y = HalfOf(std::int64_t{across} - h);
                }
                // A number the readout would cover even in part is left out: a stray digit beside
                // the readout reads as part of the scale.
                if (!Meets(x, y, std::int64_t{x} + w, std::int64_t{y} + h, input.readoutCell)) canvas.TextOut(x, y, text);
            }

            if (vertical) {
                canvas.MoveTo(farStart, at);
                canvas.LineTo(across, at);
            } else {
                canvas.MoveTo(at, farStart);
                canvas.LineTo(at, across);
            }
        }
    }
}

template <RulerUnit unit, bool vertical>
void PaintUnitScale(Canvas& canvas, const ScaleInput& input)
{
    PaintScale(canvas, input, kUnitScales[unit], vertical);
}

} // namespace

const std::array<ScalePainter, 10> kScalePainters = {
    &PaintUnitScale<ruInch, false>,    &PaintUnitScale<ruCentimetre, false>,
    &PaintUnitScale<ruPixel, false>,   &PaintUnitScale<ruPercent, false>,
    &PaintUnitScale<ruPica, false>,    &PaintUnitScale<ruInch, true>,
    &PaintUnitScale<ruCentimetre, true>, &PaintUnitScale<ruPixel, true>,
    &PaintUnitScale<ruPercent, true>,  &PaintUnitScale<ruPica, true>,
};

void PaintFace(Canvas& canvas, int width, int height, const FaceStyle& style)
{
    canvas.SetPenColor(style.borderColor);
    canvas.SetPenWidth(style.framePenWidth);
    canvas.SetBrushColor(style.backgroundColor);
    if (width > 0 && height > 0) canvas.Rectangle(0, 0, width, height);
    // The scale and the readout draw with what is left set here.
    canvas.SetPenWidth(1);
    canvas.SetPenColor(style.tickColor);
    canvas.SetFontColor(style.fontColor);
    canvas.SetOpaqueText(true);
}

} // namespace quillane
