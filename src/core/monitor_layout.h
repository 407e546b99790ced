#pragma once

#include "rect.h"

#include <cstddef>
#include <vector>

namespace quillane {

// A ruler showing fewer pixels than this across and along on every monitor is lost to the user.
inline constexpr int kSmallestVisiblePart = 8;

// The monitor that holds the point, else the one nearest to it; 0 when there are none.
std::size_t MonitorIndexAt(int x, int y, const std::vector<Rect>& monitors);

// True when some monitor shows at least a sliver of the window (all of it, if it is smaller).
bool ShowsOnSomeMonitor(const Rect& window, const std::vector<Rect>& monitors);

} // namespace quillane
