#pragma once

#include "number_format.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quillane {

// A width to height ratio in lowest terms, and as one number (width over height).
struct AspectRatio {
    std::int64_t across = 1;
    std::int64_t down = 1;
    double decimal = 1.0;
    friend bool operator==(const AspectRatio&, const AspectRatio&) = default;
};

// Nothing for a side of zero or less: no ratio is meaningful there.
std::optional<AspectRatio> AspectRatioOf(std::int64_t width, std::int64_t height);

// "16:9 (1.78)": two decimals, more where two would read 0.00 (a box of 1 x 1000).
std::string AspectRatioText(const AspectRatio& ratio, const NumberStyle& numbers);

} // namespace quillane
