// The interface language of a first start, from the desktop's environment.
#include "core/desktop_language.h"

#include <gtest/gtest.h>

#include <map>

namespace quillane {
namespace {

// One row of the locale table: a test name, the locale string given to CatalogueForLocale, and the
// catalogue code it must return.
struct LocaleCase {
    const char* name;
    const char* locale;
    const char* code; // nullptr: no catalogue of ours
};

class CatalogueForLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(CatalogueForLocaleTest, MapsOntoTheSixCatalogues)
{
    const LocaleCase& c = GetParam();
    const std::optional<std::string> code = CatalogueForLocale(c.locale);
    if (c.code) {
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, c.code);
    } else {
        // gtest evaluates the streamed message only when the expectation fails, which is when code
        // holds a value, so this dereference never reaches an empty optional.
        EXPECT_FALSE(code.has_value()) << *code;
    }
}

// The language part before '_', '.' or '@' is read in any case and must be exactly two letters, so
// "f" and "fra_FR" fail. fr, es and nl keep the language alone. en_US and en_CA keep their region,
// while en_AU and bare "en" fall to en_GB.
INSTANTIATE_TEST_SUITE_P(
    Table, CatalogueForLocaleTest,
    ::testing::Values(LocaleCase{"FranceUtf8", "fr_FR.UTF-8", "fr"}, LocaleCase{"Belgium", "fr_BE", "fr"},
                      LocaleCase{"FrenchWithModifier", "fr_BE.ISO-8859-15@euro", "fr"},
                      LocaleCase{"SpainUtf8", "es_ES.UTF-8", "es"}, LocaleCase{"Mexico", "es_MX", "es"},
                      LocaleCase{"SpanishAlone", "es", "es"}, LocaleCase{"Netherlands", "nl_NL.UTF-8", "nl"},
                      LocaleCase{"Flanders", "nl_BE", "nl"}, LocaleCase{"UnitedStates", "en_US.UTF-8", "en_US"},
                      LocaleCase{"Canada", "en_CA", "en_CA"}, LocaleCase{"Britain", "en_GB.UTF-8", "en_GB"},
                      LocaleCase{"Australia", "en_AU.UTF-8", "en_GB"}, LocaleCase{"EnglishAlone", "en", "en_GB"},
                      LocaleCase{"UpperCaseLanguage", "FR_fr", "fr"}, LocaleCase{"German", "de_DE.UTF-8", nullptr},
                      LocaleCase{"C", "C", nullptr}, LocaleCase{"CUtf8", "C.UTF-8", nullptr},
                      LocaleCase{"Posix", "POSIX", nullptr}, LocaleCase{"Empty", "", nullptr},
                      LocaleCase{"PrefixOnly", "f", nullptr}, LocaleCase{"LongerLanguage", "fra_FR", nullptr},
                      LocaleCase{"NonAscii", "fr\xc3\xa9_FR", nullptr}, LocaleCase{"PathLike", "../fr", nullptr}),
    [](const ::testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

// A valid "fr_" start is not enough: a name 100003 characters long must still give no catalogue.
TEST(CatalogueForLocale, AnOverLongNameIsNoLocale)
{
    EXPECT_FALSE(CatalogueForLocale("fr_" + std::string(100000, 'F')).has_value());
}

// One environment: the variables that are set, with their values, and the catalogue
// DesktopLanguage must settle on, or nullptr for none.
struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> variables;
    const char* code;
};

class DesktopLanguageTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(DesktopLanguageTest, FollowsTheCLibrarysOrder)
{
    const EnvironmentCase& c = GetParam();
    // A name missing from the map reads as unset (nullopt), while one mapped to "" reads as set
    // but empty, so the rows can tell the two cases apart.
    const auto read = [&c](const char* name) -> std::optional<std::string> {
        const auto it = c.variables.find(name);
        if (it == c.variables.end()) return std::nullopt;
        return it->second;
    };
    const std::optional<std::string> code = DesktopLanguage(read);
    if (c.code) {
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(*code, c.code);
    } else {
        EXPECT_FALSE(code.has_value()) << *code;
    }
}

// Variables are read in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and an unset or empty one
// passes on. In the colon-separated LANGUAGE list the first entry with a catalogue wins; if no
// entry has one, the search falls through to the next variable. A set LC_ALL of "C" instead ends
// the search with no catalogue, even with LANG set to French.
INSTANTIATE_TEST_SUITE_P(
    Table, DesktopLanguageTest,
    ::testing::Values(
        EnvironmentCase{"NothingSet", {}, nullptr},
        EnvironmentCase{"LangAlone", {{"LANG", "fr_FR.UTF-8"}}, "fr"},
        EnvironmentCase{"MessagesBeforeLang", {{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "nl_NL.UTF-8"}}, "nl"},
        EnvironmentCase{"AllBeforeMessages", {{"LC_ALL", "es_ES.UTF-8"}, {"LC_MESSAGES", "nl_NL.UTF-8"}}, "es"},
        EnvironmentCase{"LanguageBeforeAll", {{"LANGUAGE", "en_CA"}, {"LC_ALL", "es_ES.UTF-8"}}, "en_CA"},
        EnvironmentCase{"LanguageListSkipsUnknown", {{"LANGUAGE", "de:nl:fr"}, {"LANG", "es_ES"}}, "nl"},
        EnvironmentCase{"LanguageListOfUnknownFallsThrough", {{"LANGUAGE", "de:it"}, {"LANG", "fr_BE"}}, "fr"},
        EnvironmentCase{"EmptyLanguageEntries", {{"LANGUAGE", "::"}, {"LANG", "nl_BE"}}, "nl"},
        EnvironmentCase{"EmptyVariablesPassOn", {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "es_AR"}}, "es"},
        EnvironmentCase{"CLocaleDecides", {{"LC_ALL", "C"}, {"LANG", "fr_FR.UTF-8"}}, nullptr},
        EnvironmentCase{"UnknownLanguage", {{"LANG", "de_DE.UTF-8"}}, nullptr},
        EnvironmentCase{"OtherEnglish", {{"LANG", "en_IE.UTF-8"}}, "en_GB"}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
