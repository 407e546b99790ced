/*
 * Pins the byte layout of the 72-byte settings record and checks what loading repairs. Each
 * field's offset and little-endian bytes are checked in both directions, along with the language
 * code's zero-terminated slot starting at 61, and bytes the encoder must leave alone.
 * RepairLoadedSettings is then checked against the defaults for values that cannot be shown, and
 * against a two-monitor desktop for rulers the user could not see. MonitorIndexAt picks the
 * monitor holding a point, or else the nearest one.
 */
#include "core/defaults_table.h"
#include "core/monitor_layout.h"
#include "core/settings_record.h"
#include "settings_samples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace quillane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies count bytes starting at offset; the caller keeps offset + count within the record's 72
// bytes.
Bytes BytesAt(const SettingsRecord& record, std::size_t offset, std::size_t count)
{
    return Bytes(record.begin() + offset, record.begin() + offset + count);
}

// The accessor widens every field to int64, so 32-bit colors, signed sizes and one-byte flags are
// all compared in a single type.
struct FieldCase {
    const char* name;
    std::size_t offset;
    Bytes bytes; // SampleSettings' value of the field as it lies in the file
    std::int64_t (*field)(const RulerSettings&);
};

std::ostream& operator<<(std::ostream& out, const FieldCase& c) { return out << c.name; }

// Offsets 16 to 18 and 60 hold one-byte fields, and the others hold four bytes, least significant
// first. Byte 19 belongs to no field, and the language code follows from 61.
const FieldCase kFieldCases[] = {
    {"BackgroundColor", 0, {0xFA, 0xF0, 0xE6, 0x00}, [](const RulerSettings& s) -> std::int64_t { return s.BackgroundColor; }},
    {"BorderColor", 4, {0x33, 0x22, 0x11, 0x00}, [](const RulerSettings& s) -> std::int64_t { return s.BorderColor; }},
    {"TickColor", 8, {0x66, 0x55, 0x44, 0x00}, [](const RulerSettings& s) -> std::int64_t { return s.TickColor; }},
    {"FontColor", 12, {0x99, 0x88, 0x77, 0x00}, [](const RulerSettings& s) -> std::int64_t { return s.FontColor; }},
    {"Skeleton", 16, {1}, [](const RulerSettings& s) -> std::int64_t { return s.Skeleton; }},
    {"StayOnTop", 17, {1}, [](const RulerSettings& s) -> std::int64_t { return s.StayOnTop; }},
    {"Orientation", 18, {1}, [](const RulerSettings& s) -> std::int64_t { return s.Orientation; }},
    {"AlphaBlendValue", 20, {35, 0, 0, 0}, [](const RulerSettings& s) -> std::int64_t { return s.AlphaBlendValue; }},
    {"Units", 24, {3, 0, 0, 0}, [](const RulerSettings& s) -> std::int64_t { return s.Units; }},
    {"Height", 28, {0x6E, 0x02, 0, 0}, [](const RulerSettings& s) -> std::int64_t { return s.Height; }},
    {"Width", 32, {42, 0, 0, 0}, [](const RulerSettings& s) -> std::int64_t { return s.Width; }},
    {"Top", 36, {0xD4, 0xFE, 0xFF, 0xFF}, [](const RulerSettings& s) -> std::int64_t { return s.Top; }},
    {"Left", 40, {0x70, 0x11, 0x01, 0x00}, [](const RulerSettings& s) -> std::int64_t { return s.Left; }},
    {"FontSize", 44, {12, 0, 0, 0}, [](const RulerSettings& s) -> std::int64_t { return s.FontSize; }},
    {"GripWidth", 48, {25, 0, 0, 0}, [](const RulerSettings& s) -> std::int64_t { return s.GripWidth; }},
    {"PixelsPerInchX", 52, {96, 0, 0, 0}, [](const RulerSettings& s) -> std::int64_t { return s.PixelsPerInchX; }},
    {"PixelsPerInchY", 56, {120, 0, 0, 0}, [](const RulerSettings& s) -> std::int64_t { return s.PixelsPerInchY; }},
    {"CheckUpdatesOnStartup", 60, {1}, [](const RulerSettings& s) -> std::int64_t { return s.CheckUpdatesOnStartup; }},
};

class SettingsRecordField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(SettingsRecordField, EncodeWritesTheFieldAtItsOffsetLittleEndian)
{
    const FieldCase& c = GetParam();
    // The record starts as all 0xEE, so any byte of the field the encoder failed to write would
    // show up as 0xEE.
    SettingsRecord record = FilledRecord(0xEE);
    EncodeSettings(SampleSettings(), record);
    EXPECT_EQ(BytesAt(record, c.offset, c.bytes.size()), c.bytes);
}

TEST_P(SettingsRecordField, DecodeReadsTheFieldFromItsOffset)
{
    const FieldCase& c = GetParam();
    SettingsRecord record{};
    // Only this field's bytes are set in an otherwise zero record. Every other field must then
    // decode as 0, which would catch an offset overlap or a wrong width.
    std::copy(c.bytes.begin(), c.bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(c.offset));
    const RulerSettings decoded = DecodeSettings(record);
    EXPECT_EQ(c.field(decoded), c.field(SampleSettings()));
    // No other field picks the bytes up.
    for (const FieldCase& other : kFieldCases) {
        if (other.offset != c.offset) {
            EXPECT_EQ(other.field(decoded), 0) << other.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, SettingsRecordField, ::testing::ValuesIn(kFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsRecord, LanguageCodeLiesFrom61WithItsZero)
{
    SettingsRecord record = FilledRecord(0xEE);
    EncodeSettings(SampleSettings(), record);
    // Five characters plus their zero take bytes 61 to 66.
    EXPECT_EQ(BytesAt(record, 61, 6), (Bytes{'e', 'n', '_', 'G', 'B', 0}));
    EXPECT_EQ(DecodeSettings(record).LanguageCode, "en_GB");
}

TEST(SettingsRecord, EncodeKeepsReservedByteAndBytesBehindTheCode)
{
    SettingsRecord record = FilledRecord(0xEE);
    // Byte 19 lies between Orientation and the opacity slot. Both it and the bytes behind the code
    // must come through encoding unchanged.
    record[19] = 0x5A;
    EncodeSettings(SampleSettings(), record);
    EXPECT_EQ(record[19], 0x5A);
    EXPECT_EQ(BytesAt(record, 67, 5), Bytes(5, 0xEE));
}

TEST(SettingsRecord, EncodeOfShorterCodeKeepsTheOldCodesTail)
{
    SettingsRecord record{};
    RulerSettings settings = SampleSettings();
    settings.LanguageCode = "de_DE";
    EncodeSettings(settings, record);
    settings.LanguageCode = "fr";
    EncodeSettings(settings, record);
    // Encoding "fr" writes 'f', 'r' and a zero, leaving the old "DE" and its zero behind. Decoding
    // stops at the first zero, so the leftover is never read.
    EXPECT_EQ(BytesAt(record, 61, 6), (Bytes{'f', 'r', 0, 'D', 'E', 0}));
    EXPECT_EQ(DecodeSettings(record).LanguageCode, "fr");
}

TEST(SettingsRecord, LongCodeIsCutToSevenAndStillEndsWithZero)
{
    SettingsRecord record = FilledRecord(0xEE);
    RulerSettings settings = SampleSettings();
    settings.LanguageCode = "abcdefghijkl";
    EncodeSettings(settings, record);
    // Seven characters and a zero fill bytes 61 to 68, which is the longest the code can be; bytes
    // 69 to 71 stay untouched.
    EXPECT_EQ(BytesAt(record, 61, 8), (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}));
    EXPECT_EQ(BytesAt(record, 69, 3), Bytes(3, 0xEE));
    EXPECT_EQ(DecodeSettings(record).LanguageCode, "abcdefg");
}

TEST(SettingsRecord, DecodeOfCodeWithoutZeroStopsAfterSeven)
{
    // With no zero anywhere, decoding still stops after seven characters instead of running to the
    // end of the record.
    SettingsRecord record = FilledRecord('x');
    EXPECT_EQ(DecodeSettings(record).LanguageCode, "xxxxxxx");
}

TEST(SettingsRecord, DecodeTakesOpacityFromItsLowByteOnly)
{
    SettingsRecord record{};
    // Bytes 21 to 23 of the four-byte opacity slot are ignored, so 200 comes only from byte 20.
    record[20] = 200;
    record[21] = 1;
    record[22] = 2;
    record[23] = 3;
    EXPECT_EQ(DecodeSettings(record).AlphaBlendValue, 200);
}

TEST(SettingsRecord, RoundTripRestoresEveryField)
{
    SettingsRecord record{};
    EncodeSettings(SampleSettings(), record);
    EXPECT_EQ(DecodeSettings(record), SampleSettings());
}

TEST(SettingsRecord, RoundTripOfExtremeValues)
{
    RulerSettings settings;
    settings.BackgroundColor = 0xFFFFFFFF;
    settings.AlphaBlendValue = 255;
    settings.Units = std::numeric_limits<std::int32_t>::min();
    settings.Height = std::numeric_limits<std::int32_t>::max();
    settings.Orientation = 0xFF;
    settings.LanguageCode = "";
    // The empty code still gets its zero at 61, so the 0xEE bytes behind it do not turn into a
    // decoded code.
    SettingsRecord record = FilledRecord(0xEE);
    EncodeSettings(settings, record);
    EXPECT_EQ(DecodeSettings(record), settings);
}

// --- Repair of loaded values ---

RulerSettings Defaults() { return DefaultSettings(StringTable::Builtin()); }

TEST(RepairLoadedSettings, RecordOfZerosTakesTheDefaultsForWhatCannotBeShown)
{
    // All zeros decode as a horizontal ruler, so the defaults give a width of 622 and a height of
    // 42. Calibrations of 0 become 96, and opacity 0 becomes 255, while values such as units 0 and
    // colors 0 stay as stored.
    const RulerSettings repaired = RepairLoadedSettings(DecodeSettings(SettingsRecord{}), Defaults());
    RulerSettings expected; // everything else stays as stored: zero
    expected.Width = 622;
    expected.Height = 42;
    expected.PixelsPerInchX = 96;
    expected.PixelsPerInchY = 96;
    expected.AlphaBlendValue = 255;
    EXPECT_EQ(repaired, expected);
}

struct RepairCase {
    const char* name;
    void (*damage)(RulerSettings&);
    // Each case damages one loaded field and states the repaired value for it, with every other
    // field expected unchanged.
    void (*expect)(RulerSettings&); // applied to the undamaged settings to give the result
};

std::ostream& operator<<(std::ostream& out, const RepairCase& c) { return out << c.name; }

// The rows pin the boundaries. Calibration at or below 0 becomes 96, while 1 is kept. Opacity 25
// becomes 255, while 26 is kept. Sizes of 0 or less, or of 32768 and more, take the default, while
// 32767 is kept. A place outside -32768 to 32767 goes to 100. Units and orientation are never
// touched.
const RepairCase kRepairCases[] = {
    {"CalibrationXZero", [](RulerSettings& s) { s.PixelsPerInchX = 0; }, [](RulerSettings& s) { s.PixelsPerInchX = 96; }},
    {"CalibrationXNegative", [](RulerSettings& s) { s.PixelsPerInchX = -5; }, [](RulerSettings& s) { s.PixelsPerInchX = 96; }},
    {"CalibrationYZero", [](RulerSettings& s) { s.PixelsPerInchY = 0; }, [](RulerSettings& s) { s.PixelsPerInchY = 96; }},
    {"CalibrationYNegative", [](RulerSettings& s) { s.PixelsPerInchY = -5; }, [](RulerSettings& s) { s.PixelsPerInchY = 96; }},
    {"CalibrationOneKept", [](RulerSettings& s) { s.PixelsPerInchX = 1; }, [](RulerSettings& s) { s.PixelsPerInchX = 1; }},
    // The sample is vertical, so its default width is the thickness and its height the length.
    {"WidthZero", [](RulerSettings& s) { s.Width = 0; }, [](RulerSettings& s) { s.Width = 42; }},
    {"HeightNegative", [](RulerSettings& s) { s.Height = -1; }, [](RulerSettings& s) { s.Height = 622; }},
    {"WidthOneKept", [](RulerSettings& s) { s.Width = 1; }, [](RulerSettings& s) { s.Width = 1; }},
    {"Opacity25", [](RulerSettings& s) { s.AlphaBlendValue = 25; }, [](RulerSettings& s) { s.AlphaBlendValue = 255; }},
    {"Opacity26Kept", [](RulerSettings& s) { s.AlphaBlendValue = 26; }, [](RulerSettings& s) { s.AlphaBlendValue = 26; }},
    {"Units9Kept", [](RulerSettings& s) { s.Units = 9; }, [](RulerSettings& s) { s.Units = 9; }},
    {"UnitsMinus1Kept", [](RulerSettings& s) { s.Units = -1; }, [](RulerSettings& s) { s.Units = -1; }},
    {"Orientation2Kept", [](RulerSettings& s) { s.Orientation = 2; }, [](RulerSettings& s) { s.Orientation = 2; }},
    {"NegativePlaceKept", [](RulerSettings& s) { s.Left = -5000; }, [](RulerSettings& s) { s.Left = -5000; }},
    {"HugeHeightOfVertical", [](RulerSettings& s) { s.Height = 0x7FFFFFFF; }, [](RulerSettings& s) { s.Height = 622; }},
    {"HugeWidthOfVertical", [](RulerSettings& s) { s.Width = 32768; }, [](RulerSettings& s) { s.Width = 42; }},
    {"ZeroHeightOfVertical", [](RulerSettings& s) { s.Height = 0; }, [](RulerSettings& s) { s.Height = 622; }},
    {"LargestSizeKept", [](RulerSettings& s) { s.Height = 32767; }, [](RulerSettings& s) { s.Height = 32767; }},
    {"LeftBeyond16Bits", [](RulerSettings& s) { s.Left = 0x7FFFFFFF; }, [](RulerSettings& s) { s.Left = 100; }},
    {"TopBelow16Bits", [](RulerSettings& s) { s.Top = -32769; }, [](RulerSettings& s) { s.Top = 100; }},
    {"PlaceAtLimitsKept", [](RulerSettings& s) { s.Left = -32768; s.Top = 32767; },
     [](RulerSettings& s) { s.Left = -32768; s.Top = 32767; }},
};

class RepairLoaded : public ::testing::TestWithParam<RepairCase> {};

// The sample with a place an X window can have.
RulerSettings PlaceableSettings()
{
    // Left must itself survive repair, so the expectation differs from the loaded value only in
    // the field each case damages.
    RulerSettings s = SampleSettings();
    s.Left = 1500;
    return s;
}

TEST_P(RepairLoaded, RepairsOnlyWhatCannotBeShown)
{
    RulerSettings loaded = PlaceableSettings();
    GetParam().damage(loaded);
    RulerSettings expected = PlaceableSettings();
    GetParam().expect(expected);
    // This overload takes no monitors, so only the value checks apply.
    EXPECT_EQ(RepairLoadedSettings(loaded, Defaults()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairLoaded, ::testing::ValuesIn(kRepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Against the monitors: a ruler the user could not see or that no desktop could hold.
struct PlacementCase {
    const char* name;
    Rect stored;   // left, top, right, bottom
    int orientation;
    Rect expected;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) { return out << c.name; }

// Converts a size to edges; for example, At(100, 100, 622, 42) is {100, 100, 722, 142}.
constexpr Rect At(int left, int top, int width, int height) { return Rect{left, top, left + width, top + height}; }

// 1920 x 1080 on the left, 1280 x 1024 on the right.
const std::vector<Rect> kTwoMonitors{At(0, 0, 1920, 1080), At(1920, 0, 1280, 1024)};

// The second monitor ends at x 3200. A ruler starting at 3192 leaves 3200 - 3192 = 8 columns
// visible and is kept, while one starting at 3193 leaves 7 and goes to (100, 100) with its size
// kept. At y 1030 the ruler lies entirely below the second monitor's bottom at 1024. The oversized
// rows keep their place but take the default size for their orientation.
const PlacementCase kPlacementCases[] = {
    {"DefaultRulerKept", At(100, 100, 622, 42), 0, At(100, 100, 622, 42)},
    {"OnTheSecondMonitorKept", At(2500, 900, 622, 42), 0, At(2500, 900, 622, 42)},
    {"FullWidthKept", At(0, 500, 3200, 42), 0, At(0, 500, 3200, 42)},
    {"LongestThinRulerKept", At(-20000, 500, 32767, 42), 0, At(-20000, 500, 32767, 42)},
    {"EightPixelsShowingKept", At(1912 + 1280, 100, 622, 42), 0, At(1912 + 1280, 100, 622, 42)},
    {"SevenPixelsShowingPlacedAtDefault", At(1913 + 1280, 100, 622, 42), 0, At(100, 100, 622, 42)},
    {"BelowTheShorterMonitorPlacedAtDefault", At(2500, 1030, 622, 42), 0, At(100, 100, 622, 42)},
    {"FarOffScreenPlacedAtDefault", At(20000, 5000, 622, 42), 0, At(100, 100, 622, 42)},
    {"OnePixelRulerOnScreenKept", At(10, 10, 1, 1), 0, At(10, 10, 1, 1)},
    {"LargerThanTheDesktopBothWays", At(0, 0, 3201, 1081), 0, At(0, 0, 622, 42)},
    {"VerticalLargerThanTheDesktop", At(0, 0, 3300, 2000), 1, At(0, 0, 42, 622)},
    {"LongAndFarTooThick", At(0, 0, 32767, 1000), 0, At(0, 0, 622, 42)},
    {"LargestOfBoth", At(0, 0, 32767, 32767), 0, At(0, 0, 622, 42)},
};

class RepairPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RepairPlacement, KeepsWhatTheUserCanSeeAndMovesTheRest)
{
    const PlacementCase& c = GetParam();
    RulerSettings loaded = PlaceableSettings();
    loaded.Orientation = static_cast<std::uint8_t>(c.orientation);
    loaded.Left = c.stored.left;
    loaded.Top = c.stored.top;
    // The stored rectangle is split into the record's place and size fields, and the repaired
    // fields are put back into a Rect for comparison.
    loaded.Width = c.stored.width();
    loaded.Height = c.stored.height();
    const RulerSettings repaired = RepairLoadedSettings(loaded, Defaults(), kTwoMonitors);
    EXPECT_EQ(At(repaired.Left, repaired.Top, repaired.Width, repaired.Height), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairPlacement, ::testing::ValuesIn(kPlacementCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Which monitor ---

struct MonitorCase {
    const char* name;
    int x;
    int y;
    std::size_t expected;
};

std::ostream& operator<<(std::ostream& out, const MonitorCase& c) { return out << c.name; }

// The first monitor covers x 0 to 1919, so x 1920 is the second monitor's first column. Points
// that no monitor holds, such as (2000, 1050) below the second monitor or x -500, go to the
// nearest monitor.
const MonitorCase kMonitorCases[] = {
    {"OnThePrimary", 1900, 100, 0},
    {"OnTheSecond", 1925, 100, 1},
    {"FirstColumnOfTheSecond", 1920, 0, 1},
    {"BelowTheShorterSecondNearestIsIt", 2000, 1050, 1},
    {"LeftOfEverythingNearestIsThePrimary", -500, 300, 0},
    {"FarRightNearestIsTheSecond", 30000, 30000, 1},
};

class WhichMonitor : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(WhichMonitor, HoldsTheCornerElseNearest)
{
    // The result is an index into the monitor vector, not a monitor itself.
    EXPECT_EQ(MonitorIndexAt(GetParam().x, GetParam().y, kTwoMonitors), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, WhichMonitor, ::testing::ValuesIn(kMonitorCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
