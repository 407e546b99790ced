#pragma once

// Bounds and monitor shapes shared by the ruler window's source files.

#include "core/rect.h"
#include "core/settings_record.h"
#include "platform/platform_services.h"

#include <algorithm>
#include <vector>

namespace quillane {

// A window of no pixels is unmapped and loses the keyboard, and the keys that would bring it
// back could no longer reach it; X itself takes nothing larger than 16 bits.
inline int WindowSize(int value) { return std::clamp(value, 1, kLargestWindowSize); }
inline int WindowPlace(int value) { return std::clamp(value, kSmallestWindowPlace, kLargestWindowPlace); }

std::vector<Rect> MonitorRects(const std::vector<Monitor>& monitors);

} // namespace quillane
