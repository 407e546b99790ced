/*
 * Picks a monitor for a point and tells whether a window is still reachable, working on monitor
 * rectangles whose right and bottom edges are exclusive. MonitorIndexAt ranks monitors by squared
 * distance; ShowsOnSomeMonitor tests the overlap with each monitor against kSmallestVisiblePart.
 */
#include "monitor_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quillane {

namespace {

// Squared distance from a point to the nearest pixel of a rectangle; 0 inside it.
std::int64_t DistanceSquared(int x, int y, const Rect& r)
{
    // Works in 64 bits so distances between far-apart int coordinates can't overflow. For example,
    // x = -5 with left = 0 gives dx = 5.
    const std::int64_t dx = x < r.left ? std::int64_t{r.left} - x : x >= r.right ? std::int64_t{x} - (r.right - 1) : 0;
    const std::int64_t dy = y < r.top ? std::int64_t{r.top} - y : y >= r.bottom ? std::int64_t{y} - (r.bottom - 1) : 0;
    return dx * dx + dy * dy;
}

} // namespace

std::size_t MonitorIndexAt(int x, int y, const std::vector<Rect>& monitors)
{
    std::size_t best = 0;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const std::int64_t d = DistanceSquared(x, y, monitors[i]);
        // Strict comparison means ties, including several monitors containing the point, go to the
        // lowest index.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool ShowsOnSomeMonitor(const Rect& window, const std::vector<Rect>& monitors)
{
    // A window narrower than 8 pixels must overlap one monitor across its whole width; the same
    // holds for height.
    const int wantAcross = std::min(kSmallestVisiblePart, window.width());
    const int wantDown = std::min(kSmallestVisiblePart, window.height());
    return std::any_of(monitors.begin(), monitors.end(), [&](const Rect& m) {
        // For disjoint rectangles the overlap is zero or negative and fails the test. An empty
        // monitor list gives false.
        const int across = std::min(window.right, m.right) - std::max(window.left, m.left);
        const int down = std::min(window.bottom, m.bottom) - std::max(window.top, m.top);
        return across >= wantAcross && down >= wantDown;
    });
}

} // namespace quillane
