// Tick lengths that grow with the text while the ticks stay where the calibration puts them, and
// the scales of the sizes that follow the desktop's text.

#include "core/ruler_sizes.h"
#include "core/scale_painter.h"
#include "recording_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quillane {
namespace {

using test::DrawnLine;
using test::DrawnText;
using test::RecordingCanvas;

// ---------------------------------------------------------------------------------------------
// Tick lengths follow the text size; their places follow only the unit and the calibration.

class TickLengths : public ::testing::TestWithParam<int> {};

TEST_P(TickLengths, GrowWithTheScaleAndKeepTheirPlaces)
{
    const bool vertical = GetParam() >= kUnitCount;
    const ScaleInput usual = vertical ? ScaleInput{84, 1244, {96, 96, 19.2, 19.2}} : ScaleInput{1244, 84, {96, 96, 19.2, 19.2}};
    ScaleInput doubled = usual;
    doubled.tickScale = 2.0;
    RecordingCanvas one;
    RecordingCanvas two;
    kScalePainters[GetParam()](one, usual);
    kScalePainters[GetParam()](two, doubled);
    ASSERT_EQ(one.lines().size(), two.lines().size());
    for (std::size_t k = 0; k < one.lines().size(); k += 2) {
        const DrawnLine& a = one.lines()[k];
        const DrawnLine& b = two.lines()[k];
        const DrawnLine& farB = two.lines()[k + 1];
        const int lengthA = vertical ? a.x2 : a.y2;
        const int lengthB = vertical ? b.x2 : b.y2;
        EXPECT_EQ(vertical ? b.y1 : b.x1, vertical ? a.y1 : a.x1) << "tick " << k / 2 << " moved";
        EXPECT_EQ(lengthB, 2 * lengthA) << "tick " << k / 2;
        EXPECT_EQ(vertical ? farB.x1 : farB.y1, 84 - lengthB) << "far tick " << k / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(TenPainters, TickLengths, ::testing::Range(0, 10));

// ---------------------------------------------------------------------------------------------
// The sizes' scales.

struct TextScaleCase {
    int dpi;
    double scale;
};

class TextScaleOfDpi : public ::testing::TestWithParam<TextScaleCase> {};

TEST_P(TextScaleOfDpi, IsTheDpiOver96WithinReason)
{
    EXPECT_DOUBLE_EQ(TextScale(GetParam().dpi), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(Dpis, TextScaleOfDpi,
                         ::testing::Values(TextScaleCase{96, 1.0}, TextScaleCase{144, 1.5}, TextScaleCase{192, 2.0},
                                           TextScaleCase{120, 1.25}, TextScaleCase{72, 0.75},
                                           TextScaleCase{0, 1.0}, TextScaleCase{-192, 1.0},
                                           TextScaleCase{1, 0.5}, TextScaleCase{1000000, 8.0},
                                           TextScaleCase{std::numeric_limits<int>::max(), 8.0}));

struct ScaledPixelsCase {
    int pixels;
    double scale;
    int result;
};

class ScaledPixelsOf : public ::testing::TestWithParam<ScaledPixelsCase> {};

TEST_P(ScaledPixelsOf, RoundsAndStaysInRange)
{
    EXPECT_EQ(ScaledPixels(GetParam().pixels, GetParam().scale), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScaledPixelsOf,
    ::testing::Values(ScaledPixelsCase{42, 2.0, 84}, ScaledPixelsCase{42, 1.5, 63}, ScaledPixelsCase{622, 2.0, 1244},
                      ScaledPixelsCase{10, 1.25, 13}, ScaledPixelsCase{2, 0.5, 1}, ScaledPixelsCase{1, 0.5, 1},
                      ScaledPixelsCase{0, 2.0, 0}, ScaledPixelsCase{-3, 2.0, -6},
                      ScaledPixelsCase{std::numeric_limits<int>::max(), 8.0, std::numeric_limits<int>::max()},
                      ScaledPixelsCase{std::numeric_limits<int>::min(), 8.0, std::numeric_limits<int>::min()},
                      ScaledPixelsCase{42, std::numeric_limits<double>::quiet_NaN(), 42},
                      ScaledPixelsCase{42, std::numeric_limits<double>::infinity(), 42},
                      ScaledPixelsCase{42, -2.0, 42}));

struct TickScaleCase {
    const char* name;
    double textScale;
    int thickness;
    double scale;
};

void PrintTo(const TickScaleCase& c, std::ostream* out) { *out << c.name; }

class TickScaleOf : public ::testing::TestWithParam<TickScaleCase> {};

TEST_P(TickScaleOf, FollowsTheTextAsFarAsTheThicknessHasRoom)
{
    EXPECT_DOUBLE_EQ(TickScale(GetParam().textScale, GetParam().thickness), GetParam().scale);
}

INSTANTIATE_TEST_SUITE_P(
    Rulers, TickScaleOf,
    ::testing::Values(TickScaleCase{"DefaultAt192", 2.0, 84, 2.0}, TickScaleCase{"StoredAt192", 2.0, 42, 1.0},
                      TickScaleCase{"BetweenAt192", 2.0, 63, 1.5}, TickScaleCase{"ThickAt96", 1.0, 200, 1.0},
                      TickScaleCase{"ThinAt96", 1.0, 20, 1.0}, TickScaleCase{"DefaultAt144", 1.5, 63, 1.5},
                      TickScaleCase{"At72", 0.75, 42, 0.75}, TickScaleCase{"Unknown", std::nan(""), 84, 1.0},
                      TickScaleCase{"NoThickness", 2.0, -5, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
