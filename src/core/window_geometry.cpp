#include "window_geometry.h"

#include <algorithm>
#include <limits>

namespace quillane {
namespace {

Rect Intersected(const Rect& a, const Rect& b)
{
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? Rect{} : r;
}

Rect Bounding(const Rect& a, const Rect& b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// X keeps coordinates in 16 bits; the bounds keep any sum of them far from overflow.
int Bounded(std::int64_t value)
{
    constexpr std::int64_t kLimit = std::numeric_limits<int>::max() / 4;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

bool Contains(const Rect& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

WindowOutline OutlineOf(const TopLevelWindow& window)
{
    const auto bounded = [](const Rect& r) { return Rect{Bounded(r.left), Bounded(r.top), Bounded(r.right), Bounded(r.bottom)}; };
    const Rect outer = bounded(window.outer);
    if (outer.isEmpty()) return {};
    const bool usable = std::all_of(std::begin(window.extents), std::end(window.extents),
                                    [](const std::optional<std::uint32_t>& e) { return e && *e <= kLargestFrameExtent; });
    Rect client = bounded(window.client);
    if (window.clientIsTopLevel) {
        // Without a frame window, whatever the window manager draws lies outside the client.
        client = Intersected(client, outer);
        if (client.isEmpty()) return {};
        if (!usable) return {outer, client};
        const auto e = [&](int i) { return static_cast<std::int64_t>(*window.extents[i]); };
        const Rect grown{Bounded(client.left - e(0)), Bounded(client.top - e(2)), Bounded(client.right + e(1)),
                         Bounded(client.bottom + e(3))};
        return {Bounding(grown, outer), client};
    }
    // A client outside its frame says nothing of the frame's inside.
    client = Intersected(client, outer);
    if (client.isEmpty()) return {outer, outer};
    if (!usable) return {outer, client};
    const auto e = [&](int i) { return static_cast<std::int64_t>(*window.extents[i]); };
    // A frame window may hold more than the decorations (invisible borders to resize by): the
    // extents say what shows.
    const Rect grown{Bounded(client.left - e(0)), Bounded(client.top - e(2)), Bounded(client.right + e(1)),
                     Bounded(client.bottom + e(3))};
    return {Intersected(grown, outer), client};
}

std::vector<WindowOutline> OutlinesOf(const std::vector<TopLevelWindow>& bottomToTop)
{
    std::vector<WindowOutline> outlines;
    outlines.reserve(bottomToTop.size());
    for (const TopLevelWindow& window : bottomToTop) {
        const WindowOutline outline = OutlineOf(window);
        if (!outline.frame.isEmpty() && !outline.client.isEmpty()) outlines.push_back(outline);
    }
    return outlines;
}

std::optional<std::size_t> TopmostWindowAt(const std::vector<WindowOutline>& bottomToTop, int x, int y)
{
    for (std::size_t i = bottomToTop.size(); i-- > 0;)
        if (Contains(bottomToTop[i].frame, x, y)) return i;
    return std::nullopt;
}

} // namespace quillane
