#include "number_format.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace quillane {

NumberStyle NumberStyleOf(std::string_view languageCode)
{
    const std::string_view language = languageCode.substr(0, 2);
    if (language == "fr") return {',', "\u00a0", "\u00a0"};
    if (language == "es" || language == "nl") return {',', " ", ""};
    return {};
}

std::string FormatFixed(double value, int decimals, const NumberStyle& style)
{
    // A double's largest value has 309 digits before the point.
    decimals = std::clamp(decimals, 0, 17);
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, decimals);
    if (error != std::errc()) return {};
    std::string text(buffer.data(), end);
    std::replace(text.begin(), text.end(), '.', style.decimalSeparator);
    return text;
}

} // namespace quillane
