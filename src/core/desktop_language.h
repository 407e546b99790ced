#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillane {

// Reads one environment variable: its value, or nullopt when it is not set.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// The interface language of one locale name ("fr_BE.UTF-8@euro", "nl", "en_AU"), among the
// program's catalogues: every French, Spanish and Dutch locale has its language's catalogue;
// en_US, en_CA and en_GB their own, any other English en_GB. Nullopt for every other name
// ("C", "POSIX", "de_DE", rubbish): the program's own default applies.
std::optional<std::string> CatalogueForLocale(std::string_view locale);

// The desktop's interface language for a first start: LANGUAGE (a ':'-separated list, the first
// entry we have a catalogue for), then the first of LC_ALL, LC_MESSAGES and LANG that is set and
// not empty, as the C library itself decides. Nullopt when that names no catalogue of ours.
std::optional<std::string> DesktopLanguage(const EnvironmentReader& read);

} // namespace quillane
