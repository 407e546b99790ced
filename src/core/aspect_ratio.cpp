/*
 * Reduces a width and height to lowest terms alongside their quotient, and formats that pair with
 * the quotient for a readout.
 */
#include "aspect_ratio.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillane {

std::optional<AspectRatio> AspectRatioOf(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0) return std::nullopt;
    // 1920 x 1080 share a divisor of 120, giving 16:9 with a decimal of 1.777…
    const std::int64_t divisor = std::gcd(width, height);
    return AspectRatio{width / divisor, height / divisor, static_cast<double>(width) / static_cast<double>(height)};
}

std::string AspectRatioText(const AspectRatio& ratio, const NumberStyle& numbers)
{
    // Two significant digits below 0.1; the cap still reaches a box of 1 x 2^31.
    int decimals = 2;
    // For 1 x 1000 the decimal is 0.001: floor(log10) is -3, so 1 - (-3) gives 4 decimals,
    // "0.0010".
    if (ratio.decimal > 0.0 && ratio.decimal < 0.1)
        decimals = std::min(11, 1 - static_cast<int>(std::floor(std::log10(ratio.decimal))));
    return std::to_string(ratio.across) + ':' + std::to_string(ratio.down) + " (" +
           FormatFixed(ratio.decimal, decimals, numbers) + ')';
}

} // namespace quillane
