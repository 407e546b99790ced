// Which numbers the scale writes: never two that overlap, never one the readout could cover, at
// any text size, unit and calibration; and tick lengths that grow with the text while the ticks
// stay where the calibration puts them.

#include "core/readout.h"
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

// Text measured roughly as the ruler's bold sans serif at 8 pixels, grown with the text size:
// digits of 5 pixels but a narrow "1", so that a reading with fewer digits can be the wider one.
RecordingCanvas FontLikeCanvas(double textScale)
{
    // Scales a base size in pixels by the text scale and rounds half away from zero, as
    // std::lround does: at textScale 1.5 a digit's 5 becomes 8 and the narrow 3 becomes 5.
    const auto px = [textScale](double pixels) { return static_cast<int>(std::lround(pixels * textScale)); };
    // Sums the widths of the characters: 3 for "1", space, point and comma, 5 for the other digits
    // and 6 for anything else. At scale 1, " 999 " measures 21 and " 1112 " only 20, which is what
    // PixelEndingInOnesAt96 relies on.
    const auto widthOf = [px](const std::string& text) {
        int width = 0;
        for (const char c : text) {
            if (c == '1') width += px(3);
            else if (c >= '0' && c <= '9') width += px(5);
            else if (c == ' ' || c == '.' || c == ',') width += px(3);
            else width += px(6);
        }
        return width;
    };
    // Every text gets the same height, 9 base pixels scaled, so readings differ only in width.
    const int height = px(9);
    return RecordingCanvas(widthOf, [height](const std::string&) { return height; });
}

// The comparisons are strict, so two cells that only share an edge do not overlap, and a cell that
// isEmpty reports as empty overlaps nothing.
bool Overlap(const Rect& a, const Rect& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom
           && b.top < a.bottom;
}

// An empty inner rect passes, so a readout that leaves one orientation's rect empty never fails
// the check.
bool Inside(const Rect& inner, const Rect& outer)
{
    return inner.isEmpty()
           || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
               && inner.bottom <= outer.bottom);
}

// Formats a rect as (left,top)-(right,bottom) for failure messages.
std::string Show(const Rect& r)
{
    return '(' + std::to_string(r.left) + ',' + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ','
           + std::to_string(r.bottom) + ')';
}

// Holds the value of one whole-unit tick for each unit, indexed by RulerUnit. Dividing a written
// number by it gives the index of its tick: on a pixel scale, " 100 " divided by 50 is tick 2.
constexpr double kLabelPerTick[kUnitCount] = {1.0, 1.0, 50.0, 10.0, 2.0};

// Describes one ruler to paint: its unit and orientation, its length along and its thickness
// across, the dpi that sets the text scale, and one calibration that serves both axes.
struct LabelCase {
    const char* name;
    RulerUnit unit;
    RulerOrientation orientation;
    int length;
    int thickness;
    int dpi;
    int pixelsPerInch;
    double pixelsPerPercent;
    std::int64_t every;     // a number on every this many whole-unit ticks
    const char* firstShown; // the first number written
};

void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.name; }

// Keeps everything one painting leaves behind, so the readout test can reuse the same inputs and
// the cell the scale kept free.
struct Painted {
    ScaleInput scale;
    ReadoutInput readout;
    Rect cell;
    RecordingCanvas canvas;
    std::vector<int> level0; // the whole-unit ticks' places along the ruler
};

// Builds both inputs from the case and asks ReadoutCell where the readout goes. It hands that cell
// to the scale, paints the scale, and then collects the near edge of each whole-unit tick.
Painted PaintWithReadout(const LabelCase& c)
{
    // Any orientation other than roHorizontal counts as vertical; the length then runs along y and
    // the thickness across x.
    const bool vertical = c.orientation != roHorizontal;
    const int width = vertical ? c.thickness : c.length;
    const int height = vertical ? c.length : c.thickness;
    // The same pixels per inch and per percent go to X and Y, so the result does not depend on
    // which axis a painter reads.
    const AxisCalibration calibration{c.pixelsPerInch, c.pixelsPerInch, c.pixelsPerPercent, c.pixelsPerPercent};
    const double textScale = TextScale(c.dpi);
    // The tick scale comes from the text scale as bounded by the thickness. The scale's
    // readoutCell stays empty until the cell is known.
    Painted p{{width, height, calibration, TickScale(textScale, c.thickness), {}},
              {c.unit, c.orientation, 0, 0, width, height, calibration, textScale, {}},
              {},
              FontLikeCanvas(textScale),
              {}};
    // This has to run before the scale paints, because the painter needs the cell it must leave
    // free.
    p.cell = ReadoutCell(p.canvas, p.readout);
    p.scale.readoutCell = p.cell;
    // Drops any calls ReadoutCell left on the canvas, so that lines() and texts() hold only the
    // scale's drawing.
    p.canvas.clearRecord();
    kScalePainters[ScalePainterIndex(c.unit, c.orientation)](p.canvas, p.scale);
    // Level 0 comes first and ends with its first tick at or past the far end.
    const int longest = ScaledPixels(c.unit == ruInch || c.unit == ruPica ? 14 : 12, p.scale.tickScale);
    // Lines come in pairs, the near edge and then the far edge, so every second line is a near
    // tick.
    for (std::size_t k = 0; k < p.canvas.lines().size(); k += 2) {
        const DrawnLine& near = p.canvas.lines()[k];
        const int at = vertical ? near.y1 : near.x1;
        // A near tick runs from the edge at 0 across the ruler, so the coordinate of its end is
        // its length.
        EXPECT_EQ(vertical ? near.x2 : near.y2, longest) << "a whole-unit tick of the wrong length";
        p.level0.push_back(at);
        // The tick at or past the far end is still kept, so level0 ends with the first tick at or
        // beyond the length.
        if (at >= c.length) break;
    }
    return p;
}

class ScaleLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ScaleLabels, NoNumberOverlapsAnotherOrTheReadout)
{
    // The first number must be the case's firstShown, and no number's cell may overlap the
    // readout's cell or another number's cell.
    const LabelCase& c = GetParam();
    const Painted p = PaintWithReadout(c);
    const std::vector<DrawnText>& texts = p.canvas.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().text, c.firstShown);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(Overlap(texts[i].cell(), p.cell)) << texts[i] << " under the readout's cell " << Show(p.cell);
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(Overlap(texts[i].cell(), texts[j].cell())) << texts[i] << " and " << texts[j];
    }
}

// The readout drawn wherever the pointer rests stays in the cell the scale kept free.
TEST_P(ScaleLabels, EveryReadingFitsTheReadoutsCell)
{
    const LabelCase& c = GetParam();
    const Painted p = PaintWithReadout(c);
    // A fresh canvas with the same font-like measures, so the readout is measured as it was when
    // ReadoutCell ran.
    RecordingCanvas canvas = FontLikeCanvas(TextScale(c.dpi));
    ReadoutInput input = p.readout;
    // Moves the pointer over every pixel of the ruler's length; the ASSERT ends the sweep at the
    // first reading that falls outside.
    for (int at = 0; at < c.length; ++at) {
        (c.orientation == roHorizontal ? input.pointerX : input.pointerY) = at;
        ReadoutBoxes boxes;
        PaintReadout(canvas, input, boxes);
        // A horizontal ruler's readout lands in ReadoutRect and a vertical one's in verticalRect.
        const Rect drawn = c.orientation == roHorizontal ? boxes.ReadoutRect : boxes.verticalRect;
        ASSERT_TRUE(Inside(drawn, p.cell)) << "at " << at << ": " << Show(drawn) << " outside " << Show(p.cell);
    }
}

// Numbers go on every, every second, fifth, tenth... whole unit, and only the readout takes any away.
TEST_P(ScaleLabels, LabelsARegularChoiceOfTicks)
{
    const LabelCase& c = GetParam();
    const Painted p = PaintWithReadout(c);
    // Holds the whole-unit indexes of the written numbers, in the order they were painted.
    std::vector<std::int64_t> shown;
    int widest = 0;
    for (const DrawnText& t : p.canvas.texts()) {
        // std::stod skips the leading space, so " 100 " reads as 100.
        const double value = std::stod(t.text);
        shown.push_back(std::llround(value / kLabelPerTick[c.unit]));
        // Finds the widest number along the ruler: widths on a horizontal ruler, heights on a
        // vertical one. It bounds how far any number reaches back from its tick.
        widest = std::max(widest, c.orientation == roHorizontal ? t.width : t.height);
    }
    const bool horizontal = c.orientation == roHorizontal;
    const int readoutEnd = horizontal ? p.cell.right : p.cell.bottom;
    std::size_t next = 0;
    // Walks the whole-unit ticks from 1, since tick 0 never gets a number. next moves on only when
    // the number at next belongs to the current tick, so both lists are matched in order.
    for (std::size_t i = 1; i < p.level0.size(); ++i) {
        const auto index = static_cast<std::int64_t>(i);
        const bool written = next < shown.size() && shown[next] == index;
        if (written) ++next;
        // With every set to 2, tick 3 must carry no number, and tick 4 must carry one unless the
        // readout is in its way.
        if (index % c.every != 0) {
            EXPECT_FALSE(written) << "a number at whole unit " << index;
        } else if (!written) {
            // Left out only where it would reach into the readout.
            EXPECT_LT(p.level0[i] - widest / 2 - 1, readoutEnd) << "no number at whole unit " << index;
        }
    }
    // Any number that was never matched in order to one of the ticks leaves next short of shown's
    // size.
    EXPECT_EQ(next, shown.size()) << "numbers out of order or off the ticks";
}

INSTANTIATE_TEST_SUITE_P(
    TextSizesUnitsAndCalibrations, ScaleLabels,
    ::testing::Values(
        LabelCase{"InchAt96", ruInch, roHorizontal, 622, 42, 96, 96, 19.2, 1, " 1 "},
        // A reading of 37.35 cm would cover the first centimetre's number.
        LabelCase{"LongCentimetreAt96", ruCentimetre, roHorizontal, 1500, 42, 96, 96, 19.2, 1, " 2 "},
        // A reading of 1500 px would leave the last digit of the 50 beside it.
        LabelCase{"LongPixelAt96", ruPixel, roHorizontal, 1501, 42, 96, 96, 19.2, 1, " 100 "},
        // Ends on 1112: the reading 999 is the wider.
        LabelCase{"PixelEndingInOnesAt96", ruPixel, roHorizontal, 1112, 42, 96, 96, 19.2, 1, " 100 "},
        LabelCase{"PixelAt144", ruPixel, roHorizontal, 1920, 63, 144, 144, 19.2, 1, " 100 "},
        LabelCase{"PixelAt192", ruPixel, roHorizontal, 3840, 84, 192, 192, 38.4, 2, " 200 "},
        LabelCase{"StoredThinPixelAt192", ruPixel, roHorizontal, 1244, 42, 192, 192, 38.4, 2, " 200 "},
        LabelCase{"CentimetreAt192", ruCentimetre, roHorizontal, 3840, 84, 192, 192, 38.4, 1, " 2 "},
        LabelCase{"CentimetreLowCalibrationAt192", ruCentimetre, roHorizontal, 2000, 84, 192, 60, 38.4, 2, " 6 "},
        LabelCase{"InchLowCalibrationAt192", ruInch, roHorizontal, 4000, 84, 192, 40, 38.4, 2, " 4 "},
        LabelCase{"PicaAt192", ruPica, roHorizontal, 3840, 84, 192, 192, 38.4, 1, " 4 "},
        LabelCase{"PicaLowCalibrationAt96", ruPica, roHorizontal, 1000, 42, 96, 30, 19.2, 5, " 20 "},
        LabelCase{"PercentAt192", ruPercent, roHorizontal, 3840, 84, 192, 192, 38.4, 1, " 10 "},
        LabelCase{"PercentOfASmallScreen", ruPercent, roHorizontal, 800, 42, 96, 96, 2.0, 2, " 40 "},
        LabelCase{"PercentAt288", ruPercent, roHorizontal, 2000, 126, 288, 288, 19.2, 1, " 10 "},
        LabelCase{"VerticalCentimetreAt96", ruCentimetre, roVertical, 1000, 42, 96, 96, 10.8, 1, " 1 "},
        LabelCase{"VerticalPixelAt192", ruPixel, roVertical, 2000, 84, 192, 192, 21.6, 1, " 100 "},
        LabelCase{"VerticalInchAt192", ruInch, roVertical, 2000, 84, 192, 192, 21.6, 1, " 1 "},
        LabelCase{"VerticalPicaLowCalibrationAt96", ruPica, roVertical, 600, 42, 96, 12, 10.8, 5, " 20 "},
        LabelCase{"VerticalPercentAt144", ruPercent, roVertical, 1000, 63, 144, 144, 10.8, 1, " 10 "}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Tick lengths follow the text size; their places follow only the unit and the calibration.

class TickLengths : public ::testing::TestWithParam<int> {};

TEST_P(TickLengths, GrowWithTheScaleAndKeepTheirPlaces)
{
    // Parameters from kUnitCount on are the vertical painters, which take the ruler with width and
    // height swapped.
    const bool vertical = GetParam() >= kUnitCount;
    // The ruler is 84 thick and 1244 long. usual keeps whatever tickScale ScaleInput starts with,
    // while doubled sets 2.0.
    const ScaleInput usual = vertical ? ScaleInput{84, 1244, {96, 96, 19.2, 19.2}} : ScaleInput{1244, 84, {96, 96, 19.2, 19.2}};
    ScaleInput doubled = usual;
    doubled.tickScale = 2.0;
    RecordingCanvas one;
    RecordingCanvas two;
    kScalePainters[GetParam()](one, usual);
    kScalePainters[GetParam()](two, doubled);
    // Doubling the tick scale must neither add nor drop ticks.
    ASSERT_EQ(one.lines().size(), two.lines().size());
    // Steps over the tick pairs: each near tick must keep its place and be twice as long.
    for (std::size_t k = 0; k < one.lines().size(); k += 2) {
        const DrawnLine& a = one.lines()[k];
        const DrawnLine& b = two.lines()[k];
        const DrawnLine& farB = two.lines()[k + 1];
        const int lengthA = vertical ? a.x2 : a.y2;
        const int lengthB = vertical ? b.x2 : b.y2;
        EXPECT_EQ(vertical ? b.y1 : b.x1, vertical ? a.y1 : a.x1) << "tick " << k / 2 << " moved";
        EXPECT_EQ(lengthB, 2 * lengthA) << "tick " << k / 2;
        // The far tick starts 84 minus its length from the near edge, so it grows inward from the
        // far edge.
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

// Cases map dpi over 96 (144 gives 1.5), held between 0.5 and 8. A dpi of 1 comes out 0.5, 1000000
// and INT_MAX come out 8.0, and 0 and -192 come out 1.0.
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

// Covers a rounded product, where 10 x 1.25 = 12.5 becomes 13, and int limits that stay put when
// the product overflows. A NaN, infinite or negative scale returns the pixels unchanged.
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

// The expected values fit min(textScale, max(1, thickness / 42)). At text scale 2, a thickness of
// 63 gives 1.5 and 42 gives 1.0; a thin ruler at 96 dpi stays at 1.0. A NaN text scale or a
// negative thickness gives 1.0.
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
