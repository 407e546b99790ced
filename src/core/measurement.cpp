/*
 * Turns a measurement of screen pixels into values and text. MeasureValues reads a line's signed
 * pixel differences through the calibration into sizes, a length and an angle. It gives boxes,
 * gaps and windows their spans with both end pixels counted. The text functions join those values
 * with the words of MeasureWords. MeasurementText puts the tool and its points, counted from the
 * monitor origin, in front, and in a unit other than pixels the pixel sizes after.
 * ConstrainLineEnd snaps a line's end, and FindGaps walks a pixel buffer outward from one point.
 */
#include "measurement.h"

#include "aspect_ratio.h"
#include "readout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace quillane {
namespace {

// The difference is taken in 64 bits so far-apart coordinates do not overflow: Span(7, 3) is 4.
int Span(int from, int to)
{
    return static_cast<int>(std::llabs(std::int64_t{to} - from));
}

// Point (1930, 50) with origin (1920, 0) reads (10, 50).
std::string PointText(PixelPoint point, PixelPoint origin)
{
    return '(' + std::to_string(std::int64_t{point.x} - origin.x) + ", " +
           std::to_string(std::int64_t{point.y} - origin.y) + ')';
}

// Degrees with one decimal that never read "-0.0" or "-180.0".
double RoundedAngle(double up, double right)
{
    // A line with no length has no direction; it reads 0.
    if (up == 0.0 && right == 0.0) return 0.0;
    double degrees = std::round(std::atan2(up, right) * 180.0 / std::numbers::pi * 10.0) / 10.0;
    // Rounding can reach -180.0 for a line pointing just below leftwards, which then reads 180.0.
    if (degrees <= -180.0) degrees = 180.0;
    // -0.0 compares equal to 0.0, so a tiny negative angle rounded to zero leaves as +0.0.
    return degrees == 0.0 ? 0.0 : degrees;
}

MeasuredValues LineValues(const Measurement& m)
{
    // Screen rows grow downwards; the angle counts upwards.
    const double right = static_cast<double>(std::int64_t{m.b.x} - m.a.x);
    // a = (0, 10) and b = (10, 0) give right 10, up 10 and 45 degrees.
    const double up = static_cast<double>(std::int64_t{m.a.y} - m.b.y);
    MeasuredValues values;
    // Sizes are absolute; the flag is false for the horizontal axis and true for the vertical one,
    // as everywhere in this file.
    values.dx = m.calibration.ToUnits(std::abs(right), m.unit, false);
    values.dy = m.calibration.ToUnits(std::abs(up), m.unit, true);
    const RulerUnit unit = WrapUnits(m.unit);
    // A horizontal or vertical line's length is its one size in percent; a slanted one falls back
    // to pixels.
    if (unit == ruPercent) {
        if (up == 0.0) {
            values.length = values.dx;
        } else if (right == 0.0) {
            values.length = values.dy;
        } else {
            values.length = std::hypot(right, up);
            values.lengthInPixels = true;
        }
        // In percent the angle comes from the pixels.
        values.angleDegrees = RoundedAngle(up, right);
        return values;
    }
    values.length = std::hypot(values.dx, values.dy);
    // The signed components in the unit give the angle, so an axis scaled unlike the other turns
    // it.
    const double convertedRight = m.calibration.ToUnits(right, unit, false);
    const double convertedUp = m.calibration.ToUnits(up, unit, true);
    // A calibration that converts nothing (a damaged settings file) still leaves a direction.
    values.angleDegrees = convertedRight == 0.0 && convertedUp == 0.0 ? RoundedAngle(up, right)
                                                                      : RoundedAngle(convertedUp, convertedRight);
    return values;
}

} // namespace

MeasuredValues MeasureValues(const Measurement& measurement)
{
    if (measurement.tool == MeasureTool::Line) return LineValues(measurement);
    // Boxes and gaps count both end pixels.
    MeasuredValues values;
    // Corner pixels 10 and 19 give 10 pixels; length and angle stay 0 for tools other than lines.
    values.dx = measurement.calibration.ToUnits(Span(measurement.a.x, measurement.b.x) + 1.0, measurement.unit, false);
    values.dy = measurement.calibration.ToUnits(Span(measurement.a.y, measurement.b.y) + 1.0, measurement.unit, true);
    return values;
}

bool SameReading(const Measurement& one, const Measurement& other)
{
    // Pointer, origin and calibration are not compared.
    return one.tool == other.tool && one.a == other.a && one.b == other.b && one.insideA == other.insideA &&
           one.insideB == other.insideB && one.unit == other.unit && one.arms == other.arms;
}

PixelPoint ConstrainLineEnd(PixelPoint start, PixelPoint end)
{
    // 64-bit differences avoid overflow and let the tangent test multiply instead of divide.
    const std::int64_t dx = std::int64_t{end.x} - start.x;
    const std::int64_t dy = std::int64_t{end.y} - start.y;
    const std::int64_t ax = dx < 0 ? -dx : dx;
    const std::int64_t ay = dy < 0 ? -dy : dy;
    // tan(22.5°) is about 0.4142: the borders between the three directions.
    if (ay * 10000 <= ax * 4142) return {end.x, start.y};
    if (ax * 10000 <= ay * 4142) return {start.x, end.y};
    // Between the borders the end goes diagonal by the larger offset, keeping both signs: (100,
    // 60) becomes (100, 100).
    const std::int64_t d = std::max(ax, ay);
    return {static_cast<int>(start.x + (dx < 0 ? -d : d)), static_cast<int>(start.y + (dy < 0 ? -d : d))};
}

std::optional<GapSpans> FindGaps(const PixelView& picture, PixelPoint at, int tolerance)
{
    // A null or empty picture, or one whose stride is shorter than a row, gives nothing.
    if (!picture.pixels || picture.width <= 0 || picture.height <= 0 || picture.stride < picture.width) return std::nullopt;
    if (at.x < 0 || at.y < 0 || at.x >= picture.width || at.y >= picture.height) return std::nullopt;
    // At 255 every pixel is similar, as no channel can differ by more.
    const int limit = std::clamp(tolerance, 0, kLargestGapTolerance);
    const auto pixel = [&](int x, int y) { return picture.pixels[y * picture.stride + x]; };
    const std::uint32_t reference = pixel(at.x, at.y);
    // Red, green and blue by their byte positions; alpha is ignored.
    const int r0 = (reference >> 16) & 0xff;
    const int g0 = (reference >> 8) & 0xff;
    const int b0 = reference & 0xff;
    const auto similar = [&](std::uint32_t p) {
        return std::abs(static_cast<int>((p >> 16) & 0xff) - r0) <= limit &&
               std::abs(static_cast<int>((p >> 8) & 0xff) - g0) <= limit &&
               std::abs(static_cast<int>(p & 0xff) - b0) <= limit;
    };

    // Each arm grows one pixel at a time while the next pixel is similar to the reference at `at`,
    // not to its neighbour, and it stops at the picture's edge. Only the row and column through
    // `at` are walked, and the spans are inclusive.
    GapSpans spans{at.x, at.x, at.y, at.y};
    const std::uint32_t* row = picture.pixels + at.y * picture.stride;
    while (spans.left > 0 && similar(row[spans.left - 1])) --spans.left;
    while (spans.right < picture.width - 1 && similar(row[spans.right + 1])) ++spans.right;
    while (spans.top > 0 && similar(pixel(at.x, spans.top - 1))) --spans.top;
    while (spans.bottom < picture.height - 1 && similar(pixel(at.x, spans.bottom + 1))) ++spans.bottom;
    return spans;
}

std::string MeasurementValuesText(const Measurement& measurement, const MeasureWords& words)
{
    const MeasuredValues values = MeasureValues(measurement);
    const auto withUnit = [&words](double value, RulerUnit unit) { return ValueWithUnit(value, unit, words.numbers); };
    // Gaps showing one arm read only that size; gaps with both arms fall through to width and
    // height.
    if (measurement.tool == MeasureTool::Gaps && measurement.arms == GapArms::Horizontal)
        return words.width + ' ' + withUnit(values.dx, measurement.unit);
    if (measurement.tool == MeasureTool::Gaps && measurement.arms == GapArms::Vertical)
        return words.height + ' ' + withUnit(values.dy, measurement.unit);

    if (measurement.tool == MeasureTool::Window) {
        // The client area counts both end pixels, like the frame.
        const double insideX = measurement.calibration.ToUnits(
            Span(measurement.insideA.x, measurement.insideB.x) + 1.0, measurement.unit, false);
        const double insideY = measurement.calibration.ToUnits(
            Span(measurement.insideA.y, measurement.insideB.y) + 1.0, measurement.unit, true);
        return words.width + ' ' + withUnit(values.dx, measurement.unit) + ", " + words.height + ' ' +
               withUnit(values.dy, measurement.unit) + "; " + words.inside + ' ' + withUnit(insideX, measurement.unit) +
               " \u00d7 " + withUnit(insideY, measurement.unit);
    }
    if (measurement.tool != MeasureTool::Line) {
        std::string text = words.width + ' ' + withUnit(values.dx, measurement.unit) + ", " + words.height + ' ' +
                           withUnit(values.dy, measurement.unit);
        if (measurement.tool == MeasureTool::Box) {
            // The ratio comes from pixel counts, so the unit cannot change it.
            const std::optional<AspectRatio> ratio = AspectRatioOf(Span(measurement.a.x, measurement.b.x) + std::int64_t{1},
                                                                   Span(measurement.a.y, measurement.b.y) + std::int64_t{1});
            if (ratio) text += ", " + words.ratio + ' ' + AspectRatioText(*ratio, words.numbers);
        }
        return text;
    }
    // A slanted line in percent shows its length in pixels.
    const std::string length = values.lengthInPixels ? withUnit(values.length, ruPixel) : withUnit(values.length, measurement.unit);
    return "\u0394x " + withUnit(values.dx, measurement.unit) + ", \u0394y " + withUnit(values.dy, measurement.unit) +
           ", " + words.length + ' ' + length + ", " + words.angle + ' ' + FormatFixed(values.angleDegrees, 1, words.numbers) + "\u00b0";
}

namespace {

// The sizes alone in pixels, for a copy in another unit: no angle or ratio, which the unit leaves as they are.
std::string PixelSizesText(const Measurement& measurement, const MeasureWords& words)
{
    // A copy set to pixels is measured again for the sizes.
    Measurement inPixels = measurement;
    inPixels.unit = ruPixel;
    const MeasuredValues values = MeasureValues(inPixels);
    const auto px = [&words](double value) { return ValueWithUnit(value, ruPixel, words.numbers); };
    if (measurement.tool == MeasureTool::Gaps && measurement.arms == GapArms::Horizontal)
        return words.width + ' ' + px(values.dx);
    if (measurement.tool == MeasureTool::Gaps && measurement.arms == GapArms::Vertical)
        return words.height + ' ' + px(values.dy);
    if (measurement.tool == MeasureTool::Window)
        return words.width + ' ' + px(values.dx) + ", " + words.height + ' ' + px(values.dy) + "; " + words.inside + ' ' +
               px(Span(measurement.insideA.x, measurement.insideB.x) + 1.0) + " \u00d7 " +
               px(Span(measurement.insideA.y, measurement.insideB.y) + 1.0);
    if (measurement.tool != MeasureTool::Line)
        return words.width + ' ' + px(values.dx) + ", " + words.height + ' ' + px(values.dy);
    return "\u0394x " + px(values.dx) + ", \u0394y " + px(values.dy) + ", " + words.length + ' ' + px(values.length);
}

} // namespace

std::string MeasurementText(const Measurement& measurement, const MeasureWords& words)
{
    std::string where;
    switch (measurement.tool) {
    case MeasureTool::Line:
        where = words.line + ' ' + PointText(measurement.a, measurement.origin) + " \u2013 " +
                PointText(measurement.b, measurement.origin);
        break;
    case MeasureTool::Box:
        where = words.box + ' ' + PointText(measurement.a, measurement.origin) + " \u2013 " +
                PointText(measurement.b, measurement.origin);
        break;
    case MeasureTool::Window:
        where = words.window + ' ' + PointText(measurement.a, measurement.origin) + " \u2013 " +
                PointText(measurement.b, measurement.origin);
        break;
    case MeasureTool::Gaps:
        where = words.gaps + ' ' + PointText(measurement.pointer, measurement.origin);
        break;
    }
    std::string text = where + ": " + MeasurementValuesText(measurement, words);
    // In pixels the values already are the pixel sizes, so the bracket appears only for other
    // units.
    if (WrapUnits(measurement.unit) != ruPixel) text += " (" + PixelSizesText(measurement, words) + ')';
    return text;
}

} // namespace quillane
