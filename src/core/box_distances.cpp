/*
 * Finds, for one box in a list, the nearest other box on each of its four sides and where the gap
 * between them lies, then turns a gap into a drawable mark and the neighbours into readout text.
 * NearestNeighbours offers every other box to four Candidate records, which keep the smallest gap,
 * then the least offset across the axis. Place then works out the gap's first and last free pixels
 * and the cross-axis position to draw it at. GapMarkOf and DistancesText read the Neighbour
 * records it returns.
 */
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
    // Spans are inclusive: 0..9 and 15..20 give 6. Overlapping spans make both differences
    // negative, so the 0 wins.
    return std::max<std::int64_t>({0, b.low - a.high, a.low - b.high});
}

int Middle(std::int64_t low, std::int64_t high)
{
    // Half the difference, added to low, rounds toward low: 3..8 gives 5.
    return static_cast<int>(low + (high - low) / 2);
}

// The best so far on one side: the smallest gap, then the least offset across, then the later box.
struct Candidate {
    std::optional<std::size_t> index;
    std::int64_t gap = 0;
    std::int64_t apart = 0;

    void offer(std::size_t i, std::int64_t g, std::int64_t a)
    {
        if (index && (g > gap || (g == gap && a > apart))) return;
        index = i;
        gap = g;
        apart = a;
    }
};

// Where the gap to a chosen neighbour lies: `self` and `other` along the axis, their spans across.
std::optional<Neighbour> Place(const Candidate& c, Span self, Span other, Span selfAcross, Span otherAcross, bool after)
{
    if (!c.index) return std::nullopt;
    Neighbour n{*c.index, c.gap, 0, 0, 0};
    // The ends are the first and last free pixels. With self at 0..9 and a right neighbour at
    // 15..20, from is 10 and to is 14.
    n.from = static_cast<int>(after ? self.high + 1 : other.high + 1);
    n.to = static_cast<int>(after ? other.low - 1 : self.low - 1);
    const std::int64_t low = std::max(selfAcross.low, otherAcross.low);
    const std::int64_t high = std::min(selfAcross.high, otherAcross.high);
    // This is the middle of the stretch both boxes share across the axis. With no overlap, it is
    // the middle of the measured box's own span.
    n.at = low <= high ? Middle(low, high) : Middle(selfAcross.low, selfAcross.high);
    return n;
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

BoxDistances NearestNeighbours(const std::vector<PixelBox>& boxes, std::size_t of)
{
    BoxDistances distances;
    // An index outside the list leaves all four sides empty.
    if (of >= boxes.size()) return distances;
    // One pass for all four sides: this runs whenever the pointer comes to rest on another pin.
    const Span x = Horizontal(boxes[of]);
    const Span y = Vertical(boxes[of]);
    Candidate left, right, above, below;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (i == of) continue;
        const Span ox = Horizontal(boxes[i]);
        const Span oy = Vertical(boxes[i]);
        // A box that overlaps along this axis is neither left nor right. A diagonal box can be
        // offered both here and below. Gap 15 - 9 - 1 = 5 counts the free pixels 10..14.
        if (ox.low > x.high) right.offer(i, ox.low - x.high - 1, Apart(y, oy));
        else if (ox.high < x.low) left.offer(i, x.low - ox.high - 1, Apart(y, oy));
        if (oy.low > y.high) below.offer(i, oy.low - y.high - 1, Apart(x, ox));
        else if (oy.high < y.low) above.offer(i, y.low - oy.high - 1, Apart(x, ox));
    }
    const auto place = [&](const Candidate& c, bool vertical, bool after) {
        if (!c.index) return std::optional<Neighbour>();
        const PixelBox& other = boxes[*c.index];
        return vertical ? Place(c, y, Vertical(other), x, Horizontal(other), after)
                        : Place(c, x, Horizontal(other), y, Vertical(other), after);
    };
    distances.left = place(left, false, false);
    distances.right = place(right, false, true);
    distances.above = place(above, true, false);
    distances.below = place(below, true, true);
    return distances;
}

GapMark GapMarkOf(const Neighbour& neighbour, bool vertical)
{
    GapMark mark;
    mark.vertical = vertical;
    // Half a pixel on, the mark runs through the middle of pixel `at`.
    mark.across = neighbour.at + 0.5;
    const int low = std::min(neighbour.from, neighbour.to);
    const int high = std::max(neighbour.from, neighbour.to);
    // Touching boxes give an empty run (`to` just before `from`): its ends lie in both boxes.
    mark.line = neighbour.gap > 0 && neighbour.from <= neighbour.to;
    mark.start = mark.line ? low : neighbour.from;
    // A line covers the free pixels edge to edge: 10..14 gives 10 to 15. Without a line, both ends
    // sit at `from`.
    mark.end = mark.line ? high + 1.0 : neighbour.from;
    return mark;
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
        // Any unit but pixels also gets the pixel count in brackets.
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
