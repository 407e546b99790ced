#include "core/label_layout.h"

#include "rect_printer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace quillane {

void PrintTo(const LaidLabel& l, std::ostream* os)
{
    PrintTo(l.place, os);
}

namespace {

bool Inside(const Rect& r, const Rect& bounds)
{
    return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right && r.bottom <= bounds.bottom;
}

// Labels of 80 x 20 with a margin of 10 on a 1000 x 600 screen, unless a row says otherwise.
struct LayoutCase {
    const char* name;
    std::vector<std::pair<int, int>> anchors; // one label each, laid in this order
    Obstacles fixed;
    Rect bounds{0, 0, 1000, 600};
    int width = 80;
    int height = 20;
    // Where none is clear: how much the last label must cover at least, and where it goes.
    std::int64_t leastCovered = 0;
    Rect expected{};
};

Obstacles Panels(std::vector<Rect> panels)
{
    Obstacles o;
    for (const Rect& p : panels) o.add(p);
    return o;
}

Obstacles Outline(const Rect& box)
{
    Obstacles o;
    o.addOutline(box, 1);
    return o;
}

Obstacles Line(int x1, int y1, int x2, int y2)
{
    Obstacles o;
    o.add(Stroke{x1, y1, x2, y2, 1});
    return o;
}

class LabelLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LabelLayout, EachLabelIsClearWhereRoomExists)
{
    const LayoutCase& c = GetParam();
    std::vector<LabelWish> wishes;
    for (const auto& [x, y] : c.anchors) wishes.push_back({x, y, c.width, c.height, c.bounds, 10, {}});
    std::vector<Rect> laid;
    for (const LaidLabel& label : LayOutLabels(wishes, {&c.fixed})) laid.push_back(label.place);
    ASSERT_EQ(laid.size(), c.anchors.size());
    Obstacles earlier;
    for (std::size_t i = 0; i < laid.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(laid[i].width(), c.width);
        EXPECT_EQ(laid[i].height(), c.height);
        EXPECT_TRUE(Inside(laid[i], c.bounds));
        const std::int64_t covered = Overlap(laid[i], c.fixed) + Overlap(laid[i], earlier);
        if (i + 1 < laid.size() || c.leastCovered == 0) {
            EXPECT_EQ(covered, 0);
        } else {
            EXPECT_EQ(covered, c.leastCovered);
        }
        earlier.add(laid[i]);
    }
    if (!c.expected.isEmpty()) {
        EXPECT_EQ(laid.back(), c.expected);
    }
}

const LayoutCase kCases[] = {
    // Above and to the right of the anchor where nothing is in the way.
    {"alone", {{500, 300}}, {}, {0, 0, 1000, 600}, 80, 20, 0, {510, 270, 590, 290}},
    {"two labels wanting one place", {{500, 300}, {500, 300}}, {}},
    {"three labels wanting one place", {{500, 300}, {500, 300}, {502, 301}}, {}},
    {"a label on an outline", {{500, 300}}, Outline({450, 250, 700, 285})},
    {"a label on a box's outline and its own line", {{500, 300}}, [] {
         Obstacles o = Outline({505, 260, 900, 280});
         o.append(Line(100, 100, 500, 300));
         return o;
     }()},
    {"a label on a diagonal line", {{500, 300}}, Line(400, 400, 700, 150)},
    {"a label under the loupe", {{500, 300}}, Panels({{480, 180, 620, 340}})},
    {"under the loupe and beside the legend", {{500, 300}}, Panels({{480, 180, 620, 340}, {300, 200, 479, 420}})},
    {"a loupe larger than the label's places", {{500, 300}}, Panels({{360, 120, 640, 480}})},
    {"at the screen's top right corner", {{999, 0}}, {}},
    {"at the screen's bottom left corner, under a loupe", {{0, 599}}, Panels({{0, 520, 200, 600}})},
    {"at the edge of a monitor that does not start at 0", {{-1000, 0}}, {}, {-1920, 0, -1000, 600}},
    // A monitor the label's size, and a panel over most of it: the least covered place is taken.
    {"no room at all", {{10, 20}}, Panels({{0, 0, 70, 40}}), {0, 0, 100, 40}, 60, 20, 30 * 20, {40, 0, 100, 20}},
    {"no room beside another label", {{10, 20}, {10, 20}}, {}, {0, 0, 60, 20}, 60, 20, 60 * 20, {0, 0, 60, 20}},
};

INSTANTIATE_TEST_SUITE_P(Cases, LabelLayout, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

std::vector<LabelWish> Crowd(int count)
{
    std::vector<LabelWish> wishes;
    for (int i = 0; i < count; ++i)
        wishes.push_back({100 + (i % 5) * 170, 60 + (i / 5) * 80, 90, 22, {0, 0, 1000, 600}, 10, {}});
    return wishes;
}

// The same wishes give the same places: a repaint never finds labels elsewhere.
TEST(LabelLayoutOrder, SameWishesSamePlaces)
{
    const Obstacles fixed = Outline({250, 150, 400, 260});
    EXPECT_EQ(LayOutLabels(Crowd(40), {&fixed}), LayOutLabels(Crowd(40), {&fixed}));
}

std::vector<Rect> Places(const std::vector<LaidLabel>& laid)
{
    std::vector<Rect> places;
    for (const LaidLabel& label : laid) places.push_back(label.place);
    return places;
}

// A label's own panels (the loupe where it was made) move it alone.
TEST(LabelLayoutOrder, OwnPanelsMoveOnlyTheirLabel)
{
    std::vector<LabelWish> wishes = {{500, 300, 80, 20, {0, 0, 1000, 600}, 10, {{505, 250, 700, 295}}},
                                     {200, 300, 80, 20, {0, 0, 1000, 600}, 10, {}}};
    const std::vector<LaidLabel> laid = LayOutLabels(wishes, {});
    Obstacles own;
    own.add(wishes[0].own.front());
    EXPECT_EQ(Overlap(laid[0].place, own), 0);
    EXPECT_TRUE(laid[0].clear);
    EXPECT_EQ(laid[1].place, (Rect{210, 270, 290, 290}));
}

// Laying again where something changed gives what laying everything anew gives, whether a label
// came, went, or a line was drawn across the others.
TEST(LabelLayoutOrder, LayingAgainIsLayingAnew)
{
    Obstacles fixed = Outline({250, 150, 400, 260});
    std::vector<LabelWish> wishes = Crowd(30);
    const std::vector<LaidLabel> before = LayOutLabels(wishes, {&fixed});
    for (const LaidLabel& label : before) ASSERT_TRUE(label.clear);

    // A new label, and its line across the crowd.
    wishes.push_back({320, 210, 120, 22, {0, 0, 1000, 600}, 10, {}});
    Obstacles line;
    line.add(Stroke{80, 30, 900, 500, 4});
    fixed.append(line);
    const std::vector<LaidLabel> grown = LayOutLabelsAgain(wishes, {&fixed}, before, line, {});
    EXPECT_EQ(Places(grown), Places(LayOutLabels(wishes, {&fixed})));
    std::size_t moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i) moved += before[i].place == grown[i].place ? 0 : 1;
    EXPECT_GT(moved, 0u) << "the line moved no label";

    // The first label goes, with the line.
    std::vector<LaidLabel> rest(grown.begin() + 1, grown.end());
    Obstacles gone = line;
    gone.add(grown.front().place);
    wishes.erase(wishes.begin());
    fixed.strokes.pop_back();
    EXPECT_EQ(Places(LayOutLabelsAgain(wishes, {&fixed}, rest, {}, gone)), Places(LayOutLabels(wishes, {&fixed})));
}

TEST(LabelLayoutOverlap, StrokesCountTheirLengthInsideTimesTheirWidth)
{
    Obstacles o;
    o.add(Stroke{0, 10, 99, 10, 1});
    EXPECT_EQ(Overlap({20, 0, 40, 30}, o), (20 + 2) * 3);
    EXPECT_EQ(Overlap({20, 12, 40, 30}, o), 0);
    EXPECT_EQ(Overlap({20, 11, 40, 30}, o), (20 + 2) * 3);
    Obstacles dot;
    dot.add(Stroke{5, 5, 5, 5, 0});
    EXPECT_EQ(Overlap({5, 5, 6, 6}, dot), 1);
    EXPECT_EQ(Overlap({6, 5, 7, 6}, dot), 0);
}

} // namespace
} // namespace quillane
