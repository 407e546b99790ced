/*
 * Table-driven tests for the measuring core. AxisCalibration::ToUnits converts pixels per axis and
 * unit. MeasureValues reads the sides, length and angle of a line, or the extent of a box or gaps.
 * ConstrainLineEnd snaps a drag to eight directions, and FindGaps scans a PixelView for the run of
 * similar pixels through a point. MeasurementText and MeasurementValuesText write the copied line
 * in the words and number style given. LineOf, Extent, On, GapsAt and WithArms each take or build
 * a Measurement and set further fields, so rows nest them to build their input; Picture owns the
 * buffer each PixelView points into.
 */
#include "core/measurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quillane {
namespace {

// 96 pixels per inch across, 48 down, on a 1920 x 1080 monitor: reading the wrong axis shows.
constexpr AxisCalibration kUneven{96, 48, 19.2, 10.8};

// One conversion: a pixel count along one axis, the unit and calibration, and the expected
// reading; vertical selects the downward figures of the calibration.
struct ConversionCase {
    const char* name;
    RulerUnit unit;
    AxisCalibration calibration;
    double pixels;
    bool vertical;
    double expected;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, UsesTheCalibrationOfItsAxis)
{
    const ConversionCase& c = GetParam();
    // The 1e-9 margin absorbs rounding in the divisions, as in CentimetreDown's 96 / 48 * 2.54 =
    // 5.08.
    EXPECT_NEAR(c.calibration.ToUnits(c.pixels, c.unit, c.vertical), c.expected, 1e-9);
}

// Under kUneven, 96 pixels make an inch across and 48 make one down, and the last two figures are
// pixels per percent: 192 / 19.2 = 10 across and 108 / 10.8 = 10 down. A pica is a sixth of an
// inch, so 96 px down reads 96 / 48 * 6 = 12. Zero or negative calibrations read 0, and the unit
// value 7 must read as inches, giving 96 / 96 = 1.0.
INSTANTIATE_TEST_SUITE_P(
    Units, Conversion,
    ::testing::Values(ConversionCase{"InchAcross", ruInch, kUneven, 192, false, 2.0},
                      ConversionCase{"InchDown", ruInch, kUneven, 192, true, 4.0},
                      ConversionCase{"CentimetreAcross", ruCentimetre, kUneven, 96, false, 2.54},
                      ConversionCase{"CentimetreDown", ruCentimetre, kUneven, 96, true, 5.08},
                      ConversionCase{"PixelIgnoresCalibration", ruPixel, kUneven, 123, true, 123.0},
                      ConversionCase{"PercentOfWidth", ruPercent, kUneven, 192, false, 10.0},
                      ConversionCase{"PercentOfHeight", ruPercent, kUneven, 108, true, 10.0},
                      ConversionCase{"PicaAcross", ruPica, kUneven, 96, false, 6.0},
                      ConversionCase{"PicaDown", ruPica, kUneven, 96, true, 12.0},
                      ConversionCase{"ZeroCalibrationReadsZero", ruInch, AxisCalibration{0, 0, 0.0, 0.0}, 96, false, 0.0},
                      ConversionCase{"NegativeCalibrationReadsZero", ruPica, AxisCalibration{-5, -5, -1.0, -1.0}, 96, true, 0.0},
                      ConversionCase{"UnitOutOfRangeWrapsToInch", 7, kUneven, 96, false, 1.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds a Line measurement from a to b. The unit defaults to pixels and the calibration to
// kUneven, so unit rows need to pass only the unit.
Measurement LineOf(PixelPoint a, PixelPoint b, RulerUnit unit = ruPixel, AxisCalibration calibration = kUneven)
{
    Measurement m;
    m.tool = MeasureTool::Line;
    m.a = a;
    m.b = b;
    m.unit = unit;
    m.calibration = calibration;
    return m;
}

// Expected reading of a line: dx and dy as unsigned side lengths in the line's unit, the length,
// whether that length is in pixels instead of the unit, and the angle in degrees.
struct LineCase {
    const char* name;
    Measurement line;
    double dx;
    double dy;
    double length;
    bool lengthInPixels;
    double angle;
};

class Line : public ::testing::TestWithParam<LineCase> {};

TEST_P(Line, ReadsSidesLengthAndAngle)
{
    const LineCase& c = GetParam();
    const MeasuredValues v = MeasureValues(c.line);
    EXPECT_NEAR(v.dx, c.dx, 1e-9);
    EXPECT_NEAR(v.dy, c.dy, 1e-9);
    EXPECT_NEAR(v.length, c.length, 1e-9);
    EXPECT_EQ(v.lengthInPixels, c.lengthInPixels);
    // EXPECT_DOUBLE_EQ and not EXPECT_NEAR, because the angle must come back already rounded to
    // one decimal: the 53.13° of a 30-40-50 line has to read exactly 53.1.
    EXPECT_DOUBLE_EQ(v.angleDegrees, c.angle);
}

// Angles run counter-clockwise from rightward with screen y pointing down, so up is 90 and down is
// -90, and (0,0)-(40,30) gives atan2(-30, 40) ≈ -36.87, kept as -36.9. Sides convert before the
// angle, so (0,48)-(96,0) in inches is 1 by 1 at 45°, not the pixel 26.6°. A slanted percent line
// has no single unit, so its length is the pixel hypot(192, 108) ≈ 220.3 and its angle the pixel
// 29.4°. A zeroed calibration reads 0 on every side, but the angle still follows the pixels.
INSTANTIATE_TEST_SUITE_P(
    Lines, Line,
    ::testing::Values(
        // Between the centres of the end pixels: from x=100 to x=400 is 300 pixels.
        LineCase{"RightCountsCentres", LineOf({100, 50}, {400, 50}), 300, 0, 300, false, 0.0},
        LineCase{"Left", LineOf({400, 50}, {100, 50}), 300, 0, 300, false, 180.0},
        LineCase{"Up", LineOf({5, 200}, {5, 100}), 0, 100, 100, false, 90.0},
        LineCase{"Down", LineOf({5, 100}, {5, 200}), 0, 100, 100, false, -90.0},
        LineCase{"FirstQuadrant", LineOf({0, 0}, {30, -40}), 30, 40, 50, false, 53.1},
        LineCase{"SecondQuadrant", LineOf({0, 0}, {-10, -10}), 10, 10, std::sqrt(200.0), false, 135.0},
        LineCase{"ThirdQuadrant", LineOf({0, 0}, {-10, 10}), 10, 10, std::sqrt(200.0), false, -135.0},
        LineCase{"FourthQuadrant", LineOf({0, 0}, {40, 30}), 40, 30, 50, false, -36.9},
        LineCase{"NoTravel", LineOf({7, 7}, {7, 7}), 0, 0, 0, false, 0.0},
        // 96 pixels across and 48 up are one inch each: the sides convert before the angle.
        LineCase{"InchesConvertEachSide", LineOf({0, 48}, {96, 0}, ruInch), 1, 1, std::sqrt(2.0), false, 45.0},
        LineCase{"CentimetresConvertEachSide", LineOf({0, 0}, {96, 0}, ruCentimetre), 2.54, 0, 2.54, false, 0.0},
        LineCase{"PicaDown", LineOf({0, 0}, {0, 48}, ruPica), 0, 6, 6, false, -90.0},
        LineCase{"PercentAcross", LineOf({0, 0}, {192, 0}, ruPercent), 10, 0, 10, false, 0.0},
        LineCase{"PercentDown", LineOf({0, 0}, {0, 216}, ruPercent), 0, 20, 20, false, -90.0},
        // A slanted line in percent is measured in pixels, its angle the pixel angle.
        LineCase{"PercentSlantedInPixels", LineOf({0, 0}, {192, -108}, ruPercent), 10, 10, std::hypot(192.0, 108.0),
                 true, 29.4},
        LineCase{"DamagedCalibrationKeepsDirection", LineOf({0, 0}, {0, -10}, ruInch, AxisCalibration{}), 0, 0, 0,
                 false, 90.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Same as LineOf with the tool swapped, so boxes and gaps are also measured under kUneven.
Measurement Extent(MeasureTool tool, PixelPoint a, PixelPoint b, RulerUnit unit = ruPixel)
{
    Measurement m = LineOf(a, b, unit);
    m.tool = tool;
    return m;
}

// Expected width and height, compared against the dx and dy that MeasureValues returns.
struct ExtentCase {
    const char* name;
    Measurement measurement;
    double width;
    double height;
};

class Extents : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(Extents, CountBothEndPixels)
{
    const ExtentCase& c = GetParam();
    const MeasuredValues v = MeasureValues(c.measurement);
    EXPECT_NEAR(v.dx, c.width, 1e-9);
    EXPECT_NEAR(v.dy, c.height, 1e-9);
}

// Unlike a line, these count both end pixels: 500 to 799 is 799 - 500 + 1 = 300 wide in either
// drag direction, and a single pixel is 1 by 1. In units each axis converts its own count: 96 by
// 48 px is 1 by 1 inch, and 192 by 108 px is 10 by 10 percent.
INSTANTIATE_TEST_SUITE_P(
    BoxesAndGaps, Extents,
    ::testing::Values(ExtentCase{"BoxFirstToLastPixel", Extent(MeasureTool::Box, {500, 400}, {799, 599}), 300, 200},
                      ExtentCase{"BoxDraggedBackwards", Extent(MeasureTool::Box, {799, 599}, {500, 400}), 300, 200},
                      ExtentCase{"BoxOfOnePixel", Extent(MeasureTool::Box, {3, 3}, {3, 3}), 1, 1},
                      ExtentCase{"BoxInInches", Extent(MeasureTool::Box, {0, 0}, {95, 47}, ruInch), 1, 1},
                      ExtentCase{"GapsInPercent", Extent(MeasureTool::Gaps, {0, 0}, {191, 107}, ruPercent), 10, 10},
                      ExtentCase{"GapsAcrossABox", Extent(MeasureTool::Gaps, {500, 400}, {799, 599}), 300, 200}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a drag from (100, 100) ends, and where the constrained end must land.
struct ConstrainCase {
    const char* name;
    PixelPoint end;
    PixelPoint expected;
};

class Constrain : public ::testing::TestWithParam<ConstrainCase> {};

TEST_P(Constrain, KeepsTheNearestOfEightDirections)
{
    EXPECT_EQ(ConstrainLineEnd({100, 100}, GetParam().end), GetParam().expected);
}

// The eight directions lie 45° apart, so the border between flat and diagonal is at 22.5°, a slope
// of tan 22.5° ≈ 0.414: 41 down over 100 across snaps flat, and 42 snaps diagonal. A flat or
// upright snap keeps the offset along its axis and zeroes the other. A diagonal snap sets both
// offsets to the larger magnitude, so (60, 50), with offsets -40 and -50, becomes (50, 50).
INSTANTIATE_TEST_SUITE_P(
    Directions, Constrain,
    ::testing::Values(ConstrainCase{"NearlyHorizontal", {200, 120}, {200, 100}},
                      ConstrainCase{"NearlyVerticalUp", {95, 10}, {100, 10}},
                      ConstrainCase{"DiagonalDownRight", {150, 140}, {150, 150}},
                      ConstrainCase{"DiagonalUpLeft", {60, 50}, {50, 50}},
                      ConstrainCase{"JustBelowTheBorder", {200, 141}, {200, 100}},
                      ConstrainCase{"JustAboveTheBorder", {200, 142}, {200, 200}},
                      ConstrainCase{"NoTravel", {100, 100}, {100, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// A small picture built row by row; `padding` pixels of another colour end each row, which the
// search must never read.
struct Picture {
    // Width and height are the pixels the view exposes; padding adds that many columns to each row
    // in memory only.
    int width;
    int height;
    int padding;
    // height rows of width + padding pixels each, stored row after row.
    std::vector<std::uint32_t> pixels;

    Picture(int w, int h, std::uint32_t fill, int pad = 0)
        : width(w), height(h), padding(pad), pixels(static_cast<std::size_t>((w + pad) * h), fill)
    {
        // Paints the padding after the fill, over columns width to width + padding - 1 of every
        // row.
        for (int y = 0; y < h; ++y)
            for (int x = w; x < w + pad; ++x) at(x, y) = 0xff123456;
    }
    // Indexes with the padded row length, as the view's stride does; x may reach into the padding,
    // which the constructor uses.
    std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * (width + padding) + x)]; }
    // Both corners are inclusive, so the right column and the bottom row are painted too.
    void fill(int left, int top, int right, int bottom, std::uint32_t colour)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) at(x, y) = colour;
    }
    // The stride of width + padding makes the view skip each row's padding. The view points into
    // pixels, so it is valid only while this Picture lives and pixels is not resized.
    PixelView view() const { return {pixels.data(), width, height, width + padding}; }
};

constexpr std::uint32_t kWhite = 0xffffffff;
constexpr std::uint32_t kBlack = 0xff000000;

// A 10 x 8 white picture with 3 padding columns, and a black box over x 3..6 and y 2..4 inclusive.
Picture WhiteWithBlackBox()
{
    Picture p(10, 8, kWhite, 3);
    p.fill(3, 2, 6, 4, kBlack);
    return p;
}

Picture GreyRamp()
{
    // Each pixel one level brighter than its left neighbour, in all three channels.
    Picture p(12, 3, kBlack);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) {
            // Levels run from 100 at x = 0 to 111 at x = 11.
            const auto level = static_cast<std::uint32_t>(100 + x);
            // Shifts bind tighter than |, so the level lands in each of the three low bytes under
            // the opaque top byte.
            p.at(x, y) = 0xff000000 | level << 16 | level << 8 | level;
        }
    return p;
}

Picture OneChannelStep()
{
    // Only blue changes, by 6 levels, at x = 4.
    Picture p(8, 1, 0xff204060);
    p.fill(4, 0, 7, 0, 0xff204066);
    return p;
}

// expected holds the first and last column of the run through at, then its first and last row, as
// InsideTheBox's {3, 6, 2, 4} matches the box.
struct GapCase {
    const char* name;
    Picture picture;
    PixelPoint at;
    int tolerance;
    GapSpans expected;
};

class Gaps : public ::testing::TestWithParam<GapCase> {};

TEST_P(Gaps, StopAtTheFirstPixelBeyondTolerance)
{
    const GapCase& c = GetParam();
    const std::optional<GapSpans> spans = FindGaps(c.picture.view(), c.at, c.tolerance);
    ASSERT_TRUE(spans.has_value());
    EXPECT_EQ(*spans, c.expected);
}

// Each pixel is compared with the starting pixel, not with its neighbour. On the ramp, starting at
// level 105 with tolerance 3, the run stops at x = 2 and x = 8, levels 102 and 108, each exactly 3
// off, so a difference equal to the tolerance still counts. A tolerance of 6 lets the blue step of
// 6 through, while 5 stops the run at x = 3. A negative tolerance acts as 0, and 100000 takes in
// every level. CornerPixel reaches x = 9 and goes no further.
INSTANTIATE_TEST_SUITE_P(
    Pictures, Gaps,
    ::testing::Values(GapCase{"UniformReachesEveryEdge", Picture(5, 4, kWhite, 2), {2, 1}, 0, {0, 4, 0, 3}},
                      GapCase{"InsideTheBox", WhiteWithBlackBox(), {4, 3}, 4, {3, 6, 2, 4}},
                      GapCase{"BesideTheBox", WhiteWithBlackBox(), {1, 3}, 4, {0, 2, 0, 7}},
                      GapCase{"BelowTheBox", WhiteWithBlackBox(), {5, 6}, 4, {0, 9, 5, 7}},
                      GapCase{"CornerPixel", WhiteWithBlackBox(), {9, 7}, 0, {0, 9, 0, 7}},
                      GapCase{"RampWithinTolerance", GreyRamp(), {5, 1}, 3, {2, 8, 0, 2}},
                      GapCase{"RampBeyondTolerance", GreyRamp(), {5, 1}, 0, {5, 5, 0, 2}},
                      GapCase{"RampHugeToleranceIsClamped", GreyRamp(), {5, 1}, 100000, {0, 11, 0, 2}},
                      GapCase{"NegativeToleranceIsZero", GreyRamp(), {5, 1}, -3, {5, 5, 0, 2}},
                      GapCase{"OneChannelBeyond", OneChannelStep(), {1, 0}, 5, {0, 3, 0, 0}},
                      GapCase{"OneChannelWithin", OneChannelStep(), {1, 0}, 6, {0, 7, 0, 0}},
                      GapCase{"OnePixelPicture", Picture(1, 1, kBlack), {0, 0}, 4, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every point one step outside the 4 x 4 picture, an empty default view, and a view whose stride
// of 2 is shorter than its width of 4 must each give nullopt.
TEST(GapsOutside, NothingOutsideThePictureOrWithoutOne)
{
    const Picture p(4, 4, kWhite);
    for (const PixelPoint at : {PixelPoint{-1, 0}, PixelPoint{0, -1}, PixelPoint{4, 0}, PixelPoint{0, 4}})
        EXPECT_FALSE(FindGaps(p.view(), at, 4).has_value()) << at.x << "," << at.y;
    EXPECT_FALSE(FindGaps(PixelView{}, {0, 0}, 4).has_value());
    EXPECT_FALSE(FindGaps(PixelView{p.pixels.data(), 4, 4, 2}, {0, 0}, 4).has_value()) << "stride shorter than a row";
}

// Sets the monitor origin, and the text then writes its coordinates relative to it.
Measurement On(Measurement m, PixelPoint origin)
{
    m.origin = origin;
    return m;
}

struct TextCase {
    const char* name;
    Measurement measurement;
    const char* expected;
};

class Text : public ::testing::TestWithParam<TextCase> {};

TEST_P(Text, IsOneLineWithCoordinatesWithinTheMonitor)
{
    EXPECT_EQ(MeasurementText(GetParam().measurement, MeasureWords{}), GetParam().expected);
}

// A gaps measurement whose a and b are the run's end pixels and whose pointer is the point the
// text reports.
Measurement GapsAt(PixelPoint pointer, PixelPoint a, PixelPoint b)
{
    Measurement m = Extent(MeasureTool::Gaps, a, b);
    m.pointer = pointer;
    return m;
}

// Pixels print as whole numbers, inches with three decimals, percent and centimetres with two, and
// angles with one. A reading in another unit appends the pixel figures in brackets, where
// (0,48)-(96,0) is 107 px, from √(96² + 48²) ≈ 107.3. On the second monitor each point loses the
// origin (1920, 0), so the pointer (1970, 30) prints as (50, 30). The box ratio comes from pixels:
// 2.54 by 2.54 cm is still 96 by 48 px, so it reads 2:1 (2.00).
INSTANTIATE_TEST_SUITE_P(
    Copies, Text,
    ::testing::Values(
        TextCase{"LineInPixels", LineOf({100, 200}, {400, 200}),
                 "Line (100, 200) \u2013 (400, 200): \u0394x 300 px, \u0394y 0 px, length 300 px, angle 0.0\u00b0"},
        TextCase{"LineOnASecondMonitor", On(LineOf({1920, 0}, {1950, 40}), {1920, 0}),
                 "Line (0, 0) \u2013 (30, 40): \u0394x 30 px, \u0394y 40 px, length 50 px, angle -53.1\u00b0"},
        TextCase{"LineInInches", LineOf({0, 48}, {96, 0}, ruInch),
                 "Line (0, 48) \u2013 (96, 0): \u0394x 1.000 in, \u0394y 1.000 in, length 1.414 in, angle 45.0\u00b0"
                 " (\u0394x 96 px, \u0394y 48 px, length 107 px)"},
        TextCase{"SlantedLineInPercent", LineOf({0, 0}, {192, -108}, ruPercent),
                 "Line (0, 0) \u2013 (192, -108): \u0394x 10.00 %, \u0394y 10.00 %, length 220 px, angle 29.4\u00b0"
                 " (\u0394x 192 px, \u0394y 108 px, length 220 px)"},
        TextCase{"BoxInCentimetres", Extent(MeasureTool::Box, {0, 0}, {95, 47}, ruCentimetre),
                 "Box (0, 0) \u2013 (95, 47): width 2.54 cm, height 2.54 cm, ratio 2:1 (2.00) (width 96 px, height 48 px)"},
        TextCase{"GapsOnASecondMonitor", On(GapsAt({1970, 30}, {1920, 0}, {2015, 47}), {1920, 0}),
                 "Gaps (50, 30): width 96 px, height 48 px"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the words set here change. The number style stays the default, so the figures print as in
// English, and the 10 by 5 px box gives 2:1 (2.00).
TEST(Text, UsesTheWordsGiven)
{
    MeasureWords french;
    french.box = "Cadre";
    french.width = "largeur";
    french.height = "hauteur";
    french.ratio = "rapport";
    EXPECT_EQ(MeasurementText(Extent(MeasureTool::Box, {0, 0}, {9, 4}), french),
              "Cadre (0, 0) \u2013 (9, 4): largeur 10 px, hauteur 5 px, rapport 2:1 (2.00)");
}


// Pasted into a French text, the copied line reads as French: decimal commas, a space that never
// breaks before the percent sign, the unit symbols as they are.
struct FrenchCase {
    const char* name;
    Measurement measurement;
    const char* expected;
};

class FrenchText : public ::testing::TestWithParam<FrenchCase> {};

// Every word these rows print is replaced, except "angle" and the Δx and Δy labels, which stay as
// the defaults give them.
TEST_P(FrenchText, WritesFrenchNumbers)
{
    MeasureWords french;
    french.line = "Ligne";
    french.box = "Rectangle";
    french.length = "longueur";
    french.width = "largeur";
    french.height = "hauteur";
    french.ratio = "rapport";
    french.numbers = NumberStyleOf("fr");
    EXPECT_EQ(MeasurementText(GetParam().measurement, french), GetParam().expected);
}

// 200 px across at 96 per inch is 2.0833..., written 2,083 in, and 100 px down at 48 per inch
// gives the same.
INSTANTIATE_TEST_SUITE_P(
    Copies, FrenchText,
    ::testing::Values(
        FrenchCase{"BoxInInches", Extent(MeasureTool::Box, {0, 0}, {199, 99}, ruInch),
                   "Rectangle (0, 0) \u2013 (199, 99): largeur 2,083 in, hauteur 2,083 in, rapport 2:1 (2,00)"
                   " (largeur 200 px, hauteur 100 px)"},
        FrenchCase{"LineInInches", LineOf({0, 48}, {96, 0}, ruInch),
                   "Ligne (0, 48) \u2013 (96, 0): \u0394x 1,000 in, \u0394y 1,000 in, longueur 1,414 in, angle 45,0\u00b0"
                   " (\u0394x 96 px, \u0394y 48 px, longueur 107 px)"},
        FrenchCase{"SlantedLineInPercent", LineOf({0, 0}, {192, -108}, ruPercent),
                   "Ligne (0, 0) \u2013 (192, -108): \u0394x 10,00\u00a0%, \u0394y 10,00\u00a0%, longueur 220 px, angle 29,4\u00b0"
                   " (\u0394x 192 px, \u0394y 108 px, longueur 220 px)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Gaps shown in one direction read and copy that direction alone; the field means nothing to
// other tools.
Measurement WithArms(Measurement m, GapArms arms, RulerUnit unit = ruPixel)
{
    // Sets which gap arms are shown and the unit; every other field keeps the value of the
    // measurement passed in.
    m.arms = arms;
    m.unit = unit;
    return m;
}

// values is what MeasurementValuesText returns, the figures alone; copied is the full line that
// MeasurementText returns.
struct ArmsCase {
    const char* name;
    Measurement measurement;
    bool french;
    const char* values;
    const char* copied;
};

class Arms : public ::testing::TestWithParam<ArmsCase> {};

TEST_P(Arms, ReadAndCopyOnlyTheArmsShown)
{
    MeasureWords words;
    if (GetParam().french) {
        words.gaps = "\u00c9carts";
        words.width = "largeur";
        words.height = "hauteur";
        words.box = "Rectangle";
        words.numbers = NumberStyleOf("fr");
    }
    EXPECT_EQ(MeasurementValuesText(GetParam().measurement, words), GetParam().values);
    EXPECT_EQ(MeasurementText(GetParam().measurement, words), GetParam().copied);
}

// The bracketed pixel figures follow the same arm. 200 px across at 96 per inch reads 2,083 in
// with (largeur 200 px), and 48 px down at 48 per inch reads 1,000 in with (hauteur 48 px).
INSTANTIATE_TEST_SUITE_P(
    Gaps, Arms,
    ::testing::Values(
        ArmsCase{"Both", WithArms(GapsAt({600, 450}, {500, 400}, {799, 599}), GapArms::Both), false,
                 "width 300 px, height 200 px", "Gaps (600, 450): width 300 px, height 200 px"},
        ArmsCase{"HorizontalOnly", WithArms(GapsAt({600, 450}, {500, 400}, {799, 599}), GapArms::Horizontal), false,
                 "width 300 px", "Gaps (600, 450): width 300 px"},
        ArmsCase{"VerticalOnly", WithArms(GapsAt({600, 450}, {500, 400}, {799, 599}), GapArms::Vertical), false,
                 "height 200 px", "Gaps (600, 450): height 200 px"},
        ArmsCase{"VerticalOnASecondMonitor",
                 WithArms(On(GapsAt({1970, 30}, {1920, 0}, {2015, 47}), {1920, 0}), GapArms::Vertical), false,
                 "height 48 px", "Gaps (50, 30): height 48 px"},
        ArmsCase{"HorizontalInFrenchInches",
                 WithArms(GapsAt({10, 10}, {0, 0}, {199, 99}), GapArms::Horizontal, ruInch), true, "largeur 2,083 in",
                 "\u00c9carts (10, 10): largeur 2,083 in (largeur 200 px)"},
        ArmsCase{"VerticalInFrenchInches", WithArms(GapsAt({10, 10}, {0, 0}, {199, 47}), GapArms::Vertical, ruInch),
                 true, "hauteur 1,000 in", "\u00c9carts (10, 10): hauteur 1,000 in (hauteur 48 px)"},
        ArmsCase{"ABoxKeepsBothSides", WithArms(Extent(MeasureTool::Box, {0, 0}, {9, 4}), GapArms::Horizontal), false,
                 "width 10 px, height 5 px, ratio 2:1 (2.00)",
                 "Box (0, 0) \u2013 (9, 4): width 10 px, height 5 px, ratio 2:1 (2.00)"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
