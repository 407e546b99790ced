#pragma once

namespace quillane {

// Where docking and centring put the ruler along one axis of its monitor's work area. The far
// edge is the work area's own: a top bar or a side dock moves where the area starts, and the
// ruler still reaches its end.
constexpr int FarEdgePlace(int areaStart, int areaSize, int size) { return areaStart + areaSize - size; }
constexpr int CentredPlace(int areaStart, int areaSize, int size) { return areaStart + (areaSize - size) / 2; }

} // namespace quillane
