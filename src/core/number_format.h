#pragma once

#include <string>
#include <string_view>

namespace quillane {

// How the interface language writes a decimal number for a person. The C library's locale plays
// no part: the ruler may speak English on a German desktop.
struct NumberStyle {
    char decimalSeparator = '.';
    // What stands between a number and a percent sign: in the readout and the measurements, which
    // set every unit symbol apart with a blank, and in a sentence ("50.20% Opaque"). French wants
    // a space that never breaks in both.
    std::string beforePercent = " ";
    std::string beforePercentInSentence;
};

// Whose conventions an interface language writes numbers (and dates) by: the one decision that
// both the readout's style and the dialog's locale follow.
enum class NumberConvention { British, Canadian, American, French, Spanish, Dutch };

// The convention of an interface language code ("fr", "nl_BE", "en_US", "default"): French,
// Spanish and Dutch by their first two letters, en_CA and en_US their own, British for every
// other code.
NumberConvention NumberConventionOf(std::string_view languageCode);

NumberStyle NumberStyleOf(NumberConvention convention);

// The style of an interface language code.
NumberStyle NumberStyleOf(std::string_view languageCode);

// `value` with `decimals` digits after the separator, rounded as printf rounds; no digit grouping.
std::string FormatFixed(double value, int decimals, const NumberStyle& style = {});

} // namespace quillane
