/*
 * Tests the version helpers that weigh a published version against the program's own.
 * ParseDottedVersion reads up to four dot-separated numbers, and the results order number by
 * number. VersionLine takes the first line of a file's head. IsReplaceableVersionFile and
 * ReadVersionFileHead accept only a plain writable file. JudgeLeftVersionFile decides what to do
 * with a file left from an earlier check by its type, age and owner, and ClearLeftVersionFile
 * applies that decision on disk. The disk tests each get a fresh temporary folder from SetUp,
 * which TearDown removes with all it holds.
 */
#include "core/version_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {
namespace {

namespace fs = std::filesystem;

// Records a failure that names the text when parsing fails, then returns a default DottedVersion
// so the comparison can still run.
DottedVersion V(std::string_view text)
{
    const auto parsed = ParseDottedVersion(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(DottedVersion{});
}

struct Ordering {
    const char* name;
    const char* published;
    const char* mine;
    int expected;  // -1 older than mine, 0 the same, 1 newer
};

class VersionOrder : public ::testing::TestWithParam<Ordering> {};

TEST_P(VersionOrder, ComparesNumberByNumber)
{
    const auto& row = GetParam();
    const auto order = V(row.published) <=> V(row.mine);
    // Folds the three-way comparison result into -1, 0 or 1 so the table can hold plain ints.
    const int seen = order < 0 ? -1 : order > 0 ? 1 : 0;
    EXPECT_EQ(seen, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, VersionOrder,
    ::testing::Values(Ordering{"Same", "2.2.0.0", "2.2.0.0", 0},
                      Ordering{"TenAfterNine", "2.10.0.0", "2.9.0.0", 1},
                      Ordering{"NineBeforeTen", "2.9.0.0", "2.10.0.0", -1},
                      Ordering{"LastNumber", "2.2.0.1", "2.2.0.0", 1},
                      Ordering{"Older", "2.1.9.9", "2.2.0.0", -1},
                      Ordering{"MissingNumbersAreZero", "2.2", "2.2.0.0", 0},
                      Ordering{"LeadingZeros", "02.02.00.00", "2.2.0.0", 0},
                      Ordering{"MajorOutweighsTheRest", "3", "2.99.99.99", 1},
                      Ordering{"HugeNumber", "999999999999999999", "2.2.0.0", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DottedVersion, RefusesWhatIsNoVersion)
{
    // Refused inputs include an empty text, misplaced or doubled dots, a fifth number and any
    // leading or trailing space. Also refused are a sign, a letter, another separator, a 19-digit
    // number, markup and non-ASCII bytes.
    for (const char* text : {"", ".", "2.", ".2", "2..2", "2.2.0.0.0", "v2.2", "2.2.0.0 ", " 2.2", "+2", "-1.0",
                             "2,2", "2.2a", "1234567890123456789", "<html>", "\xc2\xb2.2"})
        EXPECT_FALSE(ParseDottedVersion(text)) << '"' << text << '"';
    // The explicit length keeps the embedded NUL inside the view. Built from a plain char pointer,
    // the view would stop at the NUL and test "2.2" instead.
    EXPECT_FALSE(ParseDottedVersion(std::string_view("2.2\0.0", 6)));
}

// head is the raw start of a version file. line is the expected first line, or nullopt when no
// usable line is there.
struct FirstLine {
    const char* name;
    std::string head;
    std::optional<std::string> line;
};

class VersionFileLine : public ::testing::TestWithParam<FirstLine> {};

TEST_P(VersionFileLine, IsTheFirstLineWithoutItsEnd)
{
    EXPECT_EQ(VersionLine(GetParam().head), GetParam().line);
}

// A line may end in \n, \r\n or a lone \r. Fourteen characters are kept, but fifteen are refused
// whether or not a line end follows. An empty first line, an HTML page, a leading byte-order mark
// or a NUL byte yields no line.
INSTANTIATE_TEST_SUITE_P(
    Heads, VersionFileLine,
    ::testing::Values(FirstLine{"Bare", "2.2.0.0", "2.2.0.0"},
                      FirstLine{"LineFeed", "2.2.0.0\n", "2.2.0.0"},
                      FirstLine{"CarriageReturnLineFeed", "2.2.0.0\r\n", "2.2.0.0"},
                      FirstLine{"LoneCarriageReturn", "2.2.0.0\r", "2.2.0.0"},
                      FirstLine{"FurtherLinesIgnored", "2.10.0.0\nrelease notes\n", "2.10.0.0"},
                      FirstLine{"FourteenCharacters", "1000.1000.10.1", "1000.1000.10.1"},
                      FirstLine{"FifteenCharacters", "1000.1000.100.1\n", std::nullopt},
                      FirstLine{"FifteenCharactersWithoutLineEnd", "1000.1000.100.1", std::nullopt},
                      FirstLine{"Empty", "", std::nullopt},
                      FirstLine{"EmptyFirstLine", "\n2.2.0.0", std::nullopt},
                      FirstLine{"HtmlPage", "<!DOCTYPE html>\n<html><body>2.3.0.0</body></html>", std::nullopt},
                      FirstLine{"ByteOrderMark", "\xef\xbb\xbf" "2.2.0.0", std::nullopt},
                      FirstLine{"NulByte", std::string("2.2\0.0", 6), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

class VersionFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the XXXXXX in place, so the buffer then names the created folder.
        // ASSERT ends SetUp if creation fails.
        char pattern[] = "/tmp/quillane-version-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        file_ = dir_ / "ver.txt";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Binary mode writes the content byte for byte; the temporary stream is flushed and closed at
    // the end of the statement.
    void Write(const std::string& content)
    {
        std::ofstream(file_, std::ios::binary) << content;
    }

    fs::path dir_;
    fs::path file_;
};

TEST_F(VersionFileOnDisk, ReadsOnlyTheHeadOfAPlainFile)
{
    // A version line followed by 1 MiB of filler. The head read stops at kVersionFileHeadMax
    // bytes, and the first line is still found within it.
    Write("2.3.0.0\n" + std::string(1 << 20, 'x'));
    EXPECT_TRUE(IsReplaceableVersionFile(file_));
    const auto head = ReadVersionFileHead(file_);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->size(), kVersionFileHeadMax);
    EXPECT_EQ(VersionLine(*head), "2.3.0.0");
}

TEST_F(VersionFileOnDisk, AnEmptyFileIsReadButHoldsNoVersion)
{
    // An empty file reads successfully as an empty head, unlike a missing file. VersionLine then
    // finds no version in it.
    Write("");
    const auto head = ReadVersionFileHead(file_);
    ASSERT_TRUE(head);
    EXPECT_EQ(*head, "");
    EXPECT_FALSE(VersionLine(*head));
}

TEST_F(VersionFileOnDisk, LeavesAloneWhatIsNotAPlainWritableFile)
{
    // The same path holds one kind of file after another: missing, read-only, FIFO, folder,
    // symlink. Each is removed before the next, and both checks must refuse every one.
    EXPECT_FALSE(IsReplaceableVersionFile(file_));
    EXPECT_FALSE(ReadVersionFileHead(file_)) << "missing";

    Write("2.2.0.0");
    fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(IsReplaceableVersionFile(file_)) << "read-only";
    EXPECT_FALSE(ReadVersionFileHead(file_)) << "read-only";
    fs::remove(file_);

    // Mode 0600 lets the owner read and write it, so only the file type is left to refuse it.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    EXPECT_FALSE(IsReplaceableVersionFile(file_)) << "FIFO";
    EXPECT_FALSE(ReadVersionFileHead(file_)) << "FIFO";
    fs::remove(file_);

    fs::create_directory(file_);
    EXPECT_FALSE(IsReplaceableVersionFile(file_)) << "folder";
    EXPECT_FALSE(ReadVersionFileHead(file_)) << "folder";
    fs::remove(file_);

    // The link's target is an ordinary file, so the refusal rests on the path being a link.
    std::ofstream(dir_ / "elsewhere") << "2.9.0.0";
    fs::create_symlink(dir_ / "elsewhere", file_);
    EXPECT_FALSE(IsReplaceableVersionFile(file_)) << "link";
    EXPECT_FALSE(ReadVersionFileHead(file_)) << "link";
}

// What a check makes of a version file found before its own download, by kind, age and owner.
struct LeftFileCase {
    // type holds S_IF file-type bits. age is seconds before now, and a negative age lies in the
    // future. ours says whether the owner uid equals the checking user.
    const char* name;
    mode_t type;
    std::int64_t age;
    bool ours;
    LeftVersionFile expected;
};

TEST(LeftVersionFile, OnlyAFreshPlainFileIsKept)
{
    // A fixed time and uid keep the verdicts independent of the clock and of who runs the test.
    constexpr std::int64_t now = 1'800'000'000;
    constexpr unsigned me = 1000;
    // A plain file under 3600 seconds old is kept whoever owns it, and so is one dated two hours
    // ahead. At exactly 3600 seconds our own file is removed, while another user's day-old file is
    // ignored. Our link, FIFO and socket are removed, another user's link is ignored, and our
    // folder is ignored.
    const LeftFileCase cases[] = {
        {"fresh file", S_IFREG, 5, true, LeftVersionFile::Keep},
        {"fresh file of another", S_IFREG, 5, false, LeftVersionFile::Keep},
        {"59 minutes old", S_IFREG, 3599, true, LeftVersionFile::Keep},
        {"an hour old", S_IFREG, 3600, true, LeftVersionFile::Remove},
        {"a day old, another's", S_IFREG, 86400, false, LeftVersionFile::Ignore},
        {"from the future", S_IFREG, -7200, true, LeftVersionFile::Keep},
        {"link", S_IFLNK, 5, true, LeftVersionFile::Remove},
        {"another's link", S_IFLNK, 5, false, LeftVersionFile::Ignore},
        {"FIFO", S_IFIFO, 5, true, LeftVersionFile::Remove},
        {"socket", S_IFSOCK, 5, true, LeftVersionFile::Remove},
        {"folder", S_IFDIR, 5, true, LeftVersionFile::Ignore},
    };
    for (const LeftFileCase& c : cases) {
        struct stat info {};
        // The type bits are ORed with 0644 permissions. The mtime is now minus age, and another
        // user's uid is one more than me.
        info.st_mode = c.type | 0644;
        info.st_mtime = static_cast<time_t>(now - c.age);
        info.st_uid = c.ours ? me : me + 1;
        EXPECT_EQ(JudgeLeftVersionFile(info, now, me), c.expected) << c.name;
    }
}

TEST_F(VersionFileOnDisk, ClearingRemovesOnlyWhatIsJudgedSo)
{
    // Uses the real clock, because Write stamps the file with the current time and the verdict
    // depends on age.
    const std::int64_t now = static_cast<std::int64_t>(::time(nullptr));
    // Nothing exists at the path yet, so the result is None rather than any verdict.
    EXPECT_EQ(ClearLeftVersionFile(file_, now), LeftVersionFile::None);
    Write("2.2.0.0");
    EXPECT_EQ(ClearLeftVersionFile(file_, now), LeftVersionFile::Keep);
    EXPECT_TRUE(fs::exists(file_));
    // Judged two hours after the write, the same file is an hour or more old and is deleted.
    EXPECT_EQ(ClearLeftVersionFile(file_, now + 2 * 3600), LeftVersionFile::Remove);
    EXPECT_FALSE(fs::exists(file_));

    // A link goes, and what it pointed at stays.
    std::ofstream(dir_ / "elsewhere") << "2.9.0.0";
    fs::create_symlink(dir_ / "elsewhere", file_);
    // Removing the link deletes the link itself, not its target.
    EXPECT_EQ(ClearLeftVersionFile(file_, now), LeftVersionFile::Remove);
    EXPECT_FALSE(fs::is_symlink(file_));
    EXPECT_TRUE(fs::exists(dir_ / "elsewhere"));

    // A folder at the path is judged Ignore and stays on disk.
    fs::create_directory(file_);
    EXPECT_EQ(ClearLeftVersionFile(file_, now), LeftVersionFile::Ignore);
    EXPECT_TRUE(fs::is_directory(file_));
}

} // namespace
} // namespace quillane
