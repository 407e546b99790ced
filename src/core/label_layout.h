#pragma once

#include "core/rect.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace quillane {

// A stroke a label should not cover: from (x1, y1) to (x2, y2), both drawn, `reach` pixels to
// each side (its shadow, its ticks).
struct Stroke {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int reach = 1;
};

// The pixels a stroke can cover.
Rect ReachOf(const Stroke& stroke);

// What labels keep clear of: panels and labels as rectangles, lines and outlines as strokes.
struct Obstacles {
    std::vector<Rect> panels;
    std::vector<Stroke> strokes;

    void add(const Rect& panel) { if (!panel.isEmpty()) panels.push_back(panel); }
    void add(const Stroke& stroke) { strokes.push_back(stroke); }
    // The four sides of a box whose outline lies on its outermost pixels.
    void addOutline(const Rect& box, int reach);
    void append(const Obstacles& more);
    bool empty() const { return panels.empty() && strokes.empty(); }
};

// How much of `obstacles` a label at `place` covers, in pixels (a stroke counts its length inside
// times its width); 0 when the place is clear. Counting stops once it reaches `enough`.
std::int64_t Overlap(const Rect& place, const Obstacles& obstacles,
                     std::int64_t enough = std::numeric_limits<std::int64_t>::max());

// Where a label went, and what decided it.
struct LaidLabel {
    Rect place;
    Rect reach; // every place tried or that could have been: obstacles outside it change nothing
    Rect tried; // the places tried before this one was taken, and this one
    Rect corners; // the first four places, whose panels in the way give places beside them
    bool clear = true; // false where it covers something, no place being clear
    friend bool operator==(const LaidLabel&, const LaidLabel&) = default;
};

// Where a label of `width` x `height` goes beside `anchor` (x, y), inside `bounds`: the first
// place, in a fixed order, that covers none of `obstacles` (above to the right first, as the eye
// expects; then the other corners, the sides, farther out, and beside a panel in the way), else
// the one that covers least. Places beside panels come from the first few panels in the way, in
// the order `obstacles` gives them: the loupe and the legend go first.
LaidLabel PlaceLabelClear(int anchorX, int anchorY, int width, int height, const Rect& bounds, int margin,
                          const std::vector<const Obstacles*>& obstacles);

// A label wanted among others, with the panels it alone keeps clear of (the loupe where it was
// made).
struct LabelWish {
    int anchorX = 0;
    int anchorY = 0;
    int width = 0;
    int height = 0;
    Rect bounds;
    int margin = 0;
    std::vector<Rect> own;
};

// Labels laid out in their order: each keeps clear of `fixed`, of its own panels and of the
// labels laid before it.
std::vector<LaidLabel> LayOutLabels(const std::vector<LabelWish>& wishes, const std::vector<const Obstacles*>& fixed);

// The layout again after obstacles were `added` to or `removed` from `fixed`, from the one
// `before` made (for the first before.size() wishes): only labels a change can move are laid
// again, so a new pin among many costs about as much as one. A label that covers something
// already (no place was clear) stays where it is as more comes; what goes lets it move back.
std::vector<LaidLabel> LayOutLabelsAgain(const std::vector<LabelWish>& wishes, const std::vector<const Obstacles*>& fixed,
                                         std::vector<LaidLabel> before, Obstacles added, Obstacles removed);

} // namespace quillane
