// Docking and centring in a work area that a top bar, a side dock or a bottom panel shapes.
#include "core/work_area_places.h"

#include <gtest/gtest.h>

#include <string>

namespace quillane {
namespace {

struct AxisCase {
    const char* name;
    int areaStart;
    int areaSize;
    int size;
    int far;
    int centred;
};

class WorkAreaPlaces : public ::testing::TestWithParam<AxisCase> {};

TEST_P(WorkAreaPlaces, FarEdgeAndCentreAreTheWorkAreasOwn)
{
    const AxisCase& c = GetParam();
    EXPECT_EQ(FarEdgePlace(c.areaStart, c.areaSize, c.size), c.far);
    EXPECT_EQ(CentredPlace(c.areaStart, c.areaSize, c.size), c.centred);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, WorkAreaPlaces,
    ::testing::Values(
        // GNOME's top bar on 1280 x 720: the area runs from y 32 to 720.
        AxisCase{"TopBar", 32, 688, 42, 678, 355},
        // Ubuntu's dock on the left: the area starts at x 70.
        AxisCase{"LeftDock", 70, 1210, 42, 1238, 654},
        // A bottom panel: the area starts at the screen's edge.
        AxisCase{"BottomPanel", 0, 1040, 42, 998, 499},
        // A second monitor to the right of a first one.
        AxisCase{"SecondMonitor", 1920, 1280, 640, 2560, 2240},
        // A ruler longer than the area: centring halves toward zero, as every halving does.
        AxisCase{"LongerThanTheArea", 70, 1210, 1280, 0, 35},
        AxisCase{"OddOverhang", 0, 100, 103, -3, -1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
