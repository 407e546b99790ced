#pragma once

#include "axis_calibration.h"
#include "number_format.h"
#include "ruler_types.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quillane {

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

enum class MeasureTool : std::uint8_t { Line, Box, Gaps, Window };

// Which of the gaps' arms a measurement shows: the row across, the column, or both.
enum class GapArms : std::uint8_t { Both, Horizontal, Vertical };

// One measurement on the screen, in screen pixels. A line runs between the centres of its end
// pixels a and b; a box spans from corner pixel a to corner pixel b, both included; gaps span
// from a (left, top) to b (right, bottom), both included, along the row and column of `pointer`;
// a window's frame spans from a to b and its client area from insideA to insideB, all included.
struct Measurement {
    MeasureTool tool = MeasureTool::Line;
    PixelPoint a;
    PixelPoint b;
    PixelPoint pointer;
    PixelPoint insideA;
    PixelPoint insideB;
    // The top-left pixel of the monitor of the first point: coordinates in texts count from it.
    PixelPoint origin;
    RulerUnit unit = ruPixel;
    // The ruler's calibration with the percent of the monitor of the first point.
    AxisCalibration calibration;
    // Gaps only: the arms drawn, read and copied.
    GapArms arms = GapArms::Both;
};

// What a measurement reads, in its unit. A line's dx and dy are sizes (never negative); its
// angle points right at 0 and turns counter-clockwise, in (-180, 180], rounded to a tenth.
struct MeasuredValues {
    double dx = 0.0;
    double dy = 0.0;
    double length = 0.0;
    // In percent, a slanted line's length cannot be a share of one side: it is given in pixels.
    bool lengthInPixels = false;
    double angleDegrees = 0.0;
};
MeasuredValues MeasureValues(const Measurement& measurement);

// Whether two measurements read alike: the same tool over the same pixels, in the same unit and
// arms. Where the pointer is plays no part: over a pinned window or gaps it only places the arms.
bool SameReading(const Measurement& one, const Measurement& other);

// The end of a line held horizontal, vertical or at 45 degrees, whichever is nearest.
PixelPoint ConstrainLineEnd(PixelPoint start, PixelPoint end);

// A picture of 32-bit pixels 0xAARRGGBB (alpha ignored), `stride` pixels from one row to the next.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t stride = 0;
};

inline constexpr int kDefaultGapTolerance = 4;
inline constexpr int kLargestGapTolerance = 255;

// From `at`, the last pixels left, right, up and down that differ from the pixel at `at` by at
// most `tolerance` levels in every channel, without crossing one that differs more. Nothing
// when `at` lies outside the picture.
struct GapSpans {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    friend bool operator==(const GapSpans&, const GapSpans&) = default;
};
std::optional<GapSpans> FindGaps(const PixelView& picture, PixelPoint at, int tolerance);

// The words of a measurement's text, in the interface language.
struct MeasureWords {
    std::string line = "Line";
    std::string box = "Box";
    std::string gaps = "Gaps";
    std::string window = "Window";
    std::string inside = "inside";
    std::string length = "length";
    std::string angle = "angle";
    std::string width = "width";
    std::string height = "height";
    NumberStyle numbers;
    std::string ratio = "ratio";
};

// The values alone, as shown beside the measurement: "Δx 300 px, Δy 0 px, length 300 px, angle 0.0°";
// a box adds its aspect ratio from its pixels: "width 300 px, height 200 px, ratio 3:2 (1.50)";
// a window's: "width 510 px, height 330 px; inside 500 px × 300 px".
std::string MeasurementValuesText(const Measurement& measurement, const MeasureWords& words);
// One line for the clipboard: the tool, where it lies within its monitor, and the values; in a
// unit other than pixels, the sizes in pixels after them, in brackets.
std::string MeasurementText(const Measurement& measurement, const MeasureWords& words);

// Pinned measurements past this many are refused: memory stays bounded however long one clicks.
inline constexpr std::size_t kMaxPinnedMeasurements = 1000;

} // namespace quillane
