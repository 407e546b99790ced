#pragma once

#include <cstdlib>

namespace quillane {

inline constexpr int SnapBuffer = 10;

// One axis of edge snapping: a window edge that comes within the buffer of the matching edge of
// the work area is put on it; the start edge wins when both are near.
constexpr int SnapAxis(int position, int size, int areaStart, int areaSize, int buffer = SnapBuffer)
{
    const int startGap = position - areaStart;
    if ((startGap < 0 ? -startGap : startGap) <= buffer) return areaStart;
    const int endGap = position + size - (areaStart + areaSize);
    if ((endGap < 0 ? -endGap : endGap) <= buffer) return areaStart + areaSize - size;
    return position;
}

} // namespace quillane
