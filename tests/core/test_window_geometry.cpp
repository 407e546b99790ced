/*
 * Tests how window geometry and the window measurement text are worked out. OutlineOf turns a
 * top-level window's outer rect, client rect and four optional frame extents into the frame and
 * client the screen shows. OutlinesOf does the same for a list and drops windows without area.
 * TopmostWindowAt searches a bottom-to-top list of outlines for the highest frame holding a point.
 * The text tests format a Window measurement's frame and inside sizes. Rects are left, top, right,
 * bottom, and the hit cases show the right edge lies outside.
 */
#include "core/measurement.h"
#include "core/window_geometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quillane {

// Found by argument-dependent lookup; file-local, so that no other test's printer clashes.
static void PrintTo(const Rect& r, std::ostream* os)
{
    *os << '(' << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ')';
}
// Prints both rects of an outline, so a failed comparison shows frame and client separately.
static void PrintTo(const WindowOutline& o, std::ostream* os)
{
    *os << "frame ";
    PrintTo(o.frame, os);
    *os << " client ";
    PrintTo(o.client, os);
}

namespace {

using Extents = std::optional<std::uint32_t>;

// extents[0..3] are left, right, top and bottom, in the order of the parameters. An empty optional
// means the window manager gave no value for that side.
TopLevelWindow Reparented(Rect outer, Rect client, Extents l, Extents r, Extents t, Extents b)
{
    TopLevelWindow w;
    w.outer = outer;
    w.client = client;
    w.extents[0] = l;
    w.extents[1] = r;
    w.extents[2] = t;
    w.extents[3] = b;
    return w;
}

// Outer equals client, and clientIsTopLevel marks that no frame window wraps it.
TopLevelWindow Unframed(Rect client, Extents l = {}, Extents r = {}, Extents t = {}, Extents b = {})
{
    TopLevelWindow w = Reparented(client, client, l, r, t, b);
    w.clientIsTopLevel = true;
    return w;
}

struct OutlineCase {
    const char* name;
    TopLevelWindow window;
    WindowOutline expected;
};

class Outline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(Outline, IsWhatTheScreenShows)
{
    EXPECT_EQ(OutlineOf(GetParam().window), GetParam().expected);
}

// A frame of 510 x 330 at (100, 200) around a client of 500 x 300: 5 left and right, 25 on top.
constexpr Rect kFrame{100, 200, 610, 530};
// With extents 5, 5, 25 and 0 measured out from kClient, the edges are 105-5=100, 605+5=610,
// 225-25=200 and 530+0=530, which is exactly kFrame. Several cases below reach kFrame this way,
// even when the frame window itself is wider.
constexpr Rect kClient{105, 225, 605, 530};

// Extents reaching past the frame window stop at its edges; for example, 105-50 gives 55, which
// becomes 100. If an extent is missing or too large, the whole frame window is used instead. A
// client reaching past its frame is clipped to it, and a client lying outside its frame is
// replaced by the frame. Without a frame window, valid extents grow the frame around the client,
// up to kLargestFrameExtent. A zero-width window gives an empty outline. A far-out right edge of
// 536870900+2000 stops at 536870911.
INSTANTIATE_TEST_SUITE_P(
    Windows, Outline,
    ::testing::Values(
        OutlineCase{"FrameMatchingItsExtents", Reparented(kFrame, kClient, 5, 5, 25, 0), {kFrame, kClient}},
        // A frame window wider than what shows (borders to resize by): the extents tell.
        OutlineCase{"FrameWiderThanItsExtents", Reparented({90, 190, 620, 540}, kClient, 5, 5, 25, 0), {kFrame, kClient}},
        OutlineCase{"ExtentsPastTheFrameStopAtIt", Reparented(kFrame, kClient, 50, 5, 25, 900), {kFrame, kClient}},
        OutlineCase{"NoExtentsTheFrameWindow", Reparented(kFrame, kClient, {}, {}, {}, {}), {kFrame, kClient}},
        OutlineCase{"ShortExtentsTheFrameWindow", Reparented({90, 190, 620, 540}, kClient, 5, 5, {}, {}),
                    {{90, 190, 620, 540}, kClient}},
        OutlineCase{"HugeExtentsTheFrameWindow", Reparented({90, 190, 620, 540}, kClient, 5, 5, 0xffffffffu, 0),
                    {{90, 190, 620, 540}, kClient}},
        OutlineCase{"ClientReachingPastItsFrameIsClipped", Reparented(kFrame, {105, 225, 700, 600}, 0, 0, 0, 0),
                    {{105, 225, 610, 530}, {105, 225, 610, 530}}},
        OutlineCase{"ClientOutsideItsFrame", Reparented(kFrame, {1000, 1000, 1100, 1100}, 5, 5, 25, 0), {kFrame, kFrame}},
        // No window manager: a bare window, all client.
        OutlineCase{"NoWindowManager", Unframed(kClient), {kClient, kClient}},
        // A window manager that draws around windows without wrapping them.
        OutlineCase{"UnframedWithExtents", Unframed(kClient, 5, 5, 25, 0), {kFrame, kClient}},
        OutlineCase{"UnframedWithHugeExtents", Unframed(kClient, 5, 5, 25, 0xfffffff0u), {kClient, kClient}},
        OutlineCase{"UnframedAtTheLimit", Unframed(kClient, 0, 0, 0, kLargestFrameExtent),
                    {{105, 225, 605, 530 + static_cast<int>(kLargestFrameExtent)}, kClient}},
        OutlineCase{"EmptyWindow", Reparented({10, 10, 10, 50}, {10, 10, 10, 50}, 0, 0, 0, 0), {}},
        OutlineCase{"FarOutCoordinatesStayBounded",
                    Unframed({536870000, 0, 536870900, 10}, 0, 2000, 0, 0),
                    {{536870000, 0, 536870911, 10}, {536870000, 0, 536870900, 10}}}),
    [](const ::testing::TestParamInfo<OutlineCase>& info) { return std::string(info.param.name); });

// Both unframed windows have zero width and are dropped; only the framed window remains.
TEST(Outlines, LeaveOutWindowsWithoutArea)
{
    const std::vector<WindowOutline> outlines =
        OutlinesOf({Unframed({0, 0, 0, 0}), Reparented(kFrame, kClient, 5, 5, 25, 0), Unframed({5, 5, 5, 9})});
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0], (WindowOutline{kFrame, kClient}));
}

struct HitCase {
    const char* name;
    int x;
    int y;
    std::optional<std::size_t> expected;
};

class Topmost : public ::testing::TestWithParam<HitCase> {};

// Bottom to top: a desktop, a window, and a smaller one over its right part.
const std::vector<WindowOutline> kStack{{{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
                                        {{100, 100, 600, 500}, {105, 125, 595, 495}},
                                        {{400, 300, 800, 700}, {400, 320, 800, 700}}};

// The result is the index in the stack. Because frames are tested, a point on the border but off
// the client still hits. Left and top edges count, but a point on the right edge falls through to
// the window below.
TEST_P(Topmost, IsTheHighestFrameHoldingThePoint)
{
    EXPECT_EQ(TopmostWindowAt(kStack, GetParam().x, GetParam().y), GetParam().expected);
}

// (1920, 10) is past the desktop's right edge, and a negative point is outside every frame, so
// both give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Points, Topmost,
    ::testing::Values(HitCase{"OnlyTheLowerWindow", 200, 200, 1}, HitCase{"WhereBothOverlap", 500, 400, 2},
                      HitCase{"OnTheFrameNotTheClient", 101, 101, 1}, HitCase{"LeftAndTopEdgesCount", 400, 300, 2},
                      HitCase{"RightEdgeIsPastIt", 800, 650, 0}, HitCase{"TheDesktop", 1500, 50, 0},
                      HitCase{"OutsideEverything", 1920, 10, std::nullopt},
                      HitCase{"NegativeIsOutside", -1, -1, std::nullopt}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// An empty stack gives nullopt rather than an index.
TEST(Topmost, NoWindowsNothing)
{
    EXPECT_EQ(TopmostWindowAt({}, 0, 0), std::nullopt);
}

// inPixels is the pixel text a non-pixel unit appends in parentheses; it is empty for pixels.
struct WindowTextCase {
    const char* name;
    RulerUnit unit;
    std::string values;
    std::string inPixels; // what a copy adds in another unit
};

class WindowText : public ::testing::TestWithParam<WindowTextCase> {};

// 96 pixels per inch across, 48 down, on a 1920 x 1080 monitor at (1920, 0).
TEST_P(WindowText, GivesTheFrameAndTheInside)
{
    // Corners count inclusively. The frame runs 2529-2020+1=510 by 529-200+1=330, and the inside
    // 2524-2025+1=500 by 524-225+1=300. At 96 across and 48 down, 510/96=5.3125 shows as 5.312 in,
    // 330/48 gives 6.875, 500/96 gives 5.208 and 300/48 gives 6.250.
    Measurement m;
    m.tool = MeasureTool::Window;
    m.origin = {1920, 0};
    m.a = {2020, 200};
    m.b = {2529, 529};
    m.insideA = {2025, 225};
    m.insideB = {2524, 524};
    m.unit = GetParam().unit;
    m.calibration = {96, 48, 19.2, 10.8};
    EXPECT_EQ(MeasurementValuesText(m, MeasureWords{}), GetParam().values);
    // The full text starts with the tool word and the corners taken relative to the origin:
    // 2020-1920 gives 100, so the corners read (100, 200) to (609, 529). It then carries the
    // values text and any pixel suffix.
    EXPECT_EQ(MeasurementText(m, MeasureWords{}),
              "Window (100, 200) \u2013 (609, 529): " + GetParam().values + GetParam().inPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Units, WindowText,
    ::testing::Values(WindowTextCase{"Pixels", ruPixel, "width 510 px, height 330 px; inside 500 px \u00d7 300 px", ""},
                      WindowTextCase{"Inches", ruInch, "width 5.312 in, height 6.875 in; inside 5.208 in \u00d7 6.250 in",
                                     " (width 510 px, height 330 px; inside 500 px \u00d7 300 px)"}),
    [](const ::testing::TestParamInfo<WindowTextCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
