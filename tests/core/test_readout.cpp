/*
 * Tests the ruler readout. ReadoutValue turns the pointer position on the axis a ruler measures
 * into a float in the chosen unit. FormatReadout writes that float as one horizontal line, or as a
 * vertical number line and unit line. PaintReadout first erases the previously recorded box, then
 * draws the text and stores the new box in ReadoutBoxes, a separate box for each orientation. A
 * RecordingCanvas with fixed per-character metrics records every call, position and fill for
 * checking; the tests cover units, damaged calibration, erasing, text scale, languages and
 * geometry at the ends of the int range.
 */
#include "core/readout.h"
#include "recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace quillane {
namespace {

using test::CanvasCall;
using test::CanvasOp;
using test::DrawnText;
using test::RecordingCanvas;
using test::TextMetrics;

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Contains(const Rect& outer, const Rect& inner)
{
    // Edges included; used to check that an erase covers every earlier text cell.
    return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right
           && inner.bottom <= outer.bottom;
}

// Pointer at 96 across and 48 down; the two axes are calibrated differently so that reading the
// wrong one shows: 96 px per inch and 19.2 px per percent across, 24 and 10.8 down.
ReadoutInput Pointed(RulerUnit units, RulerOrientation orientation)
{
    ReadoutInput input;
    input.units = units;
    input.orientation = orientation;
    input.pointerX = 96;
    input.pointerY = 48;
    // A horizontal ruler is 622 long and 42 thick and a vertical one the reverse, so 42 is the
    // thickness that texts are centred in.
    input.width = orientation == roHorizontal ? 622 : 42;
    input.height = orientation == roHorizontal ? 42 : 622;
    input.calibration.pixelsPerInchX = 96;
    input.calibration.pixelsPerInchY = 24;
    input.calibration.pixelsPerPercentX = 19.2;
    input.calibration.pixelsPerPercentY = 10.8;
    return input;
}

struct UnitReading {
    const char* name;
    RulerUnit units;
    float horizontalValue;
    std::string horizontalText;
    float verticalValue;
    std::string verticalNumber;
    std::string unitLine;
};

// Lets gtest name a failing parameter by its case name.
void PrintTo(const UnitReading& r, std::ostream* out) { *out << r.name; }

class ReadoutPerUnit : public ::testing::TestWithParam<UnitReading> {};

TEST_P(ReadoutPerUnit, HorizontalReadsTheXAxis)
{
    const UnitReading& r = GetParam();
    const ReadoutInput input = Pointed(r.units, roHorizontal);
    // Exact float equality: across, 96 / 96 is 1 inch, 96 / 19.2 is 5 percent and 6 picas make an
    // inch; horizontal text carries its unit, so unitText is empty.
    EXPECT_EQ(ReadoutValue(input), r.horizontalValue);
    const ReadoutTexts texts = FormatReadout(r.units, roHorizontal, ReadoutValue(input));
    EXPECT_EQ(texts.numberText, r.horizontalText);
    EXPECT_EQ(texts.unitText, "");

    RecordingCanvas canvas(TextMetrics{7, 11});
    ReadoutBoxes boxes;
    PaintReadout(canvas, input, boxes);
    ASSERT_EQ(canvas.texts().size(), 1u);
    EXPECT_EQ(canvas.texts()[0].text, r.horizontalText);
    // Text starts 6 pixels in and is centred across the thickness: (42 - 11) / 2 = 15.
    EXPECT_EQ(canvas.texts()[0].x, 6);
    EXPECT_EQ(canvas.texts()[0].y, (42 - 11) / 2);
}

TEST_P(ReadoutPerUnit, VerticalReadsTheYAxisOnTwoCentredLines)
{
    const UnitReading& r = GetParam();
    const ReadoutInput input = Pointed(r.units, roVertical);
    // Down, 48 / 24 is 2 inches and 48 / 10.8 about 4.44 percent.
    EXPECT_EQ(ReadoutValue(input), r.verticalValue);
    const ReadoutTexts texts = FormatReadout(r.units, roVertical, ReadoutValue(input));
    EXPECT_EQ(texts.numberText, r.verticalNumber);
    EXPECT_EQ(texts.unitText, r.unitLine);

    RecordingCanvas canvas(TextMetrics{4, 9});
    ReadoutBoxes boxes;
    PaintReadout(canvas, input, boxes);
    ASSERT_EQ(canvas.texts().size(), 2u);
    const DrawnText& number = canvas.texts()[0];
    const DrawnText& unit = canvas.texts()[1];
    EXPECT_EQ(number.text, r.verticalNumber);
    // At text scale 1 the number sits at y 10 and the unit at y 20, and each is centred by its own
    // measured width.
    EXPECT_EQ(number.y, 10);
    EXPECT_EQ(number.x, (42 - number.width) / 2);
    EXPECT_EQ(unit.text, r.unitLine);
    EXPECT_EQ(unit.y, 20);
    EXPECT_EQ(unit.x, (42 - unit.width) / 2);
}

// Inches get three decimals, centimetres, percent and picas two, pixels none; the vertical percent
// value is narrowed from the same double division, so it matches exactly.
INSTANTIATE_TEST_SUITE_P(
    AtPointer96Across48Down, ReadoutPerUnit,
    ::testing::Values(UnitReading{"Inch", ruInch, 1.0f, " 1.000 in", 2.0f, " 2.000 ", "in"},
                      UnitReading{"Centimetre", ruCentimetre, 2.54f, " 2.54 cm", 5.08f, " 5.08 ", "cm"},
                      UnitReading{"Pixel", ruPixel, 96.0f, " 96 px", 48.0f, " 48 ", "px"},
                      UnitReading{"Percent", ruPercent, 5.0f, " 5.00 %", static_cast<float>(48 / 10.8), " 4.44 ", "%"},
                      UnitReading{"Pica", ruPica, 6.0f, " 6.00 Pi", 12.0f, " 12.00 ", "Pi"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaintReadout, VerticalHalfInchAtPointer48)
{
    ReadoutInput input = Pointed(ruInch, roVertical);
    // With 96 px per inch down, pointer 48 reads 0.500.
    input.calibration.pixelsPerInchY = 96;
    RecordingCanvas canvas(TextMetrics{5, 9});
    ReadoutBoxes boxes;
    const Rect horizontalBox{5, 15, 70, 27};
    boxes.ReadoutRect = horizontalBox;
    PaintReadout(canvas, input, boxes);

    // " 0.500 " is 7 characters (35 pixels), "in" 2 (10 pixels), on a ruler 42 wide.
    ASSERT_EQ(canvas.texts().size(), 2u);
    EXPECT_EQ(canvas.texts()[0].text, " 0.500 ");
    // (42 - 35) / 2 is 3, with integer division dropping the half.
    EXPECT_EQ(canvas.texts()[0].x, 3);
    EXPECT_EQ(canvas.texts()[0].y, 10);
    EXPECT_EQ(canvas.texts()[1].text, "in");
    // (42 - 10) / 2 = 16.
    EXPECT_EQ(canvas.texts()[1].x, 16);
    EXPECT_EQ(canvas.texts()[1].y, 20);
    // The vertical box is the union of both cells: left 3, top 10, right 3 + 35, bottom 20 + 9.
    // The horizontal box is left as it was.
    EXPECT_EQ(boxes.verticalRect, (Rect{3, 10, 38, 29}));
    EXPECT_EQ(boxes.ReadoutRect, horizontalBox);
}

// The value is narrowed to a float before it is formatted, which moves some hundredths.
struct FloatRounding {
    const char* name;
    RulerUnit units;
    int pointer;
    std::string text;
};

void PrintTo(const FloatRounding& r, std::ostream* out) { *out << r.name; }

class ReadoutFormatsTheFloat : public ::testing::TestWithParam<FloatRounding> {};

TEST_P(ReadoutFormatsTheFloat, NotTheDouble)
{
    const FloatRounding& r = GetParam();
    ReadoutInput input = Pointed(r.units, roHorizontal);
    // Only X changes; at 96 px per inch, 24, 216 and 408 pixels are 0.635, 5.715 and 10.795 cm,
    // each exactly halfway between hundredths, so the float's side of the half decides the last
    // digit.
    input.pointerX = r.pointer;
    EXPECT_EQ(FormatReadout(r.units, roHorizontal, ReadoutValue(input)).numberText, r.text);
}

INSTANTIATE_TEST_SUITE_P(
    At96PixelsPerInch, ReadoutFormatsTheFloat,
    ::testing::Values(FloatRounding{"CentimetreDownward", ruCentimetre, 24, " 0.63 cm"},   // 0.635 as a double: 0.64
                      FloatRounding{"CentimetreUpward", ruCentimetre, 216, " 5.72 cm"},    // 5.715 as a double: 5.71
                      FloatRounding{"CentimetreFromTen", ruCentimetre, 408, " 10.80 cm"}), // 10.795 as a double: 10.79
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatReadout, PercentEndsInALiteralPercentSign)
{
    // Horizontal percent is number, blank, sign; vertically the sign moves to the unit line.
    EXPECT_EQ(FormatReadout(ruPercent, roHorizontal, 12.34f).numberText, " 12.34 %");
    const ReadoutTexts vertical = FormatReadout(ruPercent, roVertical, 12.34f);
    EXPECT_EQ(vertical.numberText, " 12.34 ");
    EXPECT_EQ(vertical.unitText, "%");
}

TEST(FormatReadout, LargestFloatsFitTheText)
{
    const float largest = std::numeric_limits<float>::max();
    // The most negative finite float, as inches, is the widest fixed-point text, and it must come
    // out whole.
    const std::string text = FormatReadout(ruInch, roHorizontal, -largest).numberText;
    EXPECT_EQ(text.substr(0, 3), " -3");
    EXPECT_EQ(text.substr(text.size() - 7), ".000 in");
    EXPECT_EQ(text.size(), 1 + 40 + 4 + 3u); // blank, sign and 39 digits, ".000", " in"
}

struct WrappedUnits {
    std::int32_t units;
    RulerUnit as;
};

class ReadoutUnitsOutOfRange : public ::testing::TestWithParam<WrappedUnits> {};

TEST_P(ReadoutUnitsOutOfRange, WrapToTheNearerEnd)
{
    const WrappedUnits& w = GetParam();
    for (RulerOrientation orientation : {roHorizontal, roVertical}) {
        ReadoutInput input = Pointed(w.units, orientation);
        const ReadoutInput reference = Pointed(w.as, orientation);
        // Out-of-range units must read and paint exactly as the expected unit in both
        // orientations: 5 and INT32_MAX as ruInch, -1 and INT32_MIN as ruPica.
        EXPECT_EQ(ReadoutValue(input), ReadoutValue(reference));

        RecordingCanvas wrapped, expected;
        ReadoutBoxes boxesA, boxesB;
        PaintReadout(wrapped, input, boxesA);
        PaintReadout(expected, reference, boxesB);
        // Comparing whole call lists checks fills and positions as well as text.
        EXPECT_EQ(wrapped.calls(), expected.calls()) << "orientation " << int{orientation};
    }
}

INSTANTIATE_TEST_SUITE_P(Units, ReadoutUnitsOutOfRange,
                         ::testing::Values(WrappedUnits{5, ruInch}, WrappedUnits{-1, ruPica},
                                           WrappedUnits{std::numeric_limits<std::int32_t>::max(), ruInch},
                                           WrappedUnits{std::numeric_limits<std::int32_t>::min(), ruPica}));

// A calibration of zero or less comes only from a damaged settings file: the readout shows 0.
struct DamagedCalibration {
    const char* name;
    RulerUnit units;
    RulerOrientation orientation;
    int pixelsPerInch;
    double pixelsPerPercent;
    std::string text;
};

void PrintTo(const DamagedCalibration& d, std::ostream* out) { *out << d.name; }

class ReadoutDamagedCalibration : public ::testing::TestWithParam<DamagedCalibration> {};

TEST_P(ReadoutDamagedCalibration, ReadsZero)
{
    const DamagedCalibration& d = GetParam();
    ReadoutInput input = Pointed(d.units, d.orientation);
    // Only the axis that is read is damaged.
    if (d.orientation == roHorizontal) {
        input.calibration.pixelsPerInchX = d.pixelsPerInch;
        input.calibration.pixelsPerPercentX = d.pixelsPerPercent;
    } else {
        input.calibration.pixelsPerInchY = d.pixelsPerInch;
        input.calibration.pixelsPerPercentY = d.pixelsPerPercent;
    }
    // Zero, negative, most negative int and NaN divisors all read 0, formatted with the unit's
    // usual decimals.
    EXPECT_EQ(ReadoutValue(input), 0.0f);
    RecordingCanvas canvas;
    ReadoutBoxes boxes;
    PaintReadout(canvas, input, boxes);
    ASSERT_FALSE(canvas.texts().empty());
    EXPECT_EQ(canvas.texts()[0].text, d.text);
}

INSTANTIATE_TEST_SUITE_P(
    DivisorZeroOrLess, ReadoutDamagedCalibration,
    ::testing::Values(
        DamagedCalibration{"InchZero", ruInch, roHorizontal, 0, 19.2, " 0.000 in"},
        DamagedCalibration{"InchNegative", ruInch, roHorizontal, -96, 19.2, " 0.000 in"},
        DamagedCalibration{"CentimetreZero", ruCentimetre, roHorizontal, 0, 19.2, " 0.00 cm"},
        DamagedCalibration{"PicaMostNegative", ruPica, roHorizontal, kIntMin, 19.2, " 0.00 Pi"},
        DamagedCalibration{"PercentZero", ruPercent, roHorizontal, 96, 0.0, " 0.00 %"},
        DamagedCalibration{"PercentNegative", ruPercent, roHorizontal, 96, -19.2, " 0.00 %"},
        DamagedCalibration{"PercentNaN", ruPercent, roHorizontal, 96, kNaN, " 0.00 %"},
        DamagedCalibration{"VerticalInchZero", ruInch, roVertical, 0, 10.8, " 0.000 "},
        DamagedCalibration{"VerticalPercentZero", ruPercent, roVertical, 24, 0.0, " 0.00 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadoutValue, DamageOnTheOtherAxisDoesNotMatter)
{
    ReadoutInput input = Pointed(ruInch, roHorizontal);
    input.calibration.pixelsPerInchY = 0;
    input.calibration.pixelsPerPercentY = 0.0;
    // Horizontal reads only X: 96 / 96 = 1 inch and 96 / 19.2 = 5 percent, despite zero Y
    // calibration.
    EXPECT_EQ(ReadoutValue(input), 1.0f);
    input.units = ruPercent;
    EXPECT_EQ(ReadoutValue(input), 5.0f);
}

TEST(ReadoutValue, PixelsNeedNoCalibration)
{
    ReadoutInput input = Pointed(ruPixel, roHorizontal);
    input.calibration.pixelsPerInchX = 0;
    input.calibration.pixelsPerPercentX = kNaN;
    // Pixels are the pointer position itself, so a zero inch and NaN percent calibration still
    // give 96.
    EXPECT_EQ(ReadoutValue(input), 96.0f);
}

// ---------------------------------------------------------------------------------------------
// Erasing the previous readout.

ReadoutInput InchesAt(int pointer, RulerOrientation orientation)
{
    // Both axes at 96 px per inch and the pointer on both, so the reading is pointer / 96 inches
    // in either orientation; 960 is 10.000.
    ReadoutInput input = Pointed(ruInch, orientation);
    input.pointerX = pointer;
    input.pointerY = pointer;
    input.calibration.pixelsPerInchX = 96;
    input.calibration.pixelsPerInchY = 96;
    return input;
}

TEST(PaintReadout, HorizontalFirstFillsAnEmptyBoxThenRecordsTheNewOne)
{
    RecordingCanvas canvas(TextMetrics{7, 11});
    canvas.SetBrushColor(RgbColour(250, 240, 200));
    // The brush is set before the record is cleared, so only PaintReadout's calls remain. Its
    // first call must erase the still-empty horizontal box, even though nothing was drawn there.
    canvas.clearRecord();
    ReadoutBoxes boxes;
    PaintReadout(canvas, InchesAt(0, roHorizontal), boxes);

    ASSERT_FALSE(canvas.calls().empty());
    EXPECT_EQ(canvas.calls().front(), CanvasCall::FillRect(Rect{}));
    ASSERT_EQ(canvas.texts().size(), 1u);
    EXPECT_EQ(canvas.texts()[0].text, " 0.000 in");
    // " 0.000 in" is 9 characters of 7 pixels; the text sits at (6, 15) and is 11 high.
    EXPECT_EQ(boxes.ReadoutRect, (Rect{5, 14, 6 + 63, 15 + 11}));
    EXPECT_EQ(boxes.verticalRect, Rect{});
}

struct ShorterReading {
    const char* name;
    RulerOrientation orientation;
};

void PrintTo(const ShorterReading& s, std::ostream* out) { *out << s.name; }

class ReadoutGettingShorter : public ::testing::TestWithParam<ShorterReading> {};

// From 10.000 in to 9.990 in the text loses a character; nothing of the longer one may stay.
TEST_P(ReadoutGettingShorter, ErasesAllOfThePreviousText)
{
    const RulerOrientation orientation = GetParam().orientation;
    const TColor background = RgbColour(250, 240, 200);
    RecordingCanvas canvas(TextMetrics{7, 11});
    canvas.SetBrushColor(background);
    ReadoutBoxes boxes;

    // 960 reads 10.000 and 959 reads 9.98958, shown as 9.990, one character shorter; texts start
    // with a blank, so the number begins at index 1.
    PaintReadout(canvas, InchesAt(960, orientation), boxes);
    const std::vector<DrawnText> longer = canvas.texts();
    ASSERT_FALSE(longer.empty());
    EXPECT_EQ(longer[0].text.find("10.000"), 1u);

    canvas.clearRecord();
    PaintReadout(canvas, InchesAt(959, orientation), boxes);
    ASSERT_FALSE(canvas.calls().empty());
    // Exactly one fill, in the background brush, must come first and cover every cell the longer
    // reading drew.
    ASSERT_EQ(canvas.calls().front().op, CanvasOp::FillRect) << "the erase comes before any text";
    ASSERT_EQ(canvas.fills().size(), 1u);
    EXPECT_EQ(canvas.fills()[0].brushColour, background);
    for (const DrawnText& previous : longer)
        EXPECT_TRUE(Contains(canvas.fills()[0].rect, previous.cell())) << previous;
    ASSERT_FALSE(canvas.texts().empty());
    EXPECT_EQ(canvas.texts()[0].text.find("9.990"), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, ReadoutGettingShorter,
                         ::testing::Values(ShorterReading{"Horizontal", roHorizontal},
                                           ShorterReading{"Vertical", roVertical}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaintReadout, VerticalBoxIsBothLinesAndLeavesTheHorizontalBoxAlone)
{
    RecordingCanvas canvas(TextMetrics{7, 11});
    ReadoutBoxes boxes;
    const Rect horizontalBox{5, 14, 69, 26};
    boxes.ReadoutRect = horizontalBox;
    PaintReadout(canvas, InchesAt(960, roVertical), boxes);
    ASSERT_EQ(canvas.texts().size(), 2u);
    // " 10.000 " (56 wide) at (-7, 10) on the 42-pixel ruler, "in" (14 wide) at (14, 20).
    EXPECT_EQ(canvas.texts()[0].cell(), (Rect{-7, 10, 49, 21}));
    EXPECT_EQ(canvas.texts()[1].cell(), (Rect{14, 20, 28, 31}));
    // The union of both lines' cells: left -7 and right 49 come from the number, bottom 31 from
    // the unit; the horizontal box stays.
    EXPECT_EQ(boxes.verticalRect, (Rect{-7, 10, 49, 31}));
    EXPECT_EQ(boxes.ReadoutRect, horizontalBox);
}

TEST(PaintReadout, HorizontalLeavesTheVerticalBoxAlone)
{
    RecordingCanvas canvas;
    ReadoutBoxes boxes;
    const Rect verticalBox{3, 10, 38, 29};
    boxes.verticalRect = verticalBox;
    PaintReadout(canvas, InchesAt(96, roHorizontal), boxes);
    EXPECT_EQ(boxes.verticalRect, verticalBox);
    // A horizontal paint fills only its own box, still empty here, and never erases the vertical
    // box.
    EXPECT_EQ(canvas.fills().size(), 1u);
    EXPECT_EQ(canvas.fills()[0].rect, Rect{});
}

TEST(PaintReadout, AnyNonZeroOrientationIsVertical)
{
    RecordingCanvas expected;
    ReadoutBoxes expectedBoxes;
    PaintReadout(expected, InchesAt(48, roVertical), expectedBoxes);
    // Orientations 2 and 255 must paint the same calls, and record the same box, as roVertical.
    for (RulerOrientation orientation : {RulerOrientation{2}, RulerOrientation{255}}) {
        RecordingCanvas canvas;
        ReadoutBoxes boxes;
        PaintReadout(canvas, InchesAt(48, orientation), boxes);
        EXPECT_EQ(canvas.calls(), expected.calls()) << int{orientation};
        EXPECT_EQ(boxes.verticalRect, expectedBoxes.verticalRect);
    }
}

// Sizes and metrics at the ends of the int range stay within defined arithmetic.
TEST(PaintReadout, ExtremeGeometryStaysDefined)
{
    const RecordingCanvas::Measure huge = [](const std::string&) { return kIntMax; };
    for (RulerOrientation orientation : {roHorizontal, roVertical}) {
        for (int size : {kIntMin, -1, kIntMax}) {
            ReadoutInput input = Pointed(ruPica, orientation);
            // A pointer at INT_MAX and 1 px per inch give a huge pica reading, and every text
            // measures INT_MAX wide and high.
            input.pointerX = input.pointerY = kIntMax;
            input.calibration.pixelsPerInchX = input.calibration.pixelsPerInchY = 1;
            input.width = input.height = size;
            RecordingCanvas canvas(huge, huge);
            ReadoutBoxes boxes;
            PaintReadout(canvas, input, boxes);
            // A second paint also erases a box built from these extreme values.
            PaintReadout(canvas, input, boxes);
            ASSERT_FALSE(canvas.texts().empty());
            const DrawnText& first = canvas.texts().front();
            if (orientation == roHorizontal) {
                // Centring is (size - height) / 2 in 64 bits; for size INT_MIN that is
                // (-2147483648 - 2147483647) / 2, truncated to -2147483647, which fits an int.
                EXPECT_EQ(first.y, static_cast<int>((static_cast<long long>(size) - kIntMax) / 2));
                // The box's right edge, 6 + INT_MAX, stops at INT_MAX.
                EXPECT_EQ(boxes.ReadoutRect.right, kIntMax);
            } else {
                EXPECT_EQ(first.x, static_cast<int>((static_cast<long long>(size) - kIntMax) / 2));
                // The unit line's bottom, 20 + INT_MAX, stops at INT_MAX.
                EXPECT_EQ(boxes.verticalRect.bottom, kIntMax);
            }
        }
    }
}


// The readout's margins grow with the desktop's text, as its text does.
struct ReadoutMargins {
    const char* name;
    double textScale;
    int left, numberTop, unitTop;
};

void PrintTo(const ReadoutMargins& c, std::ostream* out) { *out << c.name; }

class ReadoutAtTextSize : public ::testing::TestWithParam<ReadoutMargins> {};

TEST_P(ReadoutAtTextSize, PlacesItsTextsInProportion)
{
    const ReadoutMargins& c = GetParam();
    RecordingCanvas canvas(TextMetrics{7, 11});
    ReadoutBoxes boxes;
    ReadoutInput input = InchesAt(96, roHorizontal);
    input.textScale = c.textScale;
    // One horizontal and one vertical paint on one canvas: text 0 is the horizontal reading, texts
    // 1 and 2 the vertical number and unit.
    PaintReadout(canvas, input, boxes);
    input.orientation = roVertical;
    PaintReadout(canvas, input, boxes);
    ASSERT_EQ(canvas.texts().size(), 3u);
    EXPECT_EQ(canvas.texts()[0].x, c.left);
    EXPECT_EQ(boxes.ReadoutRect.left, c.left - 1);
    EXPECT_EQ(canvas.texts()[1].y, c.numberTop);
    EXPECT_EQ(canvas.texts()[2].y, c.unitTop);
}

// Margins 6, 10 and 20 scale with textScale: 1.5 gives 9, 15 and 30, and 2 gives 12, 20 and 40;
// NaN falls back to the scale-1 margins. At every scale the box starts one pixel left of its text.
INSTANTIATE_TEST_SUITE_P(TextSizes, ReadoutAtTextSize,
                         ::testing::Values(ReadoutMargins{"At96", 1.0, 6, 10, 20},
                                           ReadoutMargins{"At144", 1.5, 9, 15, 30},
                                           ReadoutMargins{"At192", 2.0, 12, 20, 40},
                                           ReadoutMargins{"NotANumber", std::nan(""), 6, 10, 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadoutCell, IsMeasuredNotDrawn)
{
    RecordingCanvas canvas(TextMetrics{7, 11});
    const Rect cell = ReadoutCell(canvas, InchesAt(0, roHorizontal));
    // Only measurement: no text or fill reaches the canvas.
    EXPECT_EQ(canvas.count(CanvasOp::TextOut), 0u);
    EXPECT_EQ(canvas.count(CanvasOp::FillRect), 0u);
    // " 6.479 in" at the far end of a 622-pixel ruler: as wide as the widest reading on it.
    EXPECT_EQ(cell, (Rect{5, 14, 6 + 63, 15 + 11}));
}

TEST(ReadoutCell, ExtremeGeometryStaysDefined)
{
    const RecordingCanvas::Measure huge = [](const std::string&) { return kIntMax; };
    const RecordingCanvas::Measure negative = [](const std::string&) { return kIntMin; };
    for (const RecordingCanvas::Measure& measure : {huge, negative}) {
        for (RulerOrientation orientation : {roHorizontal, roVertical}) {
            for (int size : {kIntMin, -1, 0, kIntMax}) {
                ReadoutInput input = Pointed(ruPixel, orientation);
                input.width = input.height = size;
                // A textScale of 1e300 scales the margin far past the int range, combined with
                // measures of INT_MAX or INT_MIN and every extreme size.
                input.textScale = 1e300;
                RecordingCanvas canvas(measure, measure);
                const Rect cell = ReadoutCell(canvas, input);
                // The margin grown beyond the int range stops at its end.
                if (orientation == roHorizontal) {
                    // One left of a text position saturated at INT_MAX, as at every scale the box
                    // starts one pixel left of its text.
                    EXPECT_EQ(cell.left, kIntMax - 1);
                }
            }
        }
    }
}

// The readout writes numbers as the interface language does; the unit symbols stay.
struct LanguageReading {
    const char* name;
    float value;
    RulerUnit units;
    const char* language;
    std::string horizontal;
    std::string verticalNumber;
};

void PrintTo(const LanguageReading& r, std::ostream* out) { *out << r.name; }

class ReadoutInLanguage : public ::testing::TestWithParam<LanguageReading> {};

TEST_P(ReadoutInLanguage, WritesTheNumberAsTheLanguageDoes)
{
    const LanguageReading& r = GetParam();
    // French, Spanish and Dutch write a decimal comma; "de" falls back to the English point.
    const NumberStyle style = NumberStyleOf(r.language);
    // French joins the number and percent with a no-break space (U+00A0), while Dutch and English
    // use a plain space; the vertical unit line is always ReadoutUnitText unchanged.
    EXPECT_EQ(FormatReadout(r.units, roHorizontal, r.value, style).numberText, r.horizontal);
    const ReadoutTexts vertical = FormatReadout(r.units, roVertical, r.value, style);
    EXPECT_EQ(vertical.numberText, r.verticalNumber);
    EXPECT_EQ(vertical.unitText, ReadoutUnitText(r.units));

    // The painted readout is the same text.
    ReadoutInput input = Pointed(r.units, roHorizontal);
    input.numbers = style;
    RecordingCanvas canvas(TextMetrics{7, 11});
    ReadoutBoxes boxes;
    PaintReadout(canvas, input, boxes);
    ASSERT_EQ(canvas.texts().size(), 1u);
    // The painted text must equal FormatReadout with the same style, so PaintReadout uses
    // input.numbers.
    EXPECT_EQ(canvas.texts()[0].text, FormatReadout(r.units, roHorizontal, ReadoutValue(input), style).numberText);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ReadoutInLanguage,
    ::testing::Values(LanguageReading{"InchInEnglish", 2.083f, ruInch, "en_GB", " 2.083 in", " 2.083 "},
                      LanguageReading{"InchInAmericanEnglish", 2.083f, ruInch, "en_US", " 2.083 in", " 2.083 "},
                      LanguageReading{"InchByDefault", 2.083f, ruInch, "default", " 2.083 in", " 2.083 "},
                      LanguageReading{"InchInFrench", 2.083f, ruInch, "fr", " 2,083 in", " 2,083 "},
                      LanguageReading{"CentimetreInSpanish", 5.29f, ruCentimetre, "es", " 5,29 cm", " 5,29 "},
                      LanguageReading{"PicaInDutch", -1.5f, ruPica, "nl", " -1,50 Pi", " -1,50 "},
                      LanguageReading{"PixelInFrench", 96.0f, ruPixel, "fr", " 96 px", " 96 "},
                      LanguageReading{"PercentInFrench", 12.34f, ruPercent, "fr", " 12,34\u00a0%", " 12,34 "},
                      LanguageReading{"PercentInDutch", 12.34f, ruPercent, "nl", " 12,34 %", " 12,34 "},
                      LanguageReading{"PercentInEnglish", 12.34f, ruPercent, "en_CA", " 12.34 %", " 12.34 "},
                      LanguageReading{"AnotherLanguageIsEnglish", 2.083f, ruInch, "de", " 2.083 in", " 2.083 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatFixed, RoundsAsPrintfAndNeverGroupsDigits)
{
    const NumberStyle french = NumberStyleOf("fr");
    // 1234567.125 is exact and halfway, and the expected 12 shows halves are not simply rounded
    // up; there is no group separator in the French output.
    EXPECT_EQ(FormatFixed(1234567.125, 2, french), "1234567,12");
    // The double nearest 0.635 lies just above the half, so it gives 0.64.
    EXPECT_EQ(FormatFixed(0.635, 2), "0.64");
    // A negative that rounds to zero keeps its sign.
    EXPECT_EQ(FormatFixed(-0.0004, 3, french), "-0,000");
    EXPECT_EQ(FormatFixed(5.5, 0, french), "6");
    // 1e300 at no decimals is 301 digits with nothing inserted between them.
    EXPECT_EQ(FormatFixed(1e300, 0).size(), 301u);
}

} // namespace
} // namespace quillane
