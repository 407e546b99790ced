/*
 * Checks NearestNeighbours, which finds the closest box on each side of the box at a given index,
 * and checks the text and gap marks built from its result. Coordinates are inclusive pixel
 * indices, so a gap counts the pixels strictly between two boxes: for a right neighbour, its left
 * minus the hovered box's right minus one. Table cases reduce each result to an index and a gap.
 * Separate tests check the dimension line's span, BoundsOf, DistancesText in two languages and
 * GapMarkOf's edge coordinates.
 */
#include "core/box_distances.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quillane {
namespace {

// What one side reads: the neighbour's index and the gap, or nothing (index -1).
struct Side {
    int index = -1;
    std::int64_t gap = 0;
};

// Drops the line fields of a Neighbour so table cases give only index and gap; an empty optional
// becomes index -1.
Side Of(const std::optional<Neighbour>& n)
{
    return n ? Side{static_cast<int>(n->index), n->gap} : Side{};
}

bool operator==(const Side& a, const Side& b)
{
    // Gaps are compared only when a box is named, so an expected "none" matches any empty result
    // whatever its gap.
    return a.index == b.index && (a.index < 0 || a.gap == b.gap);
}

// googletest finds this through argument lookup, so a failed EXPECT_EQ prints "none" or "#index
// gap n" instead of raw bytes.
void PrintTo(const Side& s, std::ostream* os)
{
    if (s.index < 0) *os << "none";
    else *os << "#" << s.index << " gap " << s.gap;
}

struct DistanceCase {
    const char* name;
    std::vector<PixelBox> boxes; // boxes[0] is the one hovered
    Side left, right, above, below;
};

class Distances : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(Distances, FindTheNearestBoxOnEachSide)
{
    const DistanceCase& c = GetParam();
    // The hovered box is always index 0, and expected indices are positions in the case's vector.
    const BoxDistances d = NearestNeighbours(c.boxes, 0);
    EXPECT_EQ(Of(d.left), c.left) << "left";
    EXPECT_EQ(Of(d.right), c.right) << "right";
    EXPECT_EQ(Of(d.above), c.above) << "above";
    EXPECT_EQ(Of(d.below), c.below) << "below";
}

constexpr int kBig = std::numeric_limits<int>::max();
constexpr int kSmall = std::numeric_limits<int>::min();

// OneOnEachSide: the left box ends at 49, so 100 - 49 - 1 = 50; the box below starts at 230, so
// 230 - 199 - 1 = 30. A candidate must not overlap along the side's axis but may lie anywhere
// across it, so DiagonalIsOnTwoSides is right at 300 - 199 - 1 = 100 and below at 250 - 199 - 1 =
// 50. In the tie cases each candidate is 20 to the right; one whose rows overlap 100..199 beats
// one that doesn't, and between two facing ones the higher index wins.
INSTANTIATE_TEST_SUITE_P(
    Boxes, Distances,
    ::testing::Values(
        DistanceCase{"Alone", {{100, 100, 199, 199}}, {}, {}, {}, {}},
        // Pixels 200 to 209 lie between: ten.
        DistanceCase{"SideBySide", {{100, 100, 199, 199}, {210, 120, 300, 180}}, {}, {1, 10}, {}, {}},
        DistanceCase{"OneOnEachSide",
                     {{100, 100, 199, 199}, {0, 100, 49, 199}, {250, 0, 260, 10}, {100, 0, 199, 89}, {150, 230, 160, 240}},
                     {1, 50}, {2, 50}, {3, 10}, {4, 30}},
        DistanceCase{"TouchingHasGapZero", {{100, 100, 199, 199}, {200, 100, 299, 199}, {100, 200, 199, 299}},
                     {}, {1, 0}, {}, {2, 0}},
        // Sharing a column or a row is overlapping on that axis, not touching.
        DistanceCase{"SharedEdgeOverlaps", {{100, 100, 199, 199}, {199, 100, 299, 199}}, {}, {}, {}, {}},
        DistanceCase{"OverlappingIsNoNeighbour", {{100, 100, 199, 199}, {150, 150, 250, 250}}, {}, {}, {}, {}},
        DistanceCase{"InsideIsNoNeighbour", {{100, 100, 199, 199}, {120, 120, 130, 130}}, {}, {}, {}, {}},
        // Overlapping across but not along: a neighbour on that side alone.
        DistanceCase{"OverlapAcrossOnly", {{100, 100, 199, 199}, {150, 300, 400, 310}}, {}, {}, {}, {1, 100}},
        DistanceCase{"DiagonalIsOnTwoSides", {{100, 100, 199, 199}, {300, 250, 310, 260}}, {}, {1, 100}, {}, {1, 50}},
        DistanceCase{"NearestWins", {{100, 100, 199, 199}, {400, 100, 410, 110}, {220, 100, 230, 110}},
                     {}, {2, 20}, {}, {}},
        DistanceCase{"AtTheSameGapTheFacingOneWins",
                     {{100, 100, 199, 199}, {220, 500, 230, 510}, {220, 150, 230, 160}, {220, 900, 230, 910}},
                     {}, {2, 20}, {}, {1, 300}},
        DistanceCase{"AtTheSameGapAndFacingTheLaterWins",
                     {{100, 100, 199, 199}, {220, 100, 230, 110}, {220, 150, 230, 160}}, {}, {2, 20}, {}, {}},
        DistanceCase{"OnePixelBoxes", {{5, 5, 5, 5}, {7, 5, 7, 5}, {5, 3, 5, 3}}, {}, {1, 1}, {2, 1}, {}},
        DistanceCase{"FarApartWithoutOverflow", {{kSmall, kSmall, kSmall + 1, kSmall + 1}, {kBig - 1, kSmall, kBig, kSmall}},
                     {}, {1, std::int64_t{kBig} - 1 - (std::int64_t{kSmall} + 1) - 1}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Distances, NoneForAnIndexOutsideOrNoBoxes)
{
    // An empty list and an index past the end both give a result whose any() is false, not an
    // error.
    EXPECT_FALSE(NearestNeighbours({}, 0).any());
    EXPECT_FALSE(NearestNeighbours({{0, 0, 1, 1}}, 5).any());
}

TEST(Distances, TheDimensionLineLiesInTheGapWhereTheBoxesFaceEachOther)
{
    const std::vector<PixelBox> boxes{{100, 100, 199, 199}, {210, 150, 300, 400}, {0, 500, 10, 520}};
    const BoxDistances d = NearestNeighbours(boxes, 0);
    ASSERT_TRUE(d.right);
    // The fields are index, gap, from, to and at: the gap covers columns 200..209, and the line
    // sits on row 174, the middle of rows 150..199 rounded down.
    EXPECT_EQ((Neighbour{1, 10, 200, 209, 174}), *d.right) << "rows 150 to 199 face each other";
    ASSERT_TRUE(d.below);
    EXPECT_EQ(d.below->index, 2u);
    EXPECT_EQ(d.below->from, 200);
    EXPECT_EQ(d.below->to, 499);
    // Box 2 shares no columns with the hovered box, so the line takes column 149, the middle of
    // 100..199 rounded down, over rows 200..499.
    EXPECT_EQ(d.below->at, 149) << "not facing: through the middle of the hovered box";
}

TEST(Distances, BoundsOfEveryTool)
{
    Measurement line;
    line.a = {300, 20};
    line.b = {10, 200};
    // The two corner points are ordered, so a and b given right-to-left and bottom-to-top still
    // give left 10, top 20, right 300, bottom 200.
    EXPECT_EQ(BoundsOf(line), (PixelBox{10, 20, 300, 200}));
    line.tool = MeasureTool::Gaps;
    line.pointer = {50, 60};
    EXPECT_EQ(BoundsOf(line), (PixelBox{10, 20, 300, 200}));
}

struct TextCase {
    const char* name;
    RulerUnit unit;
    std::vector<PixelBox> boxes;
    const char* expected;
};

class DistanceText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DistanceText, NamesTheSidesInTheUnitWithPixelsBeside)
{
    const TextCase& c = GetParam();
    Measurement of;
    of.unit = c.unit;
    // The expected texts use only the first two calibration values, pixels per inch across and
    // down, so each axis is converted with its own value.
    of.calibration = {96, 48, 19.2, 10.8};
    EXPECT_EQ(DistancesText(of, NearestNeighbours(c.boxes, 0), MeasureWords{}, DistanceWords{}), c.expected);
}

// Inches: the left gap is 100 - 3 - 1 = 96 pixels and the gap below is 248 - 199 - 1 = 48, and
// both come to 1.000 in. The pixel count follows in brackets.
INSTANTIATE_TEST_SUITE_P(
    Units, DistanceText,
    ::testing::Values(TextCase{"None", ruPixel, {{0, 0, 9, 9}}, "nearest pins: none"},
                      TextCase{"Pixels", ruPixel, {{100, 100, 199, 199}, {0, 100, 49, 199}, {150, 248, 160, 260}},
                               "nearest pins: left 50 px, below 48 px"},
                      // 96 pixels per inch across, 48 down.
                      TextCase{"Inches", ruInch, {{100, 100, 199, 199}, {0, 100, 3, 199}, {150, 248, 160, 260}},
                               "nearest pins: left 1.000 in (96 px), below 1.000 in (48 px)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DistanceText, ReadsAsTheInterfaceLanguage)
{
    MeasureWords words;
    words.numbers = NumberStyleOf("nl");
    DistanceWords sides;
    sides.nearest = "dichtstbijzijnde";
    sides.right = "rechts";
    Measurement of;
    of.unit = ruCentimetre;
    of.calibration = {96, 96, 19.2, 10.8};
    // The gap is 58 - 9 - 1 = 48 pixels; at 96 per inch that is half an inch, 1.27 cm, and the
    // Dutch number style gives the decimal comma.
    const BoxDistances d = NearestNeighbours({{0, 0, 9, 9}, {58, 0, 60, 9}}, 0);
    EXPECT_EQ(DistancesText(of, d, words, sides), "dichtstbijzijnde: rechts 1,27 cm (48 px)");
}

} // namespace
} // namespace quillane

namespace quillane {
namespace {

struct MarkCase {
    const char* name;
    std::vector<PixelBox> boxes;
    bool below; // the neighbour below, else the one on the right
    GapMark expected;
};

class GapMarks : public ::testing::TestWithParam<MarkCase> {};

// The mark runs along its own gap whatever the gap's length, and never into the boxes.
TEST_P(GapMarks, RunAlongTheGapAndStayOutOfTheBoxes)
{
    const MarkCase& c = GetParam();
    const BoxDistances d = NearestNeighbours(c.boxes, 0);
    const std::optional<Neighbour>& n = c.below ? d.below : d.right;
    ASSERT_TRUE(n);
    // start and end are pixel-edge coordinates, so rows 151..160 between the boxes run from edge
    // 151 to edge 161.
    const GapMark mark = GapMarkOf(*n, c.below);
    EXPECT_EQ(mark.vertical, c.expected.vertical);
    EXPECT_EQ(mark.line, c.expected.line);
    // Compared as doubles because across lies on half pixels: columns 100..200 span edges 100 to
    // 201, whose middle is 150.5.
    EXPECT_DOUBLE_EQ(mark.start, c.expected.start);
    EXPECT_DOUBLE_EQ(mark.end, c.expected.end);
    EXPECT_DOUBLE_EQ(mark.across, c.expected.across);
}

// When the boxes touch, start equals end at their shared edge and line is false, leaving only a
// tick.
INSTANTIATE_TEST_SUITE_P(
    Gaps, GapMarks,
    ::testing::Values(
        // Rows 100 to 150 and 152 to 200: row 151 alone between them, a vertical mark one pixel long.
        MarkCase{"OnePixelBelow", {{100, 100, 200, 150}, {100, 152, 200, 200}}, true, GapMark{true, true, 151, 152, 150.5}},
        MarkCase{"OnePixelRight", {{100, 100, 150, 200}, {152, 100, 200, 200}}, false, GapMark{false, true, 151, 152, 150.5}},
        MarkCase{"TenPixelsBelow", {{100, 100, 200, 150}, {100, 161, 200, 200}}, true, GapMark{true, true, 151, 161, 150.5}},
        // Touching: a tick on the shared edge between rows 150 and 151, no line across either box.
        MarkCase{"TouchingBelow", {{100, 100, 200, 150}, {100, 151, 200, 200}}, true, GapMark{true, false, 151, 151, 150.5}},
        MarkCase{"TouchingRight", {{100, 100, 150, 200}, {151, 100, 200, 200}}, false, GapMark{false, false, 151, 151, 150.5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GapMarks, TouchingOnTheNearSideTicksTheSharedEdgeToo)
{
    // Box 1 ends on row 99 and box 0 starts on 100, so the gap above is zero and the tick sits on
    // edge 100; above is passed with the same vertical flag as below.
    const BoxDistances d = NearestNeighbours({{100, 100, 200, 150}, {100, 40, 200, 99}}, 0);
    ASSERT_TRUE(d.above);
    const GapMark mark = GapMarkOf(*d.above, true);
    EXPECT_FALSE(mark.line);
    EXPECT_DOUBLE_EQ(mark.start, 100.0);
    EXPECT_DOUBLE_EQ(mark.end, 100.0);
}

} // namespace
} // namespace quillane
