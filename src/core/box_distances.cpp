#include "box_distances.h"

#include "readout.h"

#include <algorithm>

namespace quillane {
namespace {

struct Span {
    std::int64_t low;
    std::int64_t high;
};

// How far apart two spans lie across the axis: 0 when they share a pixel.
std::int64_t Apart(Span a, Span b)
{
    return std::max<std::int64_t>({0, b.low - a.high, a.low - b.high});
}

int Middle(std::int64_t low, std::int64_t high)
{
    return static_cast<int>(low + (high - low) / 2);
}

// The nearest box beyond one side of `self` along one axis. `along` gives a box's span on that
// axis, `across` its span on the other; `after` looks past the high end, else before the low.
template <typename Along, typename Across>
std::optional<Neighbour> Nearest(const std::vector<PixelBox>& boxes, std::size_t of, bool after, Along along,
                                 Across across)
{
    const Span self = along(boxes[of]);
    const Span selfAcross = across(boxes[of]);
    std::optional<Neighbour> best;
    std::int64_t bestApart = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i == of) continue;
        const Span other = along(boxes[i]);
        if (after ? other.low <= self.high : other.high >= self.low) continue;
        const std::int64_t gap = after ? other.low - self.high - 1 : self.low - other.high - 1;
        const std::int64_t apart = Apart(selfAcross, across(boxes[i]));
        if (best && (gap > best->gap || (gap == best->gap && apart > bestApart))) continue;
        best = Neighbour{i, gap, 0, 0, 0};
        bestApart = apart;
    }
    if (!best) return best;
    const Span other = along(boxes[best->index]);
    best->from = static_cast<int>(after ? self.high + 1 : other.high + 1);
    best->to = static_cast<int>(after ? other.low - 1 : self.low - 1);
    const Span otherAcross = across(boxes[best->index]);
    const std::int64_t low = std::max(selfAcross.low, otherAcross.low);
    const std::int64_t high = std::min(selfAcross.high, otherAcross.high);
    best->at = low <= high ? Middle(low, high) : Middle(selfAcross.low, selfAcross.high);
    return best;
}

Span Horizontal(const PixelBox& box)
{
    return {box.left, box.right};
}

Span Vertical(const PixelBox& box)
{
    return {box.top, box.bottom};
}

} // namespace

PixelBox BoundsOf(const Measurement& m)
{
    return {std::min(m.a.x, m.b.x), std::min(m.a.y, m.b.y), std::max(m.a.x, m.b.x), std::max(m.a.y, m.b.y)};
}

BoxDistances NearestNeighbours(const std::vector<PixelBox>& boxes, std::size_t of)
{
    BoxDistances distances;
    if (of >= boxes.size()) return distances;
    distances.left = Nearest(boxes, of, false, Horizontal, Vertical);
    distances.right = Nearest(boxes, of, true, Horizontal, Vertical);
    distances.above = Nearest(boxes, of, false, Vertical, Horizontal);
    distances.below = Nearest(boxes, of, true, Vertical, Horizontal);
    return distances;
}

std::string GapText(const Measurement& of, std::int64_t gap, bool vertical, const MeasureWords& words)
{
    const double pixels = static_cast<double>(gap);
    return ValueWithUnit(of.calibration.ToUnits(pixels, of.unit, vertical), of.unit, words.numbers);
}

std::string DistancesText(const Measurement& of, const BoxDistances& distances, const MeasureWords& words,
                          const DistanceWords& sides)
{
    std::string text = sides.nearest + ": ";
    if (!distances.any()) return text + sides.none;
    bool first = true;
    const auto add = [&](const std::optional<Neighbour>& neighbour, const std::string& side, bool vertical) {
        if (!neighbour) return;
        if (!first) text += ", ";
        first = false;
        text += side + ' ' + GapText(of, neighbour->gap, vertical, words);
        if (WrapUnits(of.unit) != ruPixel)
            text += " (" + ValueWithUnit(static_cast<double>(neighbour->gap), ruPixel, words.numbers) + ')';
    };
    add(distances.left, sides.left, false);
    add(distances.right, sides.right, false);
    add(distances.above, sides.above, true);
    add(distances.below, sides.below, true);
    return text;
}

} // namespace quillane
