#pragma once

#include "rect.h"
#include "ruler_types.h"

#include <optional>
#include <string_view>

namespace quillane {

// A ruler already on the desktop, and another of the other orientation to stand beside it.
struct CompanionRequest {
    Rect first;
    RulerOrientation firstOrientation = roHorizontal;
    // Each ruler's readout box, in its own window's coordinates.
    Rect firstReadout;
    Rect secondReadout;
    // The new ruler's size along and across itself.
    int length = 0;
    int thickness = 0;
    // The work area of the first ruler's monitor.
    Rect workArea;
};

// Where the new ruler goes: against one side of the first ruler, never over it, so that neither
// hides the other's readout; wholly inside the work area, shortened only when no side has room
// for its whole length. The first side that fits wins, in this order: across the first ruler's
// far long side at its start (the two zeros meet at a corner, as a set square's do), its near
// long side, before its start, past its end. With no side left for even the new ruler's readout,
// the new ruler is put inside the work area all the same.
Rect CompanionPlace(const CompanionRequest& request);

// What a ruler started by another is told: its orientation and its window on the desktop.
struct CompanionStart {
    RulerOrientation orientation = roHorizontal;
    Rect window;
};

// "h,LEFT,TOP,WIDTH,HEIGHT" or "v,...": plain decimal numbers only, places within the X
// protocol's coordinates and sizes of at least one pixel. Anything else is nothing.
std::optional<CompanionStart> ParseCompanionStart(std::string_view text);
std::string CompanionStartText(const CompanionStart& start);

} // namespace quillane
