#include "companion_place.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace quillane {

namespace {

// The X protocol's coordinates and sizes are 16-bit.
constexpr int kLowestPlace = -32768;
constexpr int kHighestPlace = 32767;
constexpr int kLargestSize = 32767;

constexpr Rect Transposed(const Rect& r) { return Rect{r.top, r.left, r.bottom, r.right}; }

constexpr Rect Moved(const Rect& r, int dx, int dy) { return Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

constexpr bool Meets(const Rect& a, const Rect& b)
{
    return !a.isEmpty() && !b.isEmpty() && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// `start` moved as little as it takes to keep [start, start + size) inside [low, high); the low
// end wins where the range is too short.
int Kept(int start, int size, int low, int high) { return std::max(low, std::min(start, high - size)); }

// One side of the first ruler: where the new ruler may stand and how long it may be there.
struct Side {
    Rect window;
    int room = -1;
};

// Worked with the first ruler horizontal: the new one is then vertical, `length` tall.
Rect PlaceBesideHorizontal(const Rect& first, const Rect& firstReadout, const Rect& secondReadout, int length,
                           int thickness, const Rect& area)
{
    const int across = Kept(first.left, thickness, area.left, area.right);
    const bool acrossFits = thickness <= area.width();
    const int areaHeight = std::max(0, area.height());
    std::array<Side, 4> sides;
    // Below the first ruler's far long side, at its start.
    if (acrossFits && first.bottom >= area.top) {
        const int room = std::min(length, area.bottom - first.bottom);
        sides[0] = {Rect{across, first.bottom, across + thickness, first.bottom + room}, room};
    }
    // Above its near long side, ending on it.
    if (acrossFits && first.top <= area.bottom) {
        const int room = std::min(length, first.top - area.top);
        sides[1] = {Rect{across, first.top - room, across + thickness, first.top}, room};
    }
    const int upright = std::min(length, areaHeight);
    const int uprightTop = Kept(first.top, upright, area.top, area.bottom);
    // Before its start.
    if (first.left - thickness >= area.left && first.left <= area.right)
        sides[2] = {Rect{first.left - thickness, uprightTop, first.left, uprightTop + upright}, upright};
    // Past its end.
    if (first.right >= area.left && first.right + thickness <= area.right)
        sides[3] = {Rect{first.right, uprightTop, first.right + thickness, uprightTop + upright}, upright};

    const int shortest = std::max(1, secondReadout.bottom);
    const Side* best = nullptr;
    for (const Side& side : sides) {
        if (side.room < shortest) continue;
        if (side.room == length) return side.window;
        if (!best || side.room > best->room) best = &side;
    }
    if (best) return best->window;

    // No side has room: inside the work area, past the first ruler's readout if it would cover it.
    const int inside = std::max(1, std::min(length, areaHeight));
    const int top = Kept(first.bottom, inside, area.top, area.bottom);
    Rect window{across, top, across + thickness, top + inside};
    if (Meets(window, Moved(firstReadout, first.left, first.top))) {
        const int clear = Kept(first.left + firstReadout.right, thickness, area.left, area.right);
        window.left = clear;
        window.right = clear + thickness;
    }
    return window;
}

bool ParseNumber(std::string_view text, int low, int high, int& value)
{
    // Plain decimals: no sign but a leading minus, no blanks, no more digits than the range has.
    const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 6) return false;
    for (const char c : digits)
        if (c < '0' || c > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

} // namespace

Rect CompanionPlace(const CompanionRequest& request)
{
    if (request.firstOrientation == roHorizontal)
        return PlaceBesideHorizontal(request.first, request.firstReadout, request.secondReadout, request.length,
                                     request.thickness, request.workArea);
    // A vertical first ruler is a horizontal one seen across the diagonal.
    return Transposed(PlaceBesideHorizontal(Transposed(request.first), Transposed(request.firstReadout),
                                            Transposed(request.secondReadout), request.length, request.thickness,
                                            Transposed(request.workArea)));
}

std::optional<CompanionStart> ParseCompanionStart(std::string_view text)
{
    if (text.size() > 40) return std::nullopt;
    std::array<std::string_view, 5> fields;
    std::size_t count = 0;
    while (true) {
        const std::size_t comma = text.find(',');
        if (count == fields.size()) return std::nullopt;
        fields[count++] = text.substr(0, comma);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (count != fields.size()) return std::nullopt;
    CompanionStart start;
    if (fields[0] == "h") start.orientation = roHorizontal;
    else if (fields[0] == "v") start.orientation = roVertical;
    else return std::nullopt;
    int left = 0, top = 0, width = 0, height = 0;
    if (!ParseNumber(fields[1], kLowestPlace, kHighestPlace, left) || !ParseNumber(fields[2], kLowestPlace, kHighestPlace, top)
        || !ParseNumber(fields[3], 1, kLargestSize, width) || !ParseNumber(fields[4], 1, kLargestSize, height))
        return std::nullopt;
    start.window = Rect{left, top, left + width, top + height};
    return start;
}

std::string CompanionStartText(const CompanionStart& start)
{
    const Rect& w = start.window;
    return std::string(start.orientation == roHorizontal ? "h" : "v") + ',' + std::to_string(w.left) + ','
           + std::to_string(w.top) + ',' + std::to_string(w.width()) + ',' + std::to_string(w.height());
}

} // namespace quillane
