/*
 * Maps an interface language code to a number convention and the convention to separators.
 * FormatFixed then prints with std::to_chars, which does not depend on the C locale, and swaps '.'
 * for the chosen decimal separator.
 */
#include "number_format.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace quillane {

NumberConvention NumberConventionOf(std::string_view languageCode)
{
    // substr returns the whole code when it has fewer than two characters, so "f" matches nothing.
    const std::string_view language = languageCode.substr(0, 2);
    if (language == "fr") return NumberConvention::French;
    if (language == "es") return NumberConvention::Spanish;
    if (language == "nl") return NumberConvention::Dutch;
    // Requires an exact match, so a code with anything after "en_CA" falls back to British.
    if (languageCode == "en_CA") return NumberConvention::Canadian;
    if (languageCode == "en_US") return NumberConvention::American;
    return NumberConvention::British;
}

NumberStyle NumberStyleOf(NumberConvention convention)
{
    switch (convention) {
    case NumberConvention::French:
        // French uses a comma and U+00A0, a no-break space, before the percent sign in both
        // places.
        return {',', "\u00a0", "\u00a0"};
    case NumberConvention::Spanish:
    case NumberConvention::Dutch:
        // Spanish and Dutch use a comma, a plain space in the readout and nothing in sentences.
        return {',', " ", ""};
    case NumberConvention::British:
    case NumberConvention::Canadian:
    case NumberConvention::American:
        break;
    }
    // The default style: '.', a space in the readout and nothing in sentences.
    return {};
}

NumberStyle NumberStyleOf(std::string_view languageCode)
{
    return NumberStyleOf(NumberConventionOf(languageCode));
}

std::string FormatFixed(double value, int decimals, const NumberStyle& style)
{
    // A double's largest value has 309 digits before the point.
    decimals = std::clamp(decimals, 0, 17);
    // 400 characters hold a sign, 309 integer digits, the point and 17 decimals.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, decimals);
    // Returns an empty string if to_chars fails.
    if (error != std::errc()) return {};
    std::string text(buffer.data(), end);
    // Fixed notation produces at most one '.', so only the decimal point changes.
    std::replace(text.begin(), text.end(), '.', style.decimalSeparator);
    return text;
}

} // namespace quillane
