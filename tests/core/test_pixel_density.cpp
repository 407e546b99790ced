/*
 * Checks the three density calculations. DensityFromPhysicalSize works from pixel counts and
 * millimetres, DensityFromKnownLength from one measured length, and DisplayCalibration chooses
 * between the monitor's size, the desktop's dots per inch and 96. Each returns a Density holding
 * x, y and a refusal reason. Some refusals still carry the computed values, so the tests compare
 * all three fields rather than just whether the result was accepted.
 */
#include "core/pixel_density.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quillane {
namespace {

// One monitor row: pixel counts, physical size in millimetres, and the full Density expected back.
struct MonitorCase {
    std::string name;
    int widthPixels;
    int heightPixels;
    double widthMillimetres;
    double heightMillimetres;
    Density expected;
};

void PrintTo(const MonitorCase& c, std::ostream* os) { *os << c.name; }

class DensityFromMonitor : public ::testing::TestWithParam<MonitorCase> {};

// x and y are checked even on refusal, because OutOfRange and Mismatched return the rounded
// densities they refused, while the other reasons return zeros.
TEST_P(DensityFromMonitor, GivesTheDensityOrTheReasonItIsRefused)
{
    const MonitorCase& c = GetParam();
    const Density got = DensityFromPhysicalSize(c.widthPixels, c.heightPixels, c.widthMillimetres, c.heightMillimetres);
    EXPECT_EQ(got.refusal, c.expected.refusal);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Short name for an accepted result, to keep the tables readable.
constexpr auto ok = DensityRefusal::None;

// Density is pixels over inches, rounded. For example, 1920 / (531 / 25.4) = 91.84 gives 92. A
// size that is zero, negative, NaN, or has no pixels gives NoSize. Sizes equal to the aspect ratio
// or the pixel count give Placeholder. Beyond that, huge_wall gives 1920 / (5000 / 25.4) = 9.75,
// so 10, which is OutOfRange. mismatched_axes gives 92 against 69; axes 100 and 114 are still
// accepted.
INSTANTIATE_TEST_SUITE_P(
    Monitors, DensityFromMonitor,
    ::testing::Values(
        MonitorCase{"desktop_24in_1080p", 1920, 1080, 531, 299, {92, 92, ok}},
        MonitorCase{"desktop_27in_1440p", 2560, 1440, 597, 336, {109, 109, ok}},
        MonitorCase{"desktop_32in_4k", 3840, 2160, 698, 393, {140, 140, ok}},
        MonitorCase{"laptop_14in_1080p", 1920, 1080, 309, 174, {158, 158, ok}},
        MonitorCase{"laptop_15in_768p", 1366, 768, 344, 194, {101, 101, ok}},
        MonitorCase{"laptop_13in_retina", 2560, 1600, 286, 179, {227, 227, ok}},
        MonitorCase{"xvfb_96", 1920, 1080, 508, 286, {96, 96, ok}},
        MonitorCase{"xvfb_120", 1280, 1024, 271, 217, {120, 120, ok}},
        MonitorCase{"axes_14_percent_apart", 1000, 1000, 254, 222.8, {100, 114, ok}},
        MonitorCase{"no_size", 1920, 1080, 0, 0, {0, 0, DensityRefusal::NoSize}},
        MonitorCase{"one_side_zero", 1920, 1080, 531, 0, {0, 0, DensityRefusal::NoSize}},
        MonitorCase{"negative", 1920, 1080, -531, -299, {0, 0, DensityRefusal::NoSize}},
        MonitorCase{"not_a_number", 1920, 1080, kNaN, 299, {0, 0, DensityRefusal::NoSize}},
        MonitorCase{"no_pixels", 0, 0, 531, 299, {0, 0, DensityRefusal::NoSize}},
        MonitorCase{"aspect_16_9_in_cm", 1920, 1080, 160, 90, {0, 0, DensityRefusal::Placeholder}},
        MonitorCase{"aspect_16_10_in_cm", 1920, 1200, 160, 100, {0, 0, DensityRefusal::Placeholder}},
        MonitorCase{"aspect_4_3_as_mm", 1024, 768, 4, 3, {0, 0, DensityRefusal::Placeholder}},
        MonitorCase{"pixel_count_in_mm", 1920, 1080, 1920, 1080, {0, 0, DensityRefusal::Placeholder}},
        MonitorCase{"tiny", 800, 480, 95, 57, {0, 0, DensityRefusal::TooSmall}},
        MonitorCase{"huge_wall", 1920, 1080, 5000, 2812, {10, 10, DensityRefusal::OutOfRange}},
        MonitorCase{"absurdly_dense", 3840, 2160, 150, 100, {650, 549, DensityRefusal::OutOfRange}},
        MonitorCase{"absurd_size_within_int", 1920, 1080, 1e-300, 1e-300, {0, 0, DensityRefusal::TooSmall}},
        MonitorCase{"mismatched_axes", 1920, 1080, 531, 400, {92, 69, DensityRefusal::Mismatched}}),
    [](const ::testing::TestParamInfo<MonitorCase>& info) { return info.param.name; });

// One known-length row: how many pixels the length spans on screen, the length in its unit, and
// the expected Density, which has the same value on both axes.
struct LengthCase {
    std::string name;
    int lengthPixels;
    double length;
    LengthUnit unit;
    Density expected;
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class DensityFromLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(DensityFromLength, GivesTheDensityOrTheReasonItIsRefused)
{
    const LengthCase& c = GetParam();
    const Density got = DensityFromKnownLength(c.lengthPixels, c.length, c.unit);
    EXPECT_EQ(got.refusal, c.expected.refusal);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, DensityFromLength,
    ::testing::Values(
        LengthCase{"bank_card_at_96", 324, kBankCardMillimetres, LengthUnit::Millimetre, {96, 96, ok}},
        LengthCase{"bank_card_at_157", 529, kBankCardMillimetres, LengthUnit::Millimetre, {157, 157, ok}},
        LengthCase{"ten_centimetres", 472, 10, LengthUnit::Centimetre, {120, 120, ok}},
        LengthCase{"inches", 622, 6.48, LengthUnit::Inch, {96, 96, ok}},
        LengthCase{"rounds_to_nearest", 623, 6.48, LengthUnit::Inch, {96, 96, ok}},
        LengthCase{"zero_length", 622, 0, LengthUnit::Inch, {0, 0, DensityRefusal::NoSize}},
        LengthCase{"negative_length", 622, -3, LengthUnit::Inch, {0, 0, DensityRefusal::NoSize}},
        LengthCase{"not_a_number", 622, kNaN, LengthUnit::Inch, {0, 0, DensityRefusal::NoSize}},
        LengthCase{"infinite", 622, std::numeric_limits<double>::infinity(), LengthUnit::Inch,
                   {0, 0, DensityRefusal::NoSize}},
        LengthCase{"no_pixels", 0, 10, LengthUnit::Centimetre, {0, 0, DensityRefusal::NoSize}},
        LengthCase{"length_far_too_short", 622, 1, LengthUnit::Millimetre, {15799, 15799, DensityRefusal::OutOfRange}},
        LengthCase{"length_far_too_long", 100, 1000, LengthUnit::Millimetre, {3, 3, DensityRefusal::OutOfRange}},
        LengthCase{"tiny_length_within_int", 32767, 1e-300, LengthUnit::Inch,
                   {999999, 999999, DensityRefusal::OutOfRange}}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return info.param.name; });

// One display row: the monitor's reported size, the desktop's dots per inch used for both axes,
// and the densities expected.
struct DisplayCase {
    std::string name;
    double widthMillimetres;
    double heightMillimetres;
    int logicalDpi;
    int expectedX;
    int expectedY;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

class DisplayCalibrationOfAMonitor : public ::testing::TestWithParam<DisplayCase> {};

// First start, Defaults and Reset all take this: the monitor's believable size, else the desktop's
// dots per inch (192 at 200%), else 96.
TEST_P(DisplayCalibrationOfAMonitor, TakesTheSizeFirstThenTheDesktop)
{
    const DisplayCase& c = GetParam();
    // The pixel count is fixed at 1920x1080, so only the size and the desktop value vary between
    // rows.
    const Density got = DisplayCalibration(1920, 1080, c.widthMillimetres, c.heightMillimetres, c.logicalDpi, c.logicalDpi);
    // Every row must come back accepted, because some fallback always applies.
    EXPECT_TRUE(got.accepted());
    EXPECT_EQ(got.x, c.expectedX);
    EXPECT_EQ(got.y, c.expectedY);
}

// 309x174 mm gives 158 (1920 / (309 / 25.4) = 157.8) whatever the desktop says. A missing,
// placeholder or NaN size takes the desktop's value. A desktop value of 0 or 1000000 falls back to
// 96.
INSTANTIATE_TEST_SUITE_P(
    Monitors, DisplayCalibrationOfAMonitor,
    ::testing::Values(DisplayCase{"real_size_at_96", 309, 174, 96, 158, 158},
                      DisplayCase{"real_size_at_192", 309, 174, 192, 158, 158},
                      DisplayCase{"no_size_at_96", 0, 0, 96, 96, 96},
                      DisplayCase{"no_size_at_192", 0, 0, 192, 192, 192},
                      DisplayCase{"placeholder_at_192", 160, 90, 192, 192, 192},
                      DisplayCase{"nan_at_144", kNaN, kNaN, 144, 144, 144},
                      DisplayCase{"nothing_usable", 0, 0, 0, 96, 96},
                      DisplayCase{"absurd_desktop_value", 0, 0, 1000000, 96, 96}),
    [](const ::testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

} // namespace
} // namespace quillane
