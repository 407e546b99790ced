#pragma once

#include "measurement.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

// A rectangle of screen pixels, both corners included.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// What a measurement covers: its line's, box's or gaps' end pixels. Inline: the overlay takes
// the bounds of every pin each time the pointer comes to rest on another one.
inline PixelBox BoundsOf(const Measurement& m)
{
    return {m.a.x < m.b.x ? m.a.x : m.b.x, m.a.y < m.b.y ? m.a.y : m.b.y, m.a.x < m.b.x ? m.b.x : m.a.x,
            m.a.y < m.b.y ? m.b.y : m.a.y};
}

// The nearest box on one side: wholly beyond that side, `gap` pixels between them (0 when they
// touch). The gap runs from `from` to `to` (both included, empty when they touch) along the
// axis, at `at` across it: within both boxes where they face each other, else through the
// middle of the first.
struct Neighbour {
    std::size_t index = 0;
    std::int64_t gap = 0;
    int from = 0;
    int to = 0;
    int at = 0;
    friend bool operator==(const Neighbour&, const Neighbour&) = default;
};

struct BoxDistances {
    std::optional<Neighbour> left;
    std::optional<Neighbour> right;
    std::optional<Neighbour> above;
    std::optional<Neighbour> below;
    bool any() const { return left || right || above || below; }
};

// The nearest of `boxes` on each side of boxes[of]. A box that overlaps it along an axis is no
// neighbour along that axis. Of two at the same gap, the one facing it wins, then the later one
// (drawn on top).
BoxDistances NearestNeighbours(const std::vector<PixelBox>& boxes, std::size_t of);

// How a gap's dimension line is drawn, in the coordinates of pixel edges (pixel i spans i to
// i + 1). It runs along the gap's own axis, `vertical` for a neighbour above or below, from the
// first gap pixel's outer edge `start` to the last one's `end`, through the middle of pixel
// `across`, with a tick across each end. Boxes that touch have no gap pixels: then there is no
// line, and one tick marks the edge they share (`start` and `end` both lie on it).
struct GapMark {
    bool vertical = false;
    bool line = true;
    double start = 0.0;
    double end = 0.0;
    double across = 0.0;
    friend bool operator==(const GapMark&, const GapMark&) = default;
};
GapMark GapMarkOf(const Neighbour& neighbour, bool vertical);

// The words that name the sides, in the interface language.
struct DistanceWords {
    std::string nearest = "nearest pins";
    std::string left = "left";
    std::string right = "right";
    std::string above = "above";
    std::string below = "below";
    std::string none = "none";
};

// The gaps in `of`'s unit and calibration, with the pixels too in any other unit:
// "nearest pins: left 40 px, below 12 px".
std::string DistancesText(const Measurement& of, const BoxDistances& distances, const MeasureWords& words,
                          const DistanceWords& sides);
// One gap's value as its dimension line is labelled: "40 px", "0.417 in".
std::string GapText(const Measurement& of, std::int64_t gap, bool vertical, const MeasureWords& words);

} // namespace quillane
