/*
 * Checks how a string table of defaults becomes ruler settings. StrToInt converts one decimal
 * entry, and StringTable parses id-tab-text lines and loads text by id. ApplyDefaults calls one
 * SettingsTarget setter per setting in a fixed order and throws ConvertError at the first bad
 * number, after the earlier setters have run. DefaultSettings builds the same values as a
 * RulerSettings record, and ApplySettings sends a stored record through the same setters.
 * RecordingTarget logs each setter call as text, so the tests compare both values and order.
 */
#include "core/defaults_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillane {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Not;
using ::testing::Contains;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;
using ::testing::StrEq;

// Logs every call with its arguments, so both the values and the order can be compared.
class RecordingTarget final : public SettingsTarget {
public:
    // One "Name(args)" string per setter call, in the order the calls arrive.
    std::vector<std::string> calls;

    void SetColours(TColor background, TColor border, TColor tick, TColor font) override
    {
        Log("SetColours", std::to_string(background) + "," + std::to_string(border) + "," + std::to_string(tick)
                              + "," + std::to_string(font));
    }
    void SetSkeleton(bool value) override { Log("SetSkeleton", value); }
    void SetStayOnTop(bool value) override { Log("SetStayOnTop", value); }
    void SetOrientation(std::uint8_t value) override { Log("SetOrientation", value); }
    void SetAlphaBlendValue(std::uint8_t value) override { Log("SetAlphaBlendValue", value); }
    void SetUnits(std::int32_t value) override { Log("SetUnits", value); }
    void SetHeight(int value) override { Log("SetHeight", value); }
    void SetWidth(int value) override { Log("SetWidth", value); }
    void SetTop(int value) override { Log("SetTop", value); }
    void SetLeft(int value) override { Log("SetLeft", value); }
    void SetFontSize(int value) override { Log("SetFontSize", value); }
    void SetGripWidth(int value) override { Log("SetGripWidth", value); }
    void SetCalibration(int x, int y) override { Log("SetCalibration", std::to_string(x) + "," + std::to_string(y)); }
    void SetCheckUpdatesOnStartup(bool value) override { Log("SetCheckUpdatesOnStartup", value); }
    // The quotes make an empty code visible as "".
    void SetLanguageCode(const std::string& code) override { Log("SetLanguageCode", "\"" + code + "\""); }

private:
    void Log(const char* name, const std::string& args) { calls.push_back(std::string(name) + "(" + args + ")"); }
    // Bool and byte arguments convert to long long here, so an opacity of 255 logs as the number
    // 255, not as a character.
    void Log(const char* name, long long value) { Log(name, std::to_string(value)); }
};

// The calls the built-in table must produce, in order; the entry tests copy this list and swap one
// line.
const std::vector<std::string> kDefaultCalls = {
    "SetColours(15134970,0,0,0)",
    "SetSkeleton(0)",
    "SetStayOnTop(0)",
    "SetOrientation(0)",
    "SetAlphaBlendValue(255)",
    "SetUnits(0)",
    "SetHeight(42)",
    "SetWidth(622)",
    "SetTop(100)",
    "SetLeft(100)",
    "SetFontSize(6)",
    "SetGripWidth(10)",
    "SetCalibration(96,96)",
    "SetCheckUpdatesOnStartup(0)",
    "SetLanguageCode(\"en_GB\")",
};

// A copy of the built-in table with one id's text replaced.
StringTable BuiltinWith(int id, std::string text)
{
    StringTable table = StringTable::Builtin();
    table.Set(id, std::move(text));
    return table;
}

// The builtin table with one id absent altogether.
StringTable BuiltinWithout(int absent)
{
    // Copies each default id except absent into an empty table, so Load(absent) gives the empty
    // text.
    StringTable table;
    for (int id = kFirstDefaultId; id <= kLastDefaultId; ++id)
        if (id != absent) table.Set(id, StringTable::Builtin().Load(id));
    return table;
}

std::vector<std::string> CallsOf(const StringTable& table)
{
    RecordingTarget target;
    ApplyDefaults(table, target);
    return target.calls;
}

// --- StrToInt ---

struct IntCase {
    const char* text;
    std::int32_t value;
};

class StrToIntValid : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValid, ConvertsDecimal) { EXPECT_EQ(StrToInt(GetParam().text), GetParam().value); }

INSTANTIATE_TEST_SUITE_P(Cases, StrToIntValid,
                         ::testing::Values(IntCase{"0", 0}, IntCase{"622", 622}, IntCase{"-1", -1}, IntCase{"+7", 7},
                                           IntCase{"007", 7}, IntCase{"-0", 0}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1}));

class StrToIntInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToIntInvalid, ThrowsWithTheTextInItsMessage)
{
    const std::string text = GetParam();
    EXPECT_THAT([&] { StrToInt(text); },
                ThrowsMessage<ConvertError>(StrEq("'" + text + "' is not a valid integer value")));
}

// Surrounding spaces, hex and $ prefixes, a lone or doubled sign, a decimal point and values one
// past either int32 bound are all rejected.
INSTANTIATE_TEST_SUITE_P(Cases, StrToIntInvalid,
                         ::testing::Values("", "abc", "12a", "0x10", "$10", " 1", "1 ", "+", "-", "+-1", "1.5",
                                           "2147483648", "-2147483649", "99999999999999999999"));

TEST(StrToInt, StopsAtTheViewsEndNotAtTheBuffersEnd)
{
    const std::string buffer = "12345";
    // The view covers "12" of a longer buffer; reading on to the terminator would give 12345.
    EXPECT_EQ(StrToInt(std::string_view(buffer).substr(0, 2)), 12);
}

// --- StringTable ---

TEST(StringTable, ParseSkipsCommentsAndBlankLinesAndTakesTextAfterFirstTab)
{
    // A '#' line is a comment even when it has a tab, "\r" before the newline is dropped, the text
    // is everything after the first tab with later tabs kept, and the last line needs no newline.
    const StringTable table = StringTable::Parse("# a comment\t5001\n"
                                                 "\n"
                                                 "5001\t250\r\n"
                                                 "5002\t\n"
                                                 "5003\ta\tb c\n"
                                                 "#5004\t9\n"
                                                 "5005\tlast");
    EXPECT_EQ(table.Load(5001), "250");
    EXPECT_EQ(table.Load(5002), "");
    EXPECT_EQ(table.Load(5003), "a\tb c");
    EXPECT_EQ(table.Load(5004), "");
    EXPECT_EQ(table.Load(5005), "last");
}

TEST(StringTable, LinesWithoutANumericIdAreLeftOut)
{
    // An id must be all digits followed by a tab; "5001 250" has a space, so only the 5004 line is
    // taken.
    const StringTable table = StringTable::Parse("5001 250\n"
                                                 "x5002\t1\n"
                                                 "5003x\t2\n"
                                                 "\t3\n"
                                                 "5004\t4\n");
    EXPECT_EQ(table.Load(5001), "");
    EXPECT_EQ(table.Load(5002), "");
    EXPECT_EQ(table.Load(5003), "");
    EXPECT_EQ(table.Load(5004), "4");
}

TEST(StringTable, MissingIdLoadsEmpty)
{
    // Ids just outside the default range load empty, like any id the table lacks.
    EXPECT_EQ(StringTable::Builtin().Load(5000), "");
    EXPECT_EQ(StringTable::Builtin().Load(5028), "");
}

TEST(StringTable, BuiltinHoldsEveryDefaultId)
{
    for (int id = kFirstDefaultId; id <= kLastDefaultId; ++id)
        EXPECT_FALSE(StringTable::Builtin().Load(id).empty()) << id;
}

// --- The builtin defaults ---

TEST(DefaultSettings, BuiltinTableGivesTheDefaultRuler)
{
    RulerSettings expected;
    expected.BackgroundColor = 15134970; // RGB(250, 240, 230)
    expected.BorderColor = 0;
    expected.TickColor = 0;
    expected.FontColor = 0;
    expected.Skeleton = 0;
    expected.StayOnTop = 0;
    expected.Orientation = 0;
    expected.AlphaBlendValue = 255;
    expected.Units = 0;
    expected.Height = 42;
    expected.Width = 622;
    expected.Top = 100;
    expected.Left = 100;
    expected.FontSize = 6;
    expected.GripWidth = 10;
    expected.PixelsPerInchX = 96;
    expected.PixelsPerInchY = 96;
    expected.CheckUpdatesOnStartup = 0;
    expected.LanguageCode = "en_GB";
    EXPECT_EQ(DefaultSettings(StringTable::Builtin()), expected);
}

TEST(ApplyDefaults, BuiltinTableIsAppliedInOrder)
{
    // Colours before the skeleton face (its colour key); orientation before the size it swaps.
    EXPECT_THAT(CallsOf(StringTable::Builtin()), ElementsAreArray(kDefaultCalls));
}

TEST(ApplyDefaults, BadEntryStopsAtItsStep)
{
    RecordingTarget target;
    const StringTable table = BuiltinWith(5019, "abc");
    EXPECT_THAT([&] { ApplyDefaults(table, target); },
                ThrowsMessage<ConvertError>(StrEq("'abc' is not a valid integer value")));
    // Width is the eighth call, so the seven before it, up to SetHeight, have run and nothing
    // after them.
    const std::vector<std::string> before(kDefaultCalls.begin(), kDefaultCalls.begin() + 7);
    EXPECT_EQ(target.calls, before);
    EXPECT_EQ(target.calls.back(), "SetHeight(42)");
}

TEST(ApplyDefaults, MissingEntryFailsAsAnEmptyText)
{
    RecordingTarget target;
    const StringTable table = BuiltinWithout(5017);
    EXPECT_THAT([&] { ApplyDefaults(table, target); },
                ThrowsMessage<ConvertError>(StrEq("'' is not a valid integer value")));
    // With the units entry absent, Load gives "" and StrToInt throws on it; opacity is the last
    // call made.
    EXPECT_THAT(target.calls, Not(Contains(StartsWith("SetUnits"))));
    EXPECT_THAT(target.calls, Not(Contains(StartsWith("SetHeight"))));
    EXPECT_EQ(target.calls.back(), "SetAlphaBlendValue(255)");
}

// The four colours reach the target in one call, so a bad component leaves every colour alone.
TEST(ApplyDefaults, BadColourComponentAppliesNothing)
{
    RecordingTarget target;
    const StringTable table = BuiltinWithout(5008);
    // Entry 5008 is one of the colour components, so the throw comes before SetColours and the
    // target records nothing.
    EXPECT_THROW(ApplyDefaults(table, target), ConvertError);
    EXPECT_TRUE(target.calls.empty());
}

TEST(ApplyDefaults, EmptyLanguageEntryGivesEmptyCode)
{
    EXPECT_EQ(CallsOf(BuiltinWith(5027, "")).back(), "SetLanguageCode(\"\")");
    EXPECT_EQ(DefaultSettings(BuiltinWithout(5027)).LanguageCode, "");
}

TEST(ApplyDefaults, LongLanguageEntryIsCutToSeven)
{
    EXPECT_EQ(DefaultSettings(BuiltinWith(5027, "abcdefghij")).LanguageCode, "abcdefg");
}

// One changed entry and the call it must turn into.
struct EntryCase {
    const char* name;
    int id;
    const char* text;
    const char* call;
};

std::ostream& operator<<(std::ostream& out, const EntryCase& c) { return out << c.name; }

// Colours pack red in the low byte and each component keeps only its low byte: 300 gives 44, so
// 15134970 - 250 + 44 = 15134764; blue -1 gives 255, shifted 16 bits to 16711680; green 256 gives
// 0. Style means stay-on-top when its low byte is 3 (259 = 256 + 3), opacity keeps its low byte
// (511 gives 255, 256 gives 0), skeleton, orientation and update check become 1 for any non-zero
// value, and units pass through as read.
const EntryCase kEntryCases[] = {
    {"RedOf300EntersAs44", 5001, "300", "SetColours(15134764,0,0,0)"},
    {"BorderBlueMinus1EntersAs255", 5006, "-1", "SetColours(15134970,16711680,0,0)"},
    {"TickGreen256EntersAs0", 5008, "256", "SetColours(15134970,0,0,0)"},
    {"FontRed1", 5010, "1", "SetColours(15134970,0,0,1)"},
    {"SkeletonAnyNonZero", 5013, "-7", "SetSkeleton(1)"},
    {"StyleStayOnTop", 5014, "3", "SetStayOnTop(1)"},
    {"StyleLowByteStayOnTop", 5014, "259", "SetStayOnTop(1)"},
    {"StyleOtherIsNormal", 5014, "1", "SetStayOnTop(0)"},
    {"OrientationNonZeroIsVertical", 5015, "5", "SetOrientation(1)"},
    {"OrientationOne", 5015, "1", "SetOrientation(1)"},
    {"OpacityLowByte", 5016, "511", "SetAlphaBlendValue(255)"},
    {"OpacityLowByteOf256", 5016, "256", "SetAlphaBlendValue(0)"},
    {"Units7PassedOn", 5017, "7", "SetUnits(7)"},
    {"UnitsMinus1PassedOn", 5017, "-1", "SetUnits(-1)"},
    {"Height", 5018, "30", "SetHeight(30)"},
    {"Width", 5019, "800", "SetWidth(800)"},
    {"TopNegative", 5020, "-20", "SetTop(-20)"},
    {"Left", 5021, "+5", "SetLeft(5)"},
    {"FontSize", 5022, "9", "SetFontSize(9)"},
    {"GripWidth", 5023, "25", "SetGripWidth(25)"},
    {"CalibrationX", 5024, "120", "SetCalibration(120,96)"},
    {"CalibrationY", 5025, "72", "SetCalibration(96,72)"},
    {"CheckUpdatesOn", 5026, "2", "SetCheckUpdatesOnStartup(1)"},
    {"LanguageCode", 5027, "de_DE", "SetLanguageCode(\"de_DE\")"},
};

class ApplyDefaultsEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(ApplyDefaultsEntry, ChangesOnlyItsOwnCall)
{
    const EntryCase& c = GetParam();
    const std::vector<std::string> calls = CallsOf(BuiltinWith(c.id, c.text));
    // The size check proves a changed entry adds or drops no call; then each expected call with
    // the same setter name is replaced.
    ASSERT_EQ(calls.size(), kDefaultCalls.size());
    std::vector<std::string> expected = kDefaultCalls;
    const std::string name = std::string(c.call).substr(0, std::string(c.call).find('('));
    for (std::string& call : expected)
        if (call.starts_with(name + "(")) call = c.call;
    EXPECT_EQ(calls, expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, ApplyDefaultsEntry, ::testing::ValuesIn(kEntryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Applying a loaded record ---

TEST(ApplySettings, AppliesStoredValuesInOrderWithFixedFontAndGrip)
{
    RulerSettings s;
    s.BackgroundColor = 1;
    s.BorderColor = 2;
    s.TickColor = 3;
    s.FontColor = 4;
    // Skeleton 2 logs as 1 through the bool setter, while Orientation 2 passes through as 2,
    // unlike ApplyDefaults, which turns any non-zero orientation into 1.
    s.Skeleton = 2;
    s.StayOnTop = 1;
    s.Orientation = 2;
    s.AlphaBlendValue = 35;
    s.Units = 9;
    s.Height = 622;
    s.Width = 42;
    s.Top = -3;
    s.Left = 7;
    s.FontSize = 12;
    s.GripWidth = 25;
    s.PixelsPerInchX = 110;
    s.PixelsPerInchY = 120;
    s.CheckUpdatesOnStartup = 1;
    s.LanguageCode = "pl";
    RecordingTarget target;
    ApplySettings(s, target);
    // The stored FontSize 12 and GripWidth 25 are not applied; 6 and 10 are sent whatever the
    // record holds.
    EXPECT_THAT(target.calls,
                ElementsAre("SetColours(1,2,3,4)", "SetSkeleton(1)", "SetStayOnTop(1)", "SetOrientation(2)",
                            "SetAlphaBlendValue(35)", "SetUnits(9)", "SetHeight(622)", "SetWidth(42)", "SetTop(-3)",
                            "SetLeft(7)", "SetFontSize(6)", "SetGripWidth(10)", "SetCalibration(110,120)",
                            "SetCheckUpdatesOnStartup(1)", "SetLanguageCode(\"pl\")"));
}

TEST(ApplySettings, DefaultsAppliedAsSettingsMatchApplyingTheTable)
{
    RecordingTarget target;
    // DefaultSettings followed by ApplySettings gives exactly the calls ApplyDefaults makes on the
    // same table.
    ApplySettings(DefaultSettings(StringTable::Builtin()), target);
    EXPECT_THAT(target.calls, ElementsAreArray(kDefaultCalls));
}

TEST(ApplySettings, ZeroFlagsApplyAsOff)
{
    RecordingTarget target;
    ApplySettings(RulerSettings{}, target);
    EXPECT_THAT(target.calls, Contains("SetSkeleton(0)"));
    EXPECT_THAT(target.calls, Contains("SetStayOnTop(0)"));
    EXPECT_THAT(target.calls, Contains("SetCheckUpdatesOnStartup(0)"));
}

} // namespace
} // namespace quillane
