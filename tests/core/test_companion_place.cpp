// Where Ctrl+N's new ruler stands beside the one that started it, and what the new ruler is told
// on its command line.
#include "core/companion_place.h"

#include "rect_printer.h"

#include <gtest/gtest.h>

#include <string>

namespace quillane {

namespace {

// The readout's boxes as a 96-dpi ruler 42 pixels thick draws them: a horizontal one at its left
// end, a vertical one at its top.
constexpr Rect kHorizontalReadout{5, 15, 72, 27};
constexpr Rect kVerticalReadout{0, 9, 42, 31};

constexpr Rect At(int left, int top, int width, int height) { return Rect{left, top, left + width, top + height}; }

bool Meet(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Rect OnDesktop(const Rect& readout, const Rect& window)
{
    return Rect{readout.left + window.left, readout.top + window.top, readout.right + window.left,
                readout.bottom + window.top};
}

struct PlaceCase {
    const char* name;
    Rect first;
    RulerOrientation firstOrientation;
    int length;
    Rect area;
    Rect expected;
};

class CompanionPlaces : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CompanionPlaces, BesideTheFirstInsideItsWorkArea)
{
    const PlaceCase& c = GetParam();
    const bool firstHorizontal = c.firstOrientation == roHorizontal;
    CompanionRequest request;
    request.first = c.first;
    request.firstOrientation = c.firstOrientation;
    request.firstReadout = firstHorizontal ? kHorizontalReadout : kVerticalReadout;
    request.secondReadout = firstHorizontal ? kVerticalReadout : kHorizontalReadout;
    request.length = c.length;
    request.thickness = 42;
    request.workArea = c.area;
    const Rect placed = CompanionPlace(request);
    EXPECT_EQ(placed, c.expected);
    // The other orientation, whole across, inside the work area.
    EXPECT_EQ(firstHorizontal ? placed.width() : placed.height(), 42);
    EXPECT_GE(placed.left, c.area.left);
    EXPECT_GE(placed.top, c.area.top);
    EXPECT_LE(placed.right, c.area.right);
    EXPECT_LE(placed.bottom, c.area.bottom);
    // Neither covers the other's readout, whichever is on top.
    EXPECT_FALSE(Meet(placed, OnDesktop(request.firstReadout, c.first)));
    EXPECT_FALSE(Meet(c.first, OnDesktop(request.secondReadout, placed)));
}

constexpr Rect kPanel = At(0, 0, 1920, 1040);

INSTANTIATE_TEST_SUITE_P(
    Desktops, CompanionPlaces,
    ::testing::Values(
        // The default ruler turned by Ctrl+N: the new horizontal one starts at its right side,
        // where the two tops meet, rather than over its readout.
        PlaceCase{"TurnedToVertical", At(100, 100, 42, 622), roVertical, 622, kPanel, At(142, 100, 622, 42)},
        // A vertical ruler turned by Ctrl+N: the new vertical one stands below its start.
        PlaceCase{"VerticalFirst", At(100, 100, 622, 42), roHorizontal, 622, kPanel, At(100, 142, 42, 622)},
        // Centred: no room below or above for 622 pixels, so it stands before the start,
        // moved up as far as the work area needs.
        PlaceCase{"Middle", At(649, 499, 622, 42), roHorizontal, 622, kPanel, At(607, 418, 42, 622)},
        PlaceCase{"LeftEdge", At(0, 0, 42, 1040), roVertical, 1040, kPanel, At(42, 0, 1040, 42)},
        PlaceCase{"RightEdge", At(1878, 0, 42, 1040), roVertical, 1040, kPanel, At(838, 0, 1040, 42)},
        PlaceCase{"TopEdge", At(700, 0, 622, 42), roHorizontal, 622, kPanel, At(700, 42, 42, 622)},
        PlaceCase{"BottomEdge", At(700, 998, 622, 42), roHorizontal, 622, kPanel, At(700, 376, 42, 622)},
        PlaceCase{"TopLeftCorner", At(0, 0, 622, 42), roHorizontal, 622, kPanel, At(0, 42, 42, 622)},
        PlaceCase{"TopRightCorner", At(1878, 0, 42, 622), roVertical, 622, kPanel, At(1256, 0, 622, 42)},
        PlaceCase{"BottomLeftCorner", At(0, 418, 42, 622), roVertical, 622, kPanel, At(42, 418, 622, 42)},
        PlaceCase{"BottomRightCorner", At(1298, 998, 622, 42), roHorizontal, 622, kPanel, At(1298, 376, 42, 622)},
        // As long as the screen: no side holds it whole, so it is cut to the longest room.
        PlaceCase{"AsLongAsTheScreenAtTheTop", At(0, 0, 1920, 42), roHorizontal, 1920, kPanel, At(0, 42, 42, 998)},
        PlaceCase{"AsLongAsTheScreenAtTheBottom", At(0, 998, 1920, 42), roHorizontal, 1920, kPanel, At(0, 0, 42, 998)},
        PlaceCase{"AsLongAsTheScreenVertical", At(0, 0, 42, 1040), roVertical, 1920, kPanel, At(42, 0, 1878, 42)},
        // A monitor to the right of the primary one, its own work area.
        PlaceCase{"SecondMonitor", At(2000, 100, 622, 42), roHorizontal, 622, At(1920, 0, 1280, 1024),
                  At(2000, 142, 42, 622)},
        PlaceCase{"SecondMonitorCorner", At(2578, 982, 622, 42), roHorizontal, 622, At(1920, 0, 1280, 1024),
                  At(2578, 360, 42, 622)},
        // GNOME's top bar on 1280 x 720: never under the bar, even where that means another side.
        PlaceCase{"TopBar", At(300, 40, 622, 42), roHorizontal, 622, At(0, 32, 1280, 688), At(300, 82, 42, 622)},
        PlaceCase{"TopBarLow", At(300, 600, 622, 42), roHorizontal, 622, At(0, 32, 1280, 688), At(258, 98, 42, 622)},
        // Partly off the work area: the new ruler comes fully inside.
        PlaceCase{"FirstPartlyOff", At(-200, 300, 622, 42), roHorizontal, 622, kPanel, At(0, 342, 42, 622)}),
    [](const auto& info) { return std::string(info.param.name); });

// With no side free, the new ruler still lands in the work area, clear of the first's readout.
TEST(CompanionPlace, NoRoomBesideStaysInsideClearOfTheFirstReadout)
{
    CompanionRequest request;
    request.first = At(0, 0, 800, 590);
    request.firstReadout = Rect{5, 289, 72, 301};
    request.secondReadout = kVerticalReadout;
    request.length = 800;
    request.thickness = 42;
    request.workArea = At(0, 0, 800, 600);
    EXPECT_EQ(CompanionPlace(request), At(72, 0, 42, 600));
}

struct TextCase {
    const char* name;
    const char* text;
    bool valid;
};

class CompanionStartTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(CompanionStartTexts, OnlyPlainNumbersInRange)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(ParseCompanionStart(c.text).has_value(), c.valid) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, CompanionStartTexts,
    ::testing::Values(TextCase{"Plain", "v,100,142,42,622", true}, TextCase{"Negative", "h,-40,-1,622,42", true},
                      TextCase{"Edges", "h,-32768,32767,32767,1", true}, TextCase{"Empty", "", false},
                      TextCase{"Short", "h,1,2,3", false}, TextCase{"Long", "h,1,2,3,4,5", false},
                      TextCase{"OtherOrientation", "x,1,2,3,4", false}, TextCase{"Word", "vertical,1,2,3,4", false},
                      TextCase{"Huge", "h,99999999999999999999,0,10,10", false},
                      TextCase{"PastX", "h,32768,0,10,10", false}, TextCase{"ZeroSize", "h,0,0,0,10", false},
                      TextCase{"NegativeSize", "h,0,0,-10,10", false}, TextCase{"Plus", "h,+1,0,10,10", false},
                      TextCase{"Blank", "h, 1,0,10,10", false}, TextCase{"EmptyField", "h,,0,10,10", false},
                      TextCase{"Hex", "h,0x10,0,10,10", false}, TextCase{"LoneMinus", "h,-,0,10,10", false},
                      TextCase{"NonAscii", "h,\xd9\xa1,0,10,10", false}, TextCase{"TrailingComma", "h,1,0,10,10,", false},
                      TextCase{"Path", "h,1,0,10,10;/bin/sh", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CompanionStart, TextRoundTrips)
{
    const CompanionStart start{roVertical, At(-5, 142, 42, 622)};
    EXPECT_EQ(CompanionStartText(start), "v,-5,142,42,622");
    const auto back = ParseCompanionStart(CompanionStartText(start));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->orientation, roVertical);
    EXPECT_EQ(back->window, start.window);
}

} // namespace
} // namespace quillane
