/*
 * Paints each unit's scale through kScalePainters onto a RecordingCanvas with fixed text metrics
 * and reads the recorded lines back as tick pairs. ReadLevels groups those pairs into levels, each
 * restarting at 0 and running to the far end, and many tests compare the levels' lengths and
 * places or the numbers' centres against worked values. Paint builds a fresh canvas on each call,
 * so tests that compare two paintings, such as the vertical mirror and calibration checks, paint
 * twice and compare lines or whole call lists. Later groups feed damaged calibrations, empty
 * rulers and int and double limits, and expect either no calls at all or levels that end on the
 * far edge.
 */
#include "core/scale_painter.h"
#include "recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace quillane {
namespace {

using test::CanvasCall;
using test::CanvasOp;
using test::DrawnLine;
using test::DrawnText;
using test::RecordingCanvas;
using test::TextMetrics;

// Limits of int and double, used for rulers, calibrations and text metrics at their extremes.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Even widths and heights, so that a number centred on tick t has x + width / 2 == t exactly.
constexpr TextMetrics kEvenMetrics{6, 10};

// A 622 x 42 ruler at 96 pixels per inch on a 1920 x 1080 screen, the ruler's usual first shape.
ScaleInput UsualHorizontal()
{
    // Fields in order are width and height, then pixels per inch for X and Y and pixels per
    // percent for X and Y. 19.2 and 10.8 are one percent of 1920 and 1080.
    return {622, 42, {96, 96, 19.2, 10.8}};
}

RecordingCanvas Paint(RulerUnit unit, RulerOrientation orientation, const ScaleInput& input,
                      TextMetrics metrics = kEvenMetrics)
{
    // Each call gets a fresh canvas that measures every text with the given metrics, so two
    // paintings never share a record.
    RecordingCanvas canvas(metrics);
    kScalePainters[ScalePainterIndex(unit, orientation)](canvas, input);
    return canvas;
}

// One pass of ticks along the ruler: the length all its ticks share and their places along it.
struct Level {
    int length = 0;
    std::vector<int> positions;
};

// Swaps x and y at both ends and keeps colour and pen width, which turns a vertical ruler's line
// into its horizontal counterpart and back.
DrawnLine Transposed(const DrawnLine& l)
{
    return {l.y1, l.x1, l.y2, l.x2, l.colour, l.penWidth};
}

// Reads the lines as tick pairs (near edge, then far edge at the same place) and groups them into
// levels: a level ends with its first tick at or past the far end, the next starts at the scale's
// start again, and within a level positions never go back.
std::vector<Level> ReadLevels(const RecordingCanvas& canvas, RulerOrientation orientation, const ScaleInput& input)
{
    const bool vertical = orientation != roHorizontal;
    const int along = vertical ? input.height : input.width;
    const int across = vertical ? input.width : input.height;
    std::vector<Level> levels;
    const std::vector<DrawnLine>& lines = canvas.lines();
    // Ticks are drawn in pairs, so an odd count cannot be read; the test fails and gets no levels.
    if (lines.size() % 2 != 0) {
        ADD_FAILURE() << "a tick without its partner on the other edge";
        return levels;
    }
    for (std::size_t k = 0; k < lines.size(); k += 2) {
        // Vertical lines are transposed first, so the checks below read every ruler as horizontal.
        const DrawnLine near = vertical ? Transposed(lines[k]) : lines[k];
        const DrawnLine far = vertical ? Transposed(lines[k + 1]) : lines[k + 1];
        const int at = near.x1;
        // The near tick runs from 0 across the ruler, so its end gives the length.
        const int length = near.y2;
        // A pair must be two lines at the same place: one from the near edge out to the length,
        // and one from across minus the length to the far edge. Anything else stops the reading.
        if (near.x2 != at || near.y1 != 0 || far.x1 != at || far.x2 != at || far.y1 != across - length
            || far.y2 != across) {
            ADD_FAILURE() << "not a tick pair: " << lines[k] << " then " << lines[k + 1];
            return levels;
        }
        // A level is done once its last tick has reached the far end, and the next tick opens a
        // new level that must start at 0. On a 622-pixel ruler, the inch tick at 672 ends level 0.
        if (levels.empty() || levels.back().positions.back() >= along) {
            EXPECT_EQ(at, 0) << "level " << levels.size() << " does not start at the scale's start";
            levels.push_back({length, {}});
        } else {
            EXPECT_GE(at, levels.back().positions.back()) << "level " << levels.size() - 1 << " goes back";
        }
        // Every tick in a level must be as long as the level's first tick.
        EXPECT_EQ(length, levels.back().length) << "tick at " << at << " of level " << levels.size() - 1;
        levels.back().positions.push_back(at);
    }
    if (!levels.empty()) {
        // The final level must also reach the far end, or the painting stopped early.
        EXPECT_GE(levels.back().positions.back(), along) << "the last level stops short";
    }
    return levels;
}

// Lists the level lengths in painting order, to compare with a case's list.
std::vector<int> Lengths(const std::vector<Level>& levels)
{
    std::vector<int> lengths;
    for (const Level& level : levels) lengths.push_back(level.length);
    return lengths;
}

// Counts the tick pairs over all levels.
std::size_t PairCount(const std::vector<Level>& levels)
{
    std::size_t n = 0;
    for (const Level& level : levels) n += level.positions.size();
    return n;
}

// ---------------------------------------------------------------------------------------------
// The marks of every unit on the usual ruler.

struct ScaleCase {
    const char* name;
    RulerUnit unit;
    std::vector<int> lengths;                             // per level, level 0 first
    std::vector<std::pair<std::string, int>> firstNumbers; // text and the tick it is centred on
    std::size_t numberCount;                              // including the one past the end
    // The place of level 0's last tick, the first one at or past the 622-pixel end.
    int lastLevel0Tick;
    std::vector<std::pair<std::size_t, std::vector<int>>> levelStarts; // level, its first ticks
    // The number of tick pairs over all levels.
    std::size_t tickPairs;
};

void PrintTo(const ScaleCase& c, std::ostream* out) { *out << c.name; }

class UsualRulerScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(UsualRulerScale, DrawsTheUnitsTicksAndNumbers)
{
    const ScaleCase& c = GetParam();
    const ScaleInput input = UsualHorizontal();
    const RecordingCanvas canvas = Paint(c.unit, roHorizontal, input);
    const std::vector<Level> levels = ReadLevels(canvas, roHorizontal, input);
    // This is an ASSERT because the lines below index levels by the case's level numbers.
    ASSERT_EQ(Lengths(levels), c.lengths);
    EXPECT_EQ(levels[0].positions.back(), c.lastLevel0Tick);
    // Only the first ticks of the listed levels are checked, which is enough to show each level's
    // step and how it rounds.
    for (const auto& [level, start] : c.levelStarts) {
        ASSERT_GE(levels[level].positions.size(), start.size());
        EXPECT_EQ(std::vector<int>(levels[level].positions.begin(), levels[level].positions.begin() + start.size()),
                  start)
            << "level " << level;
    }
    EXPECT_EQ(PairCount(levels), c.tickPairs);

    // A number at every level-0 tick but the first, centred on it and between the edges.
    const std::vector<DrawnText>& texts = canvas.texts();
    ASSERT_EQ(texts.size(), c.numberCount);
    // Level 0 has one more tick than there are numbers, because tick 0 at the start carries none.
    ASSERT_EQ(levels[0].positions.size(), c.numberCount + 1);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // This is exact because kEvenMetrics gives even widths: " 1 " is 3 characters of 6, or 18
        // pixels, so x + 9 is its tick.
        EXPECT_EQ(texts[i].x + texts[i].width / 2, levels[0].positions[i + 1]) << texts[i];
        // The text is centred across the 42-pixel ruler at a height of 10: (42 - 10) / 2 = 16.
        EXPECT_EQ(texts[i].y, (42 - 10) / 2) << texts[i];
    }
    for (std::size_t i = 0; i < c.firstNumbers.size(); ++i) {
        EXPECT_EQ(texts[i].text, c.firstNumbers[i].first);
        EXPECT_EQ(levels[0].positions[i + 1], c.firstNumbers[i].second) << texts[i];
    }
}

// At 96 pixels per inch, inch numbers come every 96 pixels and centimetre places are truncated: 2
// cm is 75.59 pixels, drawn at 75, and 17 cm is 642.5, drawn at 642. Pixel numbers come every 50
// and ten percent of 1920 is 192. A pica is 16 pixels, with a number on every second one.
INSTANTIATE_TEST_SUITE_P(
    At96PixelsPerInch, UsualRulerScale,
    ::testing::Values(
        ScaleCase{"Inch", ruInch, {14, 12, 10, 8, 6, 4},
                  {{" 1 ", 96}, {" 2 ", 192}, {" 3 ", 288}, {" 4 ", 384}, {" 5 ", 480}, {" 6 ", 576}, {" 7 ", 672}},
                  7, 672, {{1, {0, 48, 96}}, {2, {0, 24, 48, 72, 96}}, {5, {0, 3, 6, 9, 12}}}, 416},
        ScaleCase{"Centimetre", ruCentimetre, {12, 10, 8, 6, 3},
                  {{" 1 ", 37}, {" 2 ", 75}, {" 3 ", 113}, {" 4 ", 151}, {" 5 ", 188}},
                  17, 642, {{4, {0, 2, 4, 7, 9, 11}}}, 517},
        ScaleCase{"Pixel", ruPixel, {12, 10, 6, 6},
                  {{" 50 ", 50}, {" 100 ", 100}, {" 150 ", 150}, {" 200 ", 200}},
                  13, 650, {{2, {0, 10, 20}}, {3, {0, 5, 10, 15, 20}}}, 230},
        ScaleCase{"Percent", ruPercent, {12, 10, 6},
                  {{" 10 ", 192}, {" 20 ", 384}, {" 30 ", 576}, {" 40 ", 768}},
                  4, 768, {{1, {0, 96, 192}}, {2, {0, 19, 38, 57, 76, 96}}}, 47},
        ScaleCase{"Pica", ruPica, {14, 14, 6},
                  {{" 2 ", 32}, {" 4 ", 64}, {" 6 ", 96}},
                  20, 640, {{1, {0, 16, 32, 48}}, {2, {0, 5, 10, 16, 21, 26, 32}}}, 179}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST(ScalePainter, TenCentimetreMarkLiesAt377)
{
    const ScaleInput input{400, 42, {96, 96, 19.2, 10.8}};
    const RecordingCanvas canvas = Paint(ruCentimetre, roHorizontal, input);
    const std::vector<Level> levels = ReadLevels(canvas, roHorizontal, input);
    ASSERT_GE(levels.size(), 1u);
    ASSERT_GE(levels[0].positions.size(), 11u);
    // 10 cm at 96 pixels per inch is 377.95 pixels; both the tick and the centre of " 10 " land on
    // 377, truncated rather than rounded.
    EXPECT_EQ(levels[0].positions[10], 377);
    ASSERT_GE(canvas.texts().size(), 10u);
    EXPECT_EQ(canvas.texts()[9].text, " 10 ");
    EXPECT_EQ(canvas.texts()[9].x + canvas.texts()[9].width / 2, 377);
}

// Where the distance lands within a hair of a whole pixel, its rounding decides the pixel.
struct RoundingCase {
    const char* name;
    RulerUnit unit;
    int pixelsPerInch;
    double pixelsPerPercent;
    int width;
    // Which level, which tick within it, and the place that tick must have.
    std::size_t level, tick;
    int position;
};

void PrintTo(const RoundingCase& c, std::ostream* out) { *out << c.name; }

class TickRounding : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(TickRounding, LandsOnTheExpectedPixel)
{
    const RoundingCase& c = GetParam();
    // Only the X calibration comes from the case; the Y percent of 1.0 plays no part in a
    // horizontal painting.
    const ScaleInput input{c.width, 42, {c.pixelsPerInch, c.pixelsPerInch, c.pixelsPerPercent, 1.0}};
    const RecordingCanvas canvas = Paint(c.unit, roHorizontal, input);
    const std::vector<Level> levels = ReadLevels(canvas, roHorizontal, input);
    ASSERT_GT(levels.size(), c.level);
    ASSERT_GT(levels[c.level].positions.size(), c.tick);
    EXPECT_EQ(levels[c.level].positions[c.tick], c.position);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TickRounding,
    ::testing::Values(
        // 127 cm at 40 px per inch is 50 inches, 1999.9999999999998 as a double: the float is 2000.
        RoundingCase{"FiftyInchesIn127Centimetres", ruCentimetre, 40, 19.2, 2001, 0, 127, 2000},
        // 45 x 7.68 x 10 on a 768-pixel screen is 3455.9999999999995 as a double: the float is 3456.
        RoundingCase{"FourHundredFiftyPercentOf768", ruPercent, 96, 7.68, 3457, 0, 45, 3456},
        // The finest pica step is 0.1666667, not a sixth: 5000003 x 0.1666667 is 833334.00001,
        // where a true sixth would give 833333.83.
        RoundingCase{"PicaStepIsTheDecimal", ruPica, 15000009, 19.2, 10, 2, 1, 833334},
        // The two-pica base is cut to whole pixels before the step: 9000017 / 3 gives 3000005, and
        // 3000005 x 0.1666667 is 500000.93, where the uncut 3000005.67 would reach 500001.04.
        RoundingCase{"PicaBaseIsWholePixels", ruPica, 9000017, 19.2, 10, 2, 1, 500000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScalePainter, PixelRulerOf600DrawsTheEndTickAndItsNumber)
{
    const ScaleInput input{600, 42, {96, 96, 19.2, 10.8}};
    const RecordingCanvas canvas = Paint(ruPixel, roHorizontal, input);
    const std::vector<Level> levels = ReadLevels(canvas, roHorizontal, input);
    ASSERT_FALSE(levels.empty());
    // With a width of exactly 600, the tick at 600 is at the far end, so it closes level 0 and
    // still gets its number.
    EXPECT_EQ(levels[0].positions.back(), 600);
    ASSERT_FALSE(canvas.texts().empty());
    const DrawnText& last = canvas.texts().back();
    EXPECT_EQ(last.text, " 600 ");
    EXPECT_EQ(last.x, 600 - 15); // 5 characters of 6 pixels, centred on 600
    // Numbers stand at 50, 100 and so on up to 600, twelve in all.
    EXPECT_EQ(canvas.texts().size(), 12u);
}

// ---------------------------------------------------------------------------------------------
// Vertical painters mirror the horizontal ones and read only the Y calibration.

class VerticalScale : public ::testing::TestWithParam<RulerUnit> {};

TEST_P(VerticalScale, MirrorsTheHorizontalScaleAcrossTheDiagonal)
{
    const RulerUnit unit = GetParam();
    const RecordingCanvas horizontal = Paint(unit, roHorizontal, UsualHorizontal());
    // The X calibration is deliberately wrong: a vertical ruler must not read it.
    const ScaleInput upright{42, 622, {50, 96, 7.0, 19.2}};
    const RecordingCanvas vertical = Paint(unit, roVertical, upright);

    // upright's Y values, 96 and 19.2, are the usual ruler's X values, so both paintings must be
    // the same ticks in the same order with the axes swapped.
    ASSERT_EQ(vertical.lines().size(), horizontal.lines().size());
    for (std::size_t k = 0; k < vertical.lines().size(); ++k)
        ASSERT_EQ(vertical.lines()[k], Transposed(horizontal.lines()[k])) << "line " << k;
    // Called only for its checks: the transposed lines must still form valid tick pairs and
    // levels.
    ReadLevels(vertical, roVertical, upright);

    ASSERT_EQ(vertical.texts().size(), horizontal.texts().size());
    for (std::size_t i = 0; i < vertical.texts().size(); ++i) {
        const DrawnText& v = vertical.texts()[i];
        const DrawnText& h = horizontal.texts()[i];
        EXPECT_EQ(v.text, h.text);
        EXPECT_EQ(v.x + v.width / 2, 21) << v; // centred across the 42-pixel ruler
        // A number's centre along the vertical ruler must match the horizontal number's centre
        // along x.
        EXPECT_EQ(v.y + v.height / 2, h.x + h.width / 2) << v;
    }
}

TEST_P(VerticalScale, AnyNonZeroOrientationPaintsVertically)
{
    const RulerUnit unit = GetParam();
    const ScaleInput input{42, 622, {96, 96, 19.2, 19.2}};
    const RecordingCanvas expected = Paint(unit, roVertical, input);
    // Orientation values 2 and 255 must record exactly the same calls as roVertical.
    for (RulerOrientation orientation : {RulerOrientation{2}, RulerOrientation{255}})
        EXPECT_EQ(Paint(unit, orientation, input).calls(), expected.calls()) << int{orientation};
}

INSTANTIATE_TEST_SUITE_P(EveryUnit, VerticalScale,
                         ::testing::Values(ruInch, ruCentimetre, ruPixel, ruPercent, ruPica));

// ---------------------------------------------------------------------------------------------
// Calibration.

struct CalibrationResponse {
    const char* name;
    RulerUnit unit;
    bool followsPixelsPerInch;
};

void PrintTo(const CalibrationResponse& c, std::ostream* out) { *out << c.name; }

class CalibrationStep : public ::testing::TestWithParam<CalibrationResponse> {};

TEST_P(CalibrationStep, MovesOnlyTheScalesBuiltOnInches)
{
    const CalibrationResponse& c = GetParam();
    ScaleInput raised = UsualHorizontal();
    // Adds one pixel per inch on X: the inch, centimetre and pica scales must move, while the
    // pixel and percent scales must not.
    raised.calibration.pixelsPerInchX += 1;
    const bool moved = Paint(c.unit, roHorizontal, raised).lines() != Paint(c.unit, roHorizontal, UsualHorizontal()).lines();
    EXPECT_EQ(moved, c.followsPixelsPerInch);

    // A vertical ruler ignores the horizontal calibration altogether.
    const ScaleInput upright{42, 622, {96, 96, 19.2, 10.8}};
    ScaleInput uprightRaised = upright;
    uprightRaised.calibration.pixelsPerInchX += 1;
    // Whole call lists must match, texts and measurements included.
    EXPECT_EQ(Paint(c.unit, roVertical, uprightRaised).calls(), Paint(c.unit, roVertical, upright).calls());
}

INSTANTIATE_TEST_SUITE_P(EveryUnit, CalibrationStep,
                         ::testing::Values(CalibrationResponse{"Inch", ruInch, true},
                                           CalibrationResponse{"Centimetre", ruCentimetre, true},
                                           CalibrationResponse{"Pixel", ruPixel, false},
                                           CalibrationResponse{"Percent", ruPercent, false},
                                           CalibrationResponse{"Pica", ruPica, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A calibration that never advances a level (from a damaged settings file) must not hang the paint;
// the scale then stays blank.
struct UnusableCalibration {
    const char* name;
    RulerUnit unit;
    int pixelsPerInch;
    double pixelsPerPercent;
};

void PrintTo(const UnusableCalibration& c, std::ostream* out) { *out << c.name; }

class UnusableCalibrationScale : public ::testing::TestWithParam<UnusableCalibration> {};

TEST_P(UnusableCalibrationScale, EndsWithoutDrawingTheScale)
{
    const UnusableCalibration& c = GetParam();
    // The ruler is a 622 square, so the same input serves both orientations.
    const ScaleInput input{622, 622, {c.pixelsPerInch, c.pixelsPerInch, c.pixelsPerPercent, c.pixelsPerPercent}};
    for (RulerOrientation orientation : {roHorizontal, roVertical}) {
        const RecordingCanvas canvas = Paint(c.unit, orientation, input);
        // No calls at all are allowed: no ticks, no measuring and no text. The first call, if
        // there is one, is printed to show what was drawn.
        EXPECT_TRUE(canvas.calls().empty()) << "orientation " << int{orientation} << ", first call "
                                            << (canvas.calls().empty() ? CanvasCall{} : canvas.calls().front());
    }
}

// Covers zero or negative pixels per inch for the inch-based units, the most negative int
// included, and zero, negative, NaN or infinite pixels per percent.
INSTANTIATE_TEST_SUITE_P(
    DamagedSettings, UnusableCalibrationScale,
    ::testing::Values(UnusableCalibration{"InchZero", ruInch, 0, 19.2},
                      UnusableCalibration{"InchNegative", ruInch, -96, 19.2},
                      UnusableCalibration{"CentimetreZero", ruCentimetre, 0, 19.2},
                      UnusableCalibration{"CentimetreMostNegative", ruCentimetre, kIntMin, 19.2},
                      UnusableCalibration{"PicaZero", ruPica, 0, 19.2},
                      UnusableCalibration{"PicaNegative", ruPica, -1, 19.2},
                      UnusableCalibration{"PercentZero", ruPercent, 96, 0.0},
                      UnusableCalibration{"PercentNegative", ruPercent, 96, -19.2},
                      UnusableCalibration{"PercentNaN", ruPercent, 96, kNaN},
                      UnusableCalibration{"PercentInfinite", ruPercent, 96, kInf},
                      UnusableCalibration{"PercentMinusInfinite", ruPercent, 96, -kInf}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScalePainter, PixelScaleNeedsNoCalibration)
{
    // Even with zero pixels per inch and a NaN percent, the pixel scale must draw the usual
    // ruler's 230 tick pairs and 13 numbers.
    const ScaleInput input{622, 42, {0, 0, kNaN, kNaN}};
    const RecordingCanvas canvas = Paint(ruPixel, roHorizontal, input);
    EXPECT_EQ(PairCount(ReadLevels(canvas, roHorizontal, input)), 230u);
    EXPECT_EQ(canvas.texts().size(), 13u);
}

// ---------------------------------------------------------------------------------------------
// Number placement from the metrics the font gives: both halvings truncate toward zero.

struct PlacementCase {
    const char* name;
    RulerOrientation orientation;
    int width, height;
    TextMetrics metrics;
    int x, y; // of the first number, " 1 " at the first centimetre (37.795... pixels)
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class NumberPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(NumberPlacement, FirstCentimetre)
{
    const PlacementCase& c = GetParam();
    // The braces fill ScaleInput's width and height and then the four calibration values, in
    // order.
    const RecordingCanvas canvas =
        Paint(ruCentimetre, c.orientation, {c.width, c.height, 96, 96, 19.2, 10.8}, c.metrics);
    ASSERT_FALSE(canvas.texts().empty());
    const DrawnText& first = canvas.texts().front();
    EXPECT_EQ(first.text, " 1 ");
    EXPECT_EQ(first.x, c.x);
    EXPECT_EQ(first.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(
    FromMetrics, NumberPlacement,
    ::testing::Values(
        // 37.795 - 21 / 2 = 27.795; (42 - 11) / 2 = 15
        PlacementCase{"HorizontalOddMetrics", roHorizontal, 622, 42, {7, 11}, 27, 15},
        // 37.795 - 81 / 2 = -2.205 truncates to -2, not down to -3; the ruler ends before a second
        // number could crowd the first
        PlacementCase{"HorizontalWiderThanItsOffset", roHorizontal, 37, 42, {27, 11}, -2, 15},
        // (9 - 11) / 2 = -1, not -2
        PlacementCase{"HorizontalLowerThanTheText", roHorizontal, 622, 9, {7, 11}, 27, -1},
        // (42 - 21) / 2 = 10; 37.795 - 11 / 2 = 32.795
        PlacementCase{"VerticalOddMetrics", roVertical, 42, 622, {7, 11}, 10, 32},
        // (42 - 45) / 2 = -1, not -2
        PlacementCase{"VerticalNarrowerThanTheText", roVertical, 42, 622, {15, 11}, -1, 32},
        // 37.795 - 81 / 2 = -2.205 truncates to -2 (alone on a ruler that ends before the second)
        PlacementCase{"VerticalTallText", roVertical, 42, 37, {7, 81}, 10, -2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// What holds for all ten painters.

class EveryPainter : public ::testing::TestWithParam<int> {
protected:
    // Parameters below kUnitCount are horizontal and the rest vertical. The unit is the remainder,
    // so each unit appears once in each orientation.
    RulerUnit unit() const { return GetParam() % kUnitCount; }
    RulerOrientation orientation() const { return GetParam() < kUnitCount ? roHorizontal : roVertical; }
    ScaleInput usual() const
    {
        // The vertical ruler takes 19.2 as its Y percent, the horizontal ruler's X value, so both
        // orientations get the same scale.
        return orientation() == roHorizontal ? UsualHorizontal() : ScaleInput{42, 622, {96, 96, 19.2, 19.2}};
    }
};

// Finer levels come later and paint over the number's opaque box only where it reaches a tick row.
TEST_P(EveryPainter, WritesEachNumberBetweenTheTwoTicksOfItsMark)
{
    const RecordingCanvas canvas = Paint(unit(), orientation(), usual());
    const std::vector<CanvasCall>& calls = canvas.calls();
    const bool vertical = orientation() != roHorizontal;
    std::size_t numbers = 0;
    // Every TextOut must sit inside the calls of one tick pair.
    for (std::size_t k = 0; k < calls.size(); ++k) {
        if (calls[k].op != CanvasOp::TextOut) continue;
        ++numbers;
        // Leaves room before the TextOut for the near tick's MoveTo and LineTo and for the two
        // measurements.
        ASSERT_GE(k, 4u);
        // Leaves room after the TextOut for the far tick's MoveTo and LineTo.
        ASSERT_LT(k + 2, calls.size());
        // near tick, TextWidth, TextHeight, TextOut, far tick
        EXPECT_EQ(calls[k - 2].op, CanvasOp::TextWidth);
        EXPECT_EQ(calls[k - 2].text, calls[k].text);
        EXPECT_EQ(calls[k - 1].op, CanvasOp::TextHeight);
        const CanvasCall& nearEnd = calls[k - 3];
        const CanvasCall& farStart = calls[k + 1];
        ASSERT_EQ(nearEnd.op, CanvasOp::LineTo);
        ASSERT_EQ(farStart.op, CanvasOp::MoveTo);
        const int along = vertical ? 1 : 0;
        // The near tick's end and the far tick's start share their place along the ruler, which
        // ties the number to that mark.
        EXPECT_EQ(nearEnd.args[along], farStart.args[along]) << calls[k];
    }
    // Each painter writes at least one number on its usual ruler.
    EXPECT_GT(numbers, 0u);
}

// The readout drawn after the scale relies on the face's pen, brush and font being left as set.
TEST_P(EveryPainter, LeavesTheCanvasSettingsAlone)
{
    const RecordingCanvas canvas = Paint(unit(), orientation(), usual());
    // Only moves, lines, text and measuring may appear; any other op fails the test.
    for (const CanvasCall& call : canvas.calls()) {
        const bool drawsLinesOrText = call.op == CanvasOp::MoveTo || call.op == CanvasOp::LineTo
                                      || call.op == CanvasOp::TextOut || call.op == CanvasOp::TextWidth
                                      || call.op == CanvasOp::TextHeight;
        EXPECT_TRUE(drawsLinesOrText) << call;
    }
}

TEST_P(EveryPainter, NoNumberAtTheScalesStart)
{
    const RecordingCanvas canvas = Paint(unit(), orientation(), usual());
    const std::vector<Level> levels = ReadLevels(canvas, orientation(), usual());
    ASSERT_FALSE(levels.empty());
    ASSERT_FALSE(canvas.texts().empty());
    const DrawnText& first = canvas.texts().front();
    const int centre = orientation() == roHorizontal ? first.x + first.width / 2 : first.y + first.height / 2;
    // The first number is centred on level 0's second tick, the first one past the start.
    EXPECT_EQ(centre, levels[0].positions.at(1));
    // There is one number for each level-0 tick except the first.
    EXPECT_EQ(canvas.texts().size() + 1, levels[0].positions.size());
}

TEST_P(EveryPainter, NothingOnARulerWithoutArea)
{
    // Covers zero, negative and most negative widths and heights, alone or together.
    const std::pair<int, int> sizes[] = {{0, 42}, {622, 0}, {-1, 42}, {622, -5}, {0, 0}, {kIntMin, kIntMin}};
    for (const auto& [width, height] : sizes) {
        const RecordingCanvas canvas = Paint(unit(), orientation(), {width, height, 96, 96, 19.2, 10.8});
        // An empty ruler records no call at all.
        EXPECT_TRUE(canvas.calls().empty()) << width << " x " << height;
    }
}

std::string PainterName(const ::testing::TestParamInfo<int>& info)
{
    // Parameter 0 is HorizontalInch, and the vertical names follow in the same unit order.
    static const char* const units[] = {"Inch", "Centimetre", "Pixel", "Percent", "Pica"};
    return std::string(info.param < kUnitCount ? "Horizontal" : "Vertical") + units[info.param % kUnitCount];
}

INSTANTIATE_TEST_SUITE_P(TenPainters, EveryPainter, ::testing::Range(0, 10), PainterName);

// ---------------------------------------------------------------------------------------------
// Extreme inputs stay within defined arithmetic (the sanitizers fail the run otherwise).

struct ExtremeCase {
    const char* name;
    RulerUnit unit;
    int pixelsPerInch;
    double pixelsPerPercent;
};

void PrintTo(const ExtremeCase& c, std::ostream* out) { *out << c.name; }

class ExtremeScale : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeScale, LargestRulerAndCalibrationEndEachLevelAtTheFarEdge)
{
    const ExtremeCase& c = GetParam();
    // The largest ruler in both directions, so one input serves either orientation, with the
    // largest calibration for the unit.
    const ScaleInput input{kIntMax, kIntMax, {c.pixelsPerInch, c.pixelsPerInch, c.pixelsPerPercent, c.pixelsPerPercent}};
    for (RulerOrientation orientation : {roHorizontal, roVertical}) {
        const RecordingCanvas canvas = Paint(c.unit, orientation, input);
        const std::vector<Level> levels = ReadLevels(canvas, orientation, input);
        ASSERT_FALSE(levels.empty());
        for (const Level& level : levels) {
            // Every level must run from 0 to exactly INT_MAX, the far edge.
            EXPECT_EQ(level.positions.front(), 0);
            EXPECT_EQ(level.positions.back(), kIntMax);
        }
        // There is one number for each level-0 tick except the first.
        EXPECT_EQ(canvas.texts().size() + 1, levels[0].positions.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    LargestValues, ExtremeScale,
    ::testing::Values(ExtremeCase{"Inch", ruInch, kIntMax, 19.2},
                      ExtremeCase{"Centimetre", ruCentimetre, kIntMax, 19.2},
                      ExtremeCase{"Pica", ruPica, kIntMax, 19.2},
                      ExtremeCase{"PercentHuge", ruPercent, 96, 1e300},
                      ExtremeCase{"PercentLargestDouble", ruPercent, 96, std::numeric_limits<double>::max()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScalePainter, ExtremeTextMetricsStayDefined)
{
    const RecordingCanvas::Measure huge = [](const std::string&) { return kIntMax; };
    const RecordingCanvas::Measure negative = [](const std::string&) { return kIntMin; };

    // Numbers as wide as the int range cannot stand beside each other: of the seven inches
    // (the seventh past the end) only every fifth is numbered, which leaves one number.
    RecordingCanvas crowded(huge, huge);
    kScalePainters[ScalePainterIndex(ruInch, roHorizontal)](crowded, UsualHorizontal());
    ASSERT_EQ(crowded.texts().size(), 1u);
    EXPECT_EQ(crowded.texts().front().text, " 5 ");
    // The number is centred on the 5-inch tick at 480, with kIntMax / 2 truncated toward zero.
    EXPECT_EQ(crowded.texts().front().x, 480 - kIntMax / 2);

    // Alone on its scale (the first ten percent lies past the far end), one is placed.
    RecordingCanvas wide(huge, huge);
    // 1e300 pixels per percent puts the first number's tick far past the 622-pixel end.
    kScalePainters[ScalePainterIndex(ruPercent, roHorizontal)](wide, {622, 42, {96, 96, 1e300, 1e300}});
    ASSERT_EQ(wide.texts().size(), 1u);
    EXPECT_EQ(wide.texts().front().x, static_cast<int>(2147483648.0 - kIntMax / 2));
    EXPECT_EQ(wide.texts().front().y, static_cast<int>((42LL - kIntMax) / 2));

    // Metrics of INT_MIN, on a vertical inch ruler INT_MAX wide.
    RecordingCanvas odd(negative, negative);
    kScalePainters[ScalePainterIndex(ruInch, roVertical)](odd, {kIntMax, 622, 96, 96, 19.2, 10.8});
    ASSERT_FALSE(odd.texts().empty());
    // kIntMax - kIntMin is 4294967295, beyond int, so it is worked out in long long; half of it is
    // 2147483647, which is kIntMax itself.
    EXPECT_EQ(odd.texts().front().x, static_cast<int>((static_cast<long long>(kIntMax) - kIntMin) / 2));
    // The first inch tick at 96 minus half of INT_MIN gives 96 + 1073741824.
    EXPECT_EQ(odd.texts().front().y, 96 - kIntMin / 2);
}

} // namespace
} // namespace quillane
