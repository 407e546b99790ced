/*
 * Maps locale names to the program's catalogue codes and picks the desktop's interface language
 * from environment variables read through the caller's reader. DesktopLanguage passes each
 * candidate name to CatalogueForLocale, which compares letters case-insensitively in ASCII only.
 */
#include "desktop_language.h"

#include <array>

namespace quillane {

namespace {

// No locale name is longer; a longer value is no locale at all.
constexpr std::size_t kLongestLocale = 256;

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

} // namespace

std::optional<std::string> CatalogueForLocale(std::string_view locale)
{
    if (locale.empty() || locale.size() > kLongestLocale) return std::nullopt;
    // language[_territory][.codeset][@modifier]: only the first two parts choose.
    locale = locale.substr(0, locale.find_first_of(".@"));
    const std::size_t underscore = locale.find('_');
    const std::string_view language = locale.substr(0, underscore);
    // Empty when there is no underscore, so a bare "en" falls through to en_GB.
    const std::string_view territory =
        underscore == std::string_view::npos ? std::string_view() : locale.substr(underscore + 1);

    for (const char* whole : {"fr", "es", "nl"})
        if (SameLetters(language, whole)) return std::string(whole);
    if (!SameLetters(language, "en")) return std::nullopt;
    // "EN_us.UTF-8" gives language "EN" and territory "us", which matches "US" and returns
    // "en_US".
    for (const char* country : {"US", "CA", "GB"})
        if (SameLetters(territory, country)) return std::string("en_") + country;
    return std::string("en_GB");
}

std::optional<std::string> DesktopLanguage(const EnvironmentReader& read)
{
    // LANGUAGE is a list of preferences; an entry we have no catalogue for passes to the next.
    if (const std::optional<std::string> list = read("LANGUAGE"); list && list->size() <= kLongestLocale) {
        std::string_view rest = *list;
        // An empty entry, as in "::fr", names no catalogue and passes to the next.
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            if (auto code = CatalogueForLocale(rest.substr(0, colon))) return code;
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::optional<std::string> value = read(name);
        // The first set, non-empty variable decides even when it names no catalogue: LC_ALL="C"
        // gives nullopt without looking at LANG.
        if (value && !value->empty()) return CatalogueForLocale(*value);
    }
    return std::nullopt;
}

} // namespace quillane
