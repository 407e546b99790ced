#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace quillane {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// Every field differs from its neighbours and from zero, and some values are negative, so a
// field written at the wrong offset or with the wrong byte order shows.
RulerSettings SampleSettings()
{
    RulerSettings s;
    s.BackgroundColor = 0x00E6F0FA;
    s.BorderColor = 0x00112233;
    s.TickColor = 0x00445566;
    s.FontColor = 0x00778899;
    s.Skeleton = 1;
    s.StayOnTop = 1;
    s.Orientation = 1;
    s.AlphaBlendValue = 35;
    s.Units = 3;
    s.Height = 622;
    s.Width = 42;
    s.Top = -300;
    s.Left = 70000;
    s.FontSize = 12;
    s.GripWidth = 25;
    s.PixelsPerInchX = 96;
    s.PixelsPerInchY = 120;
    s.CheckUpdatesOnStartup = 1;
    s.LanguageCode = "en_GB";
    return s;
}

SettingsRecord FilledRecord(std::uint8_t value)
{
    SettingsRecord record;
    record.fill(value);
    return record;
}

Bytes BytesAt(const SettingsRecord& record, std::size_t offset, std::size_t count)
{
    return Bytes(record.begin() + offset, record.begin() + offset + count);
}

struct FieldCase {
    const char* name;
    std::size_t offset;
    Bytes bytes; // SampleSettings' value of the field as it lies in the file
    std::int64_t (*field)(const RulerSettings&);
};

std::ostream& operator<<(std::ostream& out, const FieldCase& c) { return out << c.name; }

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
    SettingsRecord record = FilledRecord(0xEE);
    EncodeSettings(SampleSettings(), record);
    EXPECT_EQ(BytesAt(record, c.offset, c.bytes.size()), c.bytes);
}

TEST_P(SettingsRecordField, DecodeReadsTheFieldFromItsOffset)
{
    const FieldCase& c = GetParam();
    SettingsRecord record{};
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
    EXPECT_EQ(BytesAt(record, 61, 6), (Bytes{'e', 'n', '_', 'G', 'B', 0}));
    EXPECT_EQ(DecodeSettings(record).LanguageCode, "en_GB");
}

TEST(SettingsRecord, EncodeKeepsReservedByteAndBytesBehindTheCode)
{
    SettingsRecord record = FilledRecord(0xEE);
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
    EXPECT_EQ(BytesAt(record, 61, 6), (Bytes{'f', 'r', 0, 'D', 'E', 0}));
    EXPECT_EQ(DecodeSettings(record).LanguageCode, "fr");
}

TEST(SettingsRecord, LongCodeIsCutToSevenAndStillEndsWithZero)
{
    SettingsRecord record = FilledRecord(0xEE);
    RulerSettings settings = SampleSettings();
    settings.LanguageCode = "abcdefghijkl";
    EncodeSettings(settings, record);
    EXPECT_EQ(BytesAt(record, 61, 8), (Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}));
    EXPECT_EQ(BytesAt(record, 69, 3), Bytes(3, 0xEE));
    EXPECT_EQ(DecodeSettings(record).LanguageCode, "abcdefg");
}

TEST(SettingsRecord, DecodeOfCodeWithoutZeroStopsAfterSeven)
{
    SettingsRecord record = FilledRecord('x');
    EXPECT_EQ(DecodeSettings(record).LanguageCode, "xxxxxxx");
}

TEST(SettingsRecord, DecodeTakesOpacityFromItsLowByteOnly)
{
    SettingsRecord record{};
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
    SettingsRecord record = FilledRecord(0xEE);
    EncodeSettings(settings, record);
    EXPECT_EQ(DecodeSettings(record), settings);
}

// --- Repair of loaded values ---

RulerSettings Defaults() { return DefaultSettings(StringTable::Builtin()); }

TEST(RepairLoadedSettings, RecordOfZerosTakesTheDefaultsForWhatCannotBeShown)
{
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
    void (*expect)(RulerSettings&); // applied to the undamaged settings to give the result
};

std::ostream& operator<<(std::ostream& out, const RepairCase& c) { return out << c.name; }

const RepairCase kRepairCases[] = {
    {"CalibrationXZero", [](RulerSettings& s) { s.PixelsPerInchX = 0; }, [](RulerSettings& s) { s.PixelsPerInchX = 96; }},
    {"CalibrationXNegative", [](RulerSettings& s) { s.PixelsPerInchX = -5; }, [](RulerSettings& s) { s.PixelsPerInchX = 96; }},
    {"CalibrationYZero", [](RulerSettings& s) { s.PixelsPerInchY = 0; }, [](RulerSettings& s) { s.PixelsPerInchY = 96; }},
    {"CalibrationYNegative", [](RulerSettings& s) { s.PixelsPerInchY = -5; }, [](RulerSettings& s) { s.PixelsPerInchY = 96; }},
    {"CalibrationOneKept", [](RulerSettings& s) { s.PixelsPerInchX = 1; }, [](RulerSettings& s) { s.PixelsPerInchX = 1; }},
    {"WidthZero", [](RulerSettings& s) { s.Width = 0; }, [](RulerSettings& s) { s.Width = 622; }},
    {"HeightNegative", [](RulerSettings& s) { s.Height = -1; }, [](RulerSettings& s) { s.Height = 42; }},
    {"WidthOneKept", [](RulerSettings& s) { s.Width = 1; }, [](RulerSettings& s) { s.Width = 1; }},
    {"Opacity25", [](RulerSettings& s) { s.AlphaBlendValue = 25; }, [](RulerSettings& s) { s.AlphaBlendValue = 255; }},
    {"Opacity26Kept", [](RulerSettings& s) { s.AlphaBlendValue = 26; }, [](RulerSettings& s) { s.AlphaBlendValue = 26; }},
    {"Units9Kept", [](RulerSettings& s) { s.Units = 9; }, [](RulerSettings& s) { s.Units = 9; }},
    {"UnitsMinus1Kept", [](RulerSettings& s) { s.Units = -1; }, [](RulerSettings& s) { s.Units = -1; }},
    {"Orientation2Kept", [](RulerSettings& s) { s.Orientation = 2; }, [](RulerSettings& s) { s.Orientation = 2; }},
    {"NegativePlaceKept", [](RulerSettings& s) { s.Left = -5000; }, [](RulerSettings& s) { s.Left = -5000; }},
};

class RepairLoaded : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairLoaded, RepairsOnlyWhatCannotBeShown)
{
    RulerSettings loaded = SampleSettings();
    GetParam().damage(loaded);
    RulerSettings expected = SampleSettings();
    GetParam().expect(expected);
    EXPECT_EQ(RepairLoadedSettings(loaded, Defaults()), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RepairLoaded, ::testing::ValuesIn(kRepairCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The file ---

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quillane-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path Dat() const { return folder_ / "dat"; }

    void WriteBytes(const fs::path& path, const Bytes& bytes) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }

    static Bytes ReadBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static Bytes Counting(std::size_t size)
    {
        Bytes bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i + 1);
        return bytes;
    }

    fs::path folder_;
};

TEST_F(SettingsFile, MissingFileReadsAsNothing) { EXPECT_FALSE(ReadSettingsFile(Dat()).has_value()); }

TEST_F(SettingsFile, FolderInPlaceOfTheFileReadsAsNothing)
{
    fs::create_directory(Dat());
    EXPECT_FALSE(ReadSettingsFile(Dat()).has_value());
}

class SettingsFileSize : public SettingsFile, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SettingsFileSize, ShortFileIsRefusedWhole)
{
    WriteBytes(Dat(), Counting(GetParam()));
    EXPECT_FALSE(ReadSettingsFile(Dat()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Sizes, SettingsFileSize, ::testing::Values(0u, 1u, 71u));

TEST_F(SettingsFile, RecordOfZerosIsRefusedButOneNonZeroByteIsNot)
{
    WriteBytes(Dat(), Bytes(72, 0));
    EXPECT_FALSE(ReadSettingsFile(Dat()).has_value());
    Bytes almost(72, 0);
    almost[20] = 255;
    WriteBytes(Dat(), almost);
    EXPECT_TRUE(ReadSettingsFile(Dat()).has_value());
}

TEST_F(SettingsFile, FullRecordIsReadAsIs)
{
    WriteBytes(Dat(), Counting(72));
    const auto record = ReadSettingsFile(Dat());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(Bytes(record->begin(), record->end()), Counting(72));
}

TEST_F(SettingsFile, LongerFileGivesItsFirst72Bytes)
{
    WriteBytes(Dat(), Counting(100));
    const auto record = ReadSettingsFile(Dat());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(Bytes(record->begin(), record->end()), Counting(72));
}

TEST_F(SettingsFile, WrittenFileIsExactlyTheRecordAndReadsBack)
{
    SettingsRecord record{};
    EncodeSettings(SampleSettings(), record);
    ASSERT_TRUE(WriteSettingsFile(Dat(), record));
    EXPECT_EQ(ReadBytes(Dat()), Bytes(record.begin(), record.end()));
    const auto read = ReadSettingsFile(Dat());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(DecodeSettings(*read), SampleSettings());
    EXPECT_EQ(Entries(), std::vector<std::string>{"dat"});
}

TEST_F(SettingsFile, WriteReplacesALongerOldFileWholeAndKeepsItsAccess)
{
    WriteBytes(Dat(), Counting(500));
    ASSERT_EQ(::chmod(Dat().c_str(), 0640), 0);
    const SettingsRecord record = FilledRecord(7);
    ASSERT_TRUE(WriteSettingsFile(Dat(), record));
    EXPECT_EQ(ReadBytes(Dat()), Bytes(72, 7));
    EXPECT_EQ(fs::status(Dat()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), std::vector<std::string>{"dat"});
}

TEST_F(SettingsFile, WriteIntoMissingFolderFailsAndCreatesNothing)
{
    EXPECT_FALSE(WriteSettingsFile(folder_ / "absent" / "dat", FilledRecord(7)));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SettingsFile, FolderInTheTargetsPlaceIsLeftAloneWithoutTemporaryFile)
{
    fs::create_directory(Dat());
    WriteBytes(Dat() / "inside", Counting(10));
    EXPECT_FALSE(WriteSettingsFile(Dat(), FilledRecord(7)));
    EXPECT_TRUE(fs::is_directory(Dat()));
    EXPECT_EQ(ReadBytes(Dat() / "inside"), Counting(10));
    EXPECT_EQ(Entries(), std::vector<std::string>{"dat"});
}

// A write that fails part-way (here: a file-size limit, which binds root too) must leave the
// previous file as it was.
TEST_F(SettingsFile, FailedWriteLeavesTheOldFileWholeWithoutTemporaryFile)
{
    WriteBytes(Dat(), Counting(72));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = WriteSettingsFile(Dat(), FilledRecord(7));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(Dat()), Counting(72));
    EXPECT_EQ(Entries(), std::vector<std::string>{"dat"});
}

} // namespace
} // namespace quillane
