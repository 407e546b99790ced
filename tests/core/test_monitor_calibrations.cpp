/*
 * Checks the monitor calibrations text. ParseMonitorCalibrations turns lines of "x y key" into
 * MonitorCalibration values, and FormatMonitorCalibrations writes a list back behind a header
 * line. RememberMonitorCalibration and FindMonitorCalibration keep and search a list capped at 64
 * entries, and MonitorKey builds a key from a MonitorIdentity. The parse table shows which damage
 * a line may carry and still be skipped on its own, and the round-trip tests hold the writer to
 * what the reader accepts. Each key in the key table must also come back through that same round
 * trip.
 */
#include "core/monitor_calibrations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillane {
namespace {

using List = std::vector<MonitorCalibration>;

// One parse row: the text given to ParseMonitorCalibrations and the list it must return, compared
// in order, so which duplicate is kept matters.
struct ParseCase {
    std::string name;
    std::string text;
    List expected;
};

// Prints only the row's name, so a failure names the case instead of dumping its text, which may
// hold control bytes or 2000 characters.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseMonitorFile : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseMonitorFile, KeepsEveryWholeLineAndSkipsTheDamage)
{
    EXPECT_EQ(ParseMonitorCalibrations(GetParam().text), GetParam().expected);
}

// The exact first line FormatMonitorCalibrations writes; RoundTripsThroughItsText compares against
// it byte for byte, and a text of only this line parses to an empty list.
const std::string kHeader = "# Quillane monitor calibrations: pixels per inch across, down, monitor\n";

// The rows pin the line rules. Both densities must lie in 20..2000 (19 and 2001 refused, 2000
// kept). Numbers are plain unsigned decimals of at most four digits. Fields are separated by
// exactly one space, and the key is one word of printable ASCII. A line counts only once its "\n"
// is read, so a cut last line or a "\r\n" line is dropped whole, and an over-long line does not
// swallow the next. For a repeated key, the first line is kept.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseMonitorFile,
    ::testing::Values(
        ParseCase{"empty", "", {}},
        ParseCase{"header_only", kHeader, {}},
        ParseCase{"two_monitors", kHeader + "96 96 output:LEFT/1920x1080/508x286\n120 121 edid:DEL/U2412M/ABC\n",
                  {{"output:LEFT/1920x1080/508x286", 96, 96}, {"edid:DEL/U2412M/ABC", 120, 121}}},
        ParseCase{"no_header_needed", "96 97 a\n", {{"a", 96, 97}}},
        ParseCase{"blank_lines_skipped", "\n\n96 97 a\n\n", {{"a", 96, 97}}},
        ParseCase{"last_line_cut_by_a_kill", "96 97 a\n120 120 b", {{"a", 96, 97}}},
        ParseCase{"line_ends_of_another_system", "96 97 a\r\n120 120 b\n", {{"b", 120, 120}}},
        ParseCase{"below_range", "19 96 a\n96 96 b\n", {{"b", 96, 96}}},
        ParseCase{"above_range", "2001 96 a\n96 2000 b\n", {{"b", 96, 2000}}},
        ParseCase{"negative", "-96 96 a\n", {}},
        ParseCase{"signed", "+96 96 a\n", {}},
        ParseCase{"too_many_digits", "00096 96 a\n", {}},
        ParseCase{"not_numbers", "x 96 a\n96 y b\n", {}},
        ParseCase{"no_key", "96 96\n96 96 \n", {}},
        ParseCase{"key_with_blank", "96 96 a b\n", {}},
        ParseCase{"two_blanks", "96  96 a\n", {}},
        ParseCase{"control_byte_in_key", std::string("96 96 a\x01z\n"), {}},
        ParseCase{"non_ascii_in_key", "96 96 \xC3\xA9\n", {}},
        ParseCase{"nul_in_line", std::string("96 96 a\0z\n", 10), {}},
        ParseCase{"over_long_line", "96 96 " + std::string(2000, 'k') + "\n97 97 b\n", {{"b", 97, 97}}},
        ParseCase{"repeated_key_keeps_the_first", "96 96 a\n120 120 a\n", {{"a", 96, 96}}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// The list is written in the order given, not sorted, and 20 and 2000 are the two ends of the
// accepted range, so both must survive.
TEST(MonitorFile, RoundTripsThroughItsText)
{
    const List list{{"edid:DEL/U2412M/ABC", 92, 92}, {"output:HDMI-1/1280x1024/338x270", 20, 2000}};
    const std::string text = FormatMonitorCalibrations(list);
    EXPECT_EQ(text, kHeader + "92 92 edid:DEL/U2412M/ABC\n20 2000 output:HDMI-1/1280x1024/338x270\n");
    EXPECT_EQ(ParseMonitorCalibrations(text), list);
}

TEST(MonitorFile, WritesNothingItCouldNotReadBack)
{
    // Each entry but "e" breaks one reading rule: 19 and 2001 are out of range, "" has no key, and
    // "c d" has a blank in its key. The writer must drop them rather than write lines the reader
    // would skip.
    const List list{{"a", 19, 96}, {"b", 96, 2001}, {"", 96, 96}, {"c d", 96, 96}, {"e", 96, 96}};
    EXPECT_EQ(ParseMonitorCalibrations(FormatMonitorCalibrations(list)), (List{{"e", 96, 96}}));
}

// Keys m0, m1, ... with densities 20+i on both axes, so every entry up to 1980 stays in range and
// only the count decides what is kept.
List Numbered(int count)
{
    List list;
    for (int i = 0; i < count; ++i) {
        // Appended, not added: GCC 12's Release build mistakes "m" + text for an overlapping copy.
        std::string key = "m";
        key += std::to_string(i);
        list.push_back({key, 20 + i, 20 + i});
    }
    return list;
}

// The cap holds on both sides: the writer emits only the first 64 of 100 entries, and a
// hand-written 100-line text, with no header, parses to those same first 64.
TEST(MonitorFile, HoldsAtMost64MonitorsReadOrWritten)
{
    const List many = Numbered(100);
    const List read = ParseMonitorCalibrations(FormatMonitorCalibrations(many));
    EXPECT_EQ(read, List(many.begin(), many.begin() + 64));
    std::string text;
    for (const MonitorCalibration& c : many) text += std::to_string(c.x) + ' ' + std::to_string(c.y) + ' ' + c.key + '\n';
    EXPECT_EQ(ParseMonitorCalibrations(text), read);
}

// Remembering a key already in the list moves it to the front with its new values and keeps the
// size at 64, so m63 stays last. A new key on a full list goes to the front and pushes m63 out,
// leaving m62 last.
TEST(MonitorFile, RememberingPutsTheMonitorFirstAndDropsTheLeastRecentlyUsed)
{
    List list = Numbered(64);
    RememberMonitorCalibration(list, {"m10", 300, 301});
    ASSERT_EQ(list.size(), 64u);
    EXPECT_EQ(list.front(), (MonitorCalibration{"m10", 300, 301}));
    EXPECT_EQ(list.back().key, "m63");

    RememberMonitorCalibration(list, {"new", 150, 150});
    ASSERT_EQ(list.size(), 64u);
    EXPECT_EQ(list.front().key, "new");
    EXPECT_EQ(list.back().key, "m62");
    EXPECT_FALSE(FindMonitorCalibration(list, "m63"));
    EXPECT_EQ(FindMonitorCalibration(list, "m10"), (MonitorCalibration{"m10", 300, 301}));
}

// One key row: a MonitorIdentity and the exact key MonitorKey must build from it.
struct KeyCase {
    std::string name;
    MonitorIdentity monitor;
    std::string expected;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MonitorKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MonitorKeys, AreOneWordThatSurvivesARestart)
{
    const std::string key = MonitorKey(GetParam().monitor);
    EXPECT_EQ(key, GetParam().expected);
    // Whatever the monitor says about itself, its line reads back.
    EXPECT_EQ(ParseMonitorCalibrations(FormatMonitorCalibrations({{key, 96, 96}})), (List{{key, 96, 96}}));
}

// With EDID fields present, the key is "edid:" with maker/model/serial, and a space, "%", a
// newline or a non-ASCII byte is written as %XX. Without them it is "output:" with name/pixels,
// adding /millimetres only when both sides are non-zero. A 2003-character name keeps its first 249
// and last 248 characters around a "~".
INSTANTIATE_TEST_SUITE_P(
    Identities, MonitorKeys,
    ::testing::Values(
        KeyCase{"edid", {"DEL", "DELL U2412M", "ABC123", "DP-1", 1920, 1200, 518, 324}, "edid:DEL/DELL%20U2412M/ABC123"},
        KeyCase{"edid_without_serial", {"GSM", "LG", "", "HDMI-1", 1920, 1080, 531, 299}, "edid:GSM/LG/"},
        KeyCase{"output_when_no_edid", {"", "", "", "LEFT", 1920, 1080, 508, 286}, "output:LEFT/1920x1080/508x286"},
        KeyCase{"output_of_unknown_size", {"", "", "", "S0", 1920, 1080, 0, 0}, "output:S0/1920x1080"},
        KeyCase{"output_with_one_side_unknown", {"", "", "", "S0", 1920, 1080, 300, 0}, "output:S0/1920x1080"},
        KeyCase{"escapes_what_would_break_the_line", {"A\nB", "%", "\xC3\xA9", "", 0, 0, 0, 0}, "edid:A%0AB/%25/%C3%A9"},
        KeyCase{"over_long_name_cut_keeping_its_end",
                {"", "", "", std::string(2000, 'n') + "END", 1, 2, 3, 4},
                "output:" + std::string(249, 'n') + "~" + std::string(245, 'n') + "END/1x2/3x4"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

} // namespace
} // namespace quillane
