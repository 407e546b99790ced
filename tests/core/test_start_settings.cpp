// What a start makes of the settings record and the desktop: the one decision the ruler, the
// overlay alone and the command line's language share.
#include "core/defaults_table.h"
#include "core/ruler_types.h"
#include "core/start_settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace quillane {
namespace {

// Encodes into a zero-initialised record through EncodeSettings. Each case can then hand
// DecideStartSettings the stored form the program writes, not a record built by hand.
SettingsRecord RecordOf(const RulerSettings& settings)
{
    // Value-initialised, so any byte EncodeSettings leaves untouched starts as zero rather than as
    // leftover data.
    SettingsRecord record{};
    EncodeSettings(settings, record);
    return record;
}

// A stored ruler of every field the program would write itself, on a 1920 x 1080 monitor.
RulerSettings Stored()
{
    // Starts from the built-in defaults, so every field not set below matches Defaults(). The pica
    // units, 110 x 111 calibration and "nl" differ from the baseline desktop's metric units, 192 x
    // 190 and "fr". That lets each check tell whether a value came from the record or from the
    // desktop.
    RulerSettings s = DefaultSettings(StringTable::Builtin());
    s.Units = ruPica;
    s.PixelsPerInchX = 110;
    s.PixelsPerInchY = 111;
    // (300, 200) lies on the single 1920 x 1080 monitor of the baseline facts. The stored place
    // therefore survives the place check that the off-monitor case trips.
    s.Left = 300;
    s.Top = 200;
    s.LanguageCode = "nl";
    return s;
}

// One named case. The facts function edits the shared baseline before the decision, and the check
// function inspects the StartSettings that comes back.
struct StartCase {
    std::string name;
    // Changes the facts from a stored Dutch ruler on a French metric desktop whose monitor gives
    // 192 x 190 pixels per inch.
    std::function<void(StartFacts&)> facts;
    // Receives the whole decision. EXPECT lets several fields report at once, while ASSERT is used
    // where a later line would index into a list that might be empty.
    std::function<void(const StartSettings&)> check;
};

// Found by argument-dependent lookup, so a failing case is shown by its name instead of by its two
// function members.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DecidingTheStart : public ::testing::TestWithParam<StartCase> {};

// Builds one fixed baseline, lets the case change only the fact it tests, and calls
// DecideStartSettings once on the result. The order matters, because the decision reads the facts
// as they stand after the edit.
TEST_P(DecidingTheStart, SaysWhatTheSettingsAre)
{
    StartFacts facts;
    facts.defaults = DefaultSettings(StringTable::Builtin());
    facts.record = RecordOf(Stored());
    facts.monitors = {Rect{0, 0, 1920, 1080}};
    facts.desktopLanguage = "fr";
    facts.desktopMeasuresInMetric = true;
    facts.displayCalibrationX = 192;
    facts.displayCalibrationY = 190;
    // The monitor calibration of 120 x 121 differs from both the record's 110 x 111 and the
    // desktop's 192 x 190. The first case can thus show that the list is passed through untouched
    // while the ruler keeps its stored values.
    facts.monitorCalibrations = {MonitorCalibration{"output:A/1920x1080", 120, 121}};
    GetParam().facts(facts);
    GetParam().check(DecideStartSettings(facts));
}

// Rebuilt from the built-in table on each call. The repair cases compare against it to show that a
// bad stored value falls back to the default instead of being clamped to a limit.
RulerSettings Defaults() { return DefaultSettings(StringTable::Builtin()); }

INSTANTIATE_TEST_SUITE_P(
    Starts, DecidingTheStart,
    ::testing::Values(
        StartCase{"stored_ruler_keeps_its_own_unit_language_and_calibration", [](StartFacts&) {},
                  [](const StartSettings& s) {
                      // With a record present, the start is not the first. The settings equal the
                      // stored ones field for field, and languageCode follows the stored
                      // LanguageCode rather than the desktop's "fr".
                      EXPECT_FALSE(s.firstStart);
                      EXPECT_EQ(s.settings, Stored());
                      EXPECT_EQ(s.languageCode, "nl");
                      // Stops the case before the index below when the decision dropped the
                      // monitor list.
                      ASSERT_TRUE(s.record.has_value());
                      ASSERT_EQ(s.monitorCalibrations.size(), 1u);
                      EXPECT_EQ(s.monitorCalibrations[0].x, 120);
                  }},
        StartCase{"no_file_metric_desktop_with_a_language",
                  [](StartFacts& f) { f.record.reset(); },
                  [](const StartSettings& s) {
                      // Without a record, the start is the first. Units follow the metric flag
                      // (centimetres), language and calibration come from the desktop facts, and a
                      // field the desktop says nothing about, such as the background colour, stays
                      // at its default.
                      EXPECT_TRUE(s.firstStart);
                      EXPECT_FALSE(s.record.has_value());
                      EXPECT_EQ(s.settings.Units, ruCentimetre);
                      EXPECT_EQ(s.languageCode, "fr");
                      EXPECT_EQ(s.settings.LanguageCode, "fr");
                      EXPECT_EQ(s.settings.PixelsPerInchX, 192);
                      EXPECT_EQ(s.settings.PixelsPerInchY, 190);
                      EXPECT_EQ(s.settings.BackgroundColor, Defaults().BackgroundColor);
                  }},
        StartCase{"no_file_inch_desktop_without_a_language",
                  [](StartFacts& f) {
                      // Every desktop hint is removed or turned off. The result is inch units, and
                      // the language falls to the one in the defaults.
                      f.record.reset();
                      f.desktopLanguage.reset();
                      f.desktopMeasuresInMetric = false;
                  },
                  [](const StartSettings& s) {
                      EXPECT_EQ(s.settings.Units, ruInch);
                      // The defaults' own language, as the ruler saves it.
                      EXPECT_EQ(s.languageCode, Defaults().LanguageCode);
                  }},
        StartCase{"no_file_and_no_display_value_keeps_the_defaults_calibration",
                  [](StartFacts& f) {
                      // The record is gone, so the desktop would be used, but it offers no
                      // calibration on either axis.
                      f.record.reset();
                      f.displayCalibrationX.reset();
                      f.displayCalibrationY.reset();
                  },
                  [](const StartSettings& s) {
                      EXPECT_EQ(s.settings.PixelsPerInchX, Defaults().PixelsPerInchX);
                      EXPECT_EQ(s.settings.PixelsPerInchY, Defaults().PixelsPerInchY);
                  }},
        StartCase{"a_record_ignores_the_desktop",
                  [](StartFacts& f) {
                      // Inches are stored against a metric desktop. The record wins on units, and
                      // its calibration of 110 wins over the desktop's 192.
                      RulerSettings s = Stored();
                      s.Units = ruInch;
                      f.record = RecordOf(s);
                  },
                  [](const StartSettings& s) {
                      EXPECT_EQ(s.settings.Units, ruInch);
                      EXPECT_EQ(s.settings.PixelsPerInchX, 110);
                      EXPECT_EQ(s.languageCode, "nl");
                  }},
        StartCase{"stored_language_absent_is_the_default_catalogue",
                  [](StartFacts& f) {
                      RulerSettings s = Stored();
                      // A record with its language cleared yields the catalogue name "default" in
                      // languageCode.
                      s.LanguageCode.clear();
                      f.record = RecordOf(s);
                  },
                  [](const StartSettings& s) { EXPECT_EQ(s.languageCode, "default"); }},
        StartCase{"calibration_below_one_is_repaired",
                  [](StartFacts& f) {
                      // 0 and -5 are both below one. Each axis gets the default back, not a
                      // clamped 1.
                      RulerSettings s = Stored();
                      s.PixelsPerInchX = 0;
                      s.PixelsPerInchY = -5;
                      f.record = RecordOf(s);
                  },
                  [](const StartSettings& s) {
                      EXPECT_EQ(s.settings.PixelsPerInchX, Defaults().PixelsPerInchX);
                      EXPECT_EQ(s.settings.PixelsPerInchY, Defaults().PixelsPerInchY);
                  }},
        StartCase{"opacity_below_26_is_repaired",
                  [](StartFacts& f) {
                      RulerSettings s = Stored();
                      // 3 is below the floor of 26 named by the case, and the result is the
                      // default value, not 26.
                      s.AlphaBlendValue = 3;
                      f.record = RecordOf(s);
                  },
                  [](const StartSettings& s) { EXPECT_EQ(s.settings.AlphaBlendValue, Defaults().AlphaBlendValue); }},
        StartCase{"a_size_larger_than_the_desktop_is_repaired",
                  [](StartFacts& f) {
                      RulerSettings s = Stored();
                      // 3000 x 2000 is larger than the only monitor, 1920 x 1080, so both width
                      // and height go back to the defaults.
                      s.Width = 3000;
                      s.Height = 2000;
                      f.record = RecordOf(s);
                  },
                  [](const StartSettings& s) {
                      EXPECT_EQ(s.settings.Width, Defaults().Width);
                      EXPECT_EQ(s.settings.Height, Defaults().Height);
                  }},
        StartCase{"a_place_off_every_monitor_is_repaired",
                  [](StartFacts& f) {
                      RulerSettings s = Stored();
                      // (20000, 20000) lies on no monitor in the list, so both coordinates go back
                      // to the defaults.
                      s.Left = 20000;
                      s.Top = 20000;
                      f.record = RecordOf(s);
                  },
                  [](const StartSettings& s) {
                      EXPECT_EQ(s.settings.Left, Defaults().Left);
                      EXPECT_EQ(s.settings.Top, Defaults().Top);
                  }}));

} // namespace
} // namespace quillane
