/*
 * Chooses where labels go beside their anchors so they cover as little as possible of panels
 * (rectangles) and strokes (thick segments). PlaceLabelClear lists candidate rectangles in a fixed
 * order and shifts each inside the bounds. It keeps only the obstacles near those places and takes
 * the first clear one, else the least covered. LayOutLabelsAgain lays wishes in order, and each
 * placed label becomes an obstacle for the later ones. It keeps an earlier result unless added or
 * removed obstacles touch the rectangles that label recorded.
 */
#include "label_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillane {
namespace {

// Right and bottom are exclusive throughout: At(10, 20, 5, 3) gives {10, 20, 15, 23}.
Rect At(int left, int top, int width, int height)
{
    return {left, top, left + width, top + height};
}

// Rectangles that only share an edge do not meet: {0,0,10,10} and {10,0,20,10} fail at 10 < 10.
bool Meet(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Computed in 64 bits so neither the differences nor their product overflow int; disjoint
// rectangles give 0.
std::int64_t SharedArea(const Rect& a, const Rect& b)
{
    const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

// Both end pixels are drawn, hence the + 1 on the exclusive sides: (2,3)-(6,3) with reach 1 gives
// {1, 2, 8, 5}.
Rect ReachOf(const Stroke& s)
{
    return {std::min(s.x1, s.x2) - s.reach, std::min(s.y1, s.y2) - s.reach, std::max(s.x1, s.x2) + s.reach + 1,
            std::max(s.y1, s.y2) + s.reach + 1};
}

namespace {

// The length of the stroke's middle line within `place` grown by the stroke's reach (Liang and
// Barsky's clipping), times its width; a stroke of one pixel counts as one.
std::int64_t StrokeOverlap(const Rect& place, const Stroke& s)
{
    if (!Meet(place, ReachOf(s))) return 0;
    const double x0 = s.x1 + 0.5;
    const double y0 = s.y1 + 0.5;
    const double dx = double(s.x2) - s.x1;
    const double dy = double(s.y2) - s.y1;
    // The place is grown by the reach so that only the stroke's middle line, through pixel
    // centres, needs clipping.
    const double left = place.left - s.reach;
    const double right = place.right + s.reach;
    const double top = place.top - s.reach;
    const double bottom = place.bottom + s.reach;
    double t0 = 0.0;
    double t1 = 1.0;
    // One boundary: p is the direction's component against it, q the start's distance inside it. A
    // parallel line (p == 0) survives only if it starts inside; p < 0 enters and raises t0, p > 0
    // leaves and lowers t1.
    const auto clip = [&](double p, double q) {
        if (p == 0.0) return q >= 0.0;
        const double t = q / p;
        if (p < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        return t0 <= t1;
    };
    if (!clip(-dx, x0 - left) || !clip(dx, right - x0) || !clip(-dy, y0 - top) || !clip(dy, bottom - y0)) return 0;
    const double length = (t1 - t0) * std::hypot(dx, dy);
    // Stroke (0,5)-(10,5) with reach 1 against {3,0,7,10}: t clips to 0.15..0.75, the length is 6,
    // and times width 3 gives 18.
    return std::max<std::int64_t>(1, std::llround(length)) * (2 * std::int64_t{s.reach} + 1);
}

Rect Union(const Rect& a, const Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Shifts without resizing; the left and top checks come last, so a rectangle larger than the
// bounds sits flush with their left or top. Within {0,0,100,100}, {90,10,120,20} becomes
// {70,10,100,20}.
Rect KeepInside(Rect r, const Rect& bounds)
{
    const int w = r.width();
    const int h = r.height();
    if (r.right > bounds.right) r.left = bounds.right - w;
    if (r.left < bounds.left) r.left = bounds.left;
    if (r.bottom > bounds.bottom) r.top = bounds.bottom - h;
    if (r.top < bounds.top) r.top = bounds.top;
    return At(r.left, r.top, w, h);
}

// Farther places are tried this many label heights away, no more: beyond, a label no longer
// reads as its measurement's.
constexpr int kRings = 5;
// Places beside the first few panels in the way only: in a crowd of labels each would add eight.
constexpr std::size_t kPanelsBeside = 4;

} // namespace

// Sides end at right - 1 and bottom - 1 because those edges are exclusive; each corner pixel lies
// in two strokes.
void Obstacles::addOutline(const Rect& box, int reach)
{
    if (box.isEmpty()) return;
    const int r = box.right - 1;
    const int b = box.bottom - 1;
    strokes.push_back({box.left, box.top, r, box.top, reach});
    strokes.push_back({box.left, b, r, b, reach});
    strokes.push_back({box.left, box.top, box.left, b, reach});
    strokes.push_back({r, box.top, r, b, reach});
}

void Obstacles::append(const Obstacles& more)
{
    panels.insert(panels.end(), more.panels.begin(), more.panels.end());
    strokes.insert(strokes.end(), more.strokes.begin(), more.strokes.end());
}

// Sums rather than merges, so stacked obstacles count twice; an early return gives a partial total
// already at least enough, which is all a caller comparing with its best needs.
std::int64_t Overlap(const Rect& place, const Obstacles& obstacles, std::int64_t enough)
{
    std::int64_t covered = 0;
    for (const Rect& panel : obstacles.panels)
        if ((covered += SharedArea(place, panel)) >= enough) return covered;
    for (const Stroke& stroke : obstacles.strokes)
        if ((covered += StrokeOverlap(place, stroke)) >= enough) return covered;
    return covered;
}

LaidLabel PlaceLabelClear(int ax, int ay, int w, int h, const Rect& bounds, int margin,
                          const std::vector<const Obstacles*>& obstacles)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    // Ring spacing: height 20 and margin 6 give 23, so ring 2 above right lies 46 pixels above the
    // first place before clamping.
    const int step = h + std::max(1, margin / 2);
    std::vector<Rect> places = {
        At(ax + margin, ay - margin - h, w, h), // above, to the right
        At(ax - margin - w, ay - margin - h, w, h),
        At(ax + margin, ay + margin, w, h), // below
        At(ax - margin - w, ay + margin, w, h),
        At(ax + margin, ay - h / 2, w, h), // beside
        At(ax - margin - w, ay - h / 2, w, h),
        At(ax - w / 2, ay - margin - h, w, h), // over and under, centred
        At(ax - w / 2, ay + margin, w, h),
    };
    for (int ring = 1; ring <= kRings; ++ring) {
        places.push_back(At(ax + margin, ay - margin - h - ring * step, w, h));
        places.push_back(At(ax + margin, ay + margin + ring * step, w, h));
        places.push_back(At(ax - margin - w, ay - margin - h - ring * step, w, h));
        places.push_back(At(ax - margin - w, ay + margin + ring * step, w, h));
    }
    for (Rect& place : places) place = KeepInside(place, bounds);

    LaidLabel laid;
    constexpr std::size_t kCorners = 4;
    laid.corners = places.front();
    for (std::size_t i = 1; i < kCorners; ++i) laid.corners = Union(laid.corners, places[i]);
    // Beside a panel in the way of the first places (the loupe, the legend, another label).
    std::vector<Rect> beside;
    std::size_t panelsInTheWay = 0;
    for (const Obstacles* some : obstacles) {
        if (!some) continue;
        for (const Rect& panel : some->panels) {
            // Only panels meeting the corners raise the counter (short-circuit), in the order the
            // sets give them; after kPanelsBeside such panels the rest are skipped.
            if (!Meet(laid.corners, panel) || ++panelsInTheWay > kPanelsBeside) continue;
            for (const int x : {ax + margin, ax - margin - w}) {
                beside.push_back(KeepInside(At(x, panel.top - margin - h, w, h), bounds));
                beside.push_back(KeepInside(At(x, panel.bottom + margin, w, h), bounds));
            }
            for (const int y : {ay - margin - h, ay + margin}) {
                beside.push_back(KeepInside(At(panel.right + margin, y, w, h), bounds));
                beside.push_back(KeepInside(At(panel.left - margin - w, y, w, h), bounds));
            }
        }
    }
    places.insert(places.end(), beside.begin(), beside.end());

    // Only what lies near can be in the way: the rest is left out once, not at every place.
    laid.reach = places.front();
    // Every place lies inside reach, so an obstacle that misses it touches no place and dropping
    // it changes no overlap.
    for (const Rect& place : places) laid.reach = Union(laid.reach, place);
    Obstacles near;
    for (const Obstacles* some : obstacles) {
        if (!some) continue;
        for (const Rect& panel : some->panels)
            if (Meet(laid.reach, panel)) near.panels.push_back(panel);
        for (const Stroke& stroke : some->strokes)
            if (Meet(laid.reach, ReachOf(stroke))) near.strokes.push_back(stroke);
    }

    // Passing the best so far as enough stops counting a place that cannot beat it; the strict
    // test below keeps the earlier place on a tie.
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    laid.place = places.front();
    // tried spans the places looked at up to the one taken, or all of them when none is clear.
    laid.tried = places.front();
    for (const Rect& place : places) {
        laid.tried = Union(laid.tried, place);
        const std::int64_t covered = Overlap(place, near, least);
        if (covered == 0) {
            laid.place = place;
            return laid;
        }
        if (covered < least) {
            least = covered;
            laid.place = place;
        }
    }
    laid.clear = false;
    return laid;
}

std::vector<LaidLabel> LayOutLabels(const std::vector<LabelWish>& wishes, const std::vector<const Obstacles*>& fixed)
{
    return LayOutLabelsAgain(wishes, fixed, {}, {}, {});
}

std::vector<LaidLabel> LayOutLabelsAgain(const std::vector<LabelWish>& wishes, const std::vector<const Obstacles*>& fixed,
                                         std::vector<LaidLabel> before, Obstacles added, Obstacles removed)
{
    before.resize(std::min(before.size(), wishes.size()));
    std::vector<LaidLabel> laid;
    laid.reserve(wishes.size());
    // Fixed sets come first, then the labels laid so far, then the wish's own panels; this order
    // decides which panels give places beside them.
    Obstacles earlier;
    std::vector<const Obstacles*> all = fixed;
    all.push_back(&earlier);
    Obstacles own;
    all.push_back(&own);
    for (std::size_t i = 0; i < wishes.size(); ++i) {
        const LabelWish& wish = wishes[i];
        bool again = i >= before.size();
        if (!again) {
            const LaidLabel& was = before[i];
            // What came covers its place, or gives a place beside it; what went frees a place
            // tried before.
            again = (was.clear && Overlap(was.place, added) > 0) || Overlap(was.clear ? was.tried : was.reach, removed) > 0;
            // A new panel over the corners can give new places beside it.
            for (const Rect& panel : added.panels) again = again || Meet(was.corners, panel);
        }
        if (!again) {
            laid.push_back(before[i]);
        } else {
            own.panels = wish.own;
            laid.push_back(PlaceLabelClear(wish.anchorX, wish.anchorY, wish.width, wish.height, wish.bounds, wish.margin, all));
            // A label that moves is a change for those laid after it.
            if (i < before.size() && !(before[i].place == laid.back().place)) {
                // The old place goes into removed and the new one into added, so later labels test
                // the move like any changed obstacle.
                removed.add(before[i].place);
                added.add(laid.back().place);
            }
        }
        // Kept or laid again, each label is an obstacle for those after it.
        earlier.add(laid.back().place);
    }
    return laid;
}

} // namespace quillane
