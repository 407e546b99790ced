// The settings file on disk: reading, the atomic write, links, special files and access.
#include "core/defaults_table.h"
#include "core/settings_record.h"
#include "settings_samples.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillane {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;


class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer,
        // and after success it holds the created folder's path; each test gets its own empty
        // folder, so the Entries checks can prove that nothing was left behind.
        std::string pattern = (fs::temp_directory_path() / "quillane-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path Dat() const { return folder_ / "dat"; }

    // Truncates, so writing the same path again replaces the whole content; a failed ASSERT here
    // ends only this helper, not the calling test.
    void WriteBytes(const fs::path& path, const Bytes& bytes) const
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good());
    }

    // Reads the whole file byte for byte, so the tests can compare exact lengths and see any
    // leftover tail.
    static Bytes ReadBytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Lists only the fixture folder's top level; sorting makes the comparisons against expected
    // name lists independent of directory order.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Fills the buffer with 1, 2, 3, and so on, wrapping at 256. For example, Counting(3) is {1,
    // 2, 3}. Up to 255 bytes there is no zero byte, so the content is never the refused all-zero
    // record, and each position holds a distinct value, so a shifted or truncated read shows.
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

// Every size below one full record must give nothing at all, not a partly filled record.
TEST_P(SettingsFileSize, ShortFileIsRefusedWhole)
{
    WriteBytes(Dat(), Counting(GetParam()));
    EXPECT_FALSE(ReadSettingsFile(Dat()).has_value());
}

// The sizes are empty, a single byte, and one byte short of a 72-byte record.
INSTANTIATE_TEST_SUITE_P(Sizes, SettingsFileSize, ::testing::Values(0u, 1u, 71u));

TEST_F(SettingsFile, RecordOfZerosIsRefusedButOneNonZeroByteIsNot)
{
    // A full-length record of zeros is refused, while a single 255 at byte 20 (the opacity slot in
    // the record layout) is enough for the record to be accepted.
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
    // Only the first 72 bytes are taken; the 28 bytes behind them are ignored rather than making
    // the file invalid.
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
    // Only "dat" may remain, so any temporary file used by the write must be gone once it returns
    // true.
    EXPECT_EQ(Entries(), std::vector<std::string>{"dat"});
}

TEST_F(SettingsFile, WriteReplacesALongerOldFileWholeAndKeepsItsAccess)
{
    // A 500-byte file with mode 0640 is overwritten. Reading back exactly 72 bytes shows that no
    // tail of the old file survives, and the permission check shows that 0640 carries over to the
    // new file.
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
    // The parent folder does not exist, so the write must fail without creating that folder or
    // anything else.
    EXPECT_FALSE(WriteSettingsFile(folder_ / "absent" / "dat", FilledRecord(7)));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(SettingsFile, FolderInTheTargetsPlaceIsLeftAloneWithoutTemporaryFile)
{
    // A folder holding a file stands where the settings file should be. The write must fail, leave
    // the folder and its content untouched, and leave no temporary file beside it.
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
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which would kill the test process by default.
    // Ignoring it makes the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    // 10 bytes is less than the 72-byte record, so the write fails part-way. The existing 72-byte
    // file is not grown, so the limit does not affect it.
    tight.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    const bool written = WriteSettingsFile(Dat(), FilledRecord(7));
    // The limit and the handler are restored before any result is checked, so later file writes in
    // this process are not cut short.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(Dat()), Counting(72));
    EXPECT_EQ(Entries(), std::vector<std::string>{"dat"});
}

// --- Special files, links, access and debris ---

TEST_F(SettingsFile, FifoInPlaceOfTheFileIsNoSettingsFileAndNeverWaits)
{
    // A blocking open of a FIFO with no peer on the other end would hang the test instead of
    // failing it. The lstat check shows that the FIFO was not replaced by a regular file.
    ASSERT_EQ(::mkfifo(Dat().c_str(), 0600), 0);
    EXPECT_FALSE(ReadSettingsFile(Dat()).has_value());
    EXPECT_FALSE(WriteSettingsFile(Dat(), FilledRecord(7)));
    struct stat info {};
    ASSERT_EQ(::lstat(Dat().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Entries(), std::vector<std::string>{"dat"});
}

TEST_F(SettingsFile, LinkedFileIsUpdatedWhereItLivesAndTheLinkStays)
{
    fs::create_directory(folder_ / "real");
    WriteBytes(folder_ / "real" / "settings", Counting(72));
    // The relative link target is resolved from the link's own folder, so it points at
    // folder_/real/settings.
    fs::create_symlink("real/settings", Dat());

    ASSERT_TRUE(ReadSettingsFile(Dat()).has_value());
    ASSERT_TRUE(WriteSettingsFile(Dat(), FilledRecord(7)));
    EXPECT_TRUE(fs::is_symlink(Dat()));
    EXPECT_EQ(ReadBytes(folder_ / "real" / "settings"), Bytes(72, 7));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dat", "real"}));
    // The entry found in "real" is the settings file itself, with the updated bytes written where
    // the link points.
    EXPECT_EQ(fs::directory_iterator(folder_ / "real")->path().filename(), "settings");
}

TEST_F(SettingsFile, DanglingLinkGetsItsFileCreated)
{
    // The link target does not exist yet. The write creates that file through the link and keeps
    // "dat" as a link.
    fs::create_symlink("elsewhere", Dat());
    ASSERT_TRUE(WriteSettingsFile(Dat(), FilledRecord(7)));
    EXPECT_TRUE(fs::is_symlink(Dat()));
    EXPECT_EQ(ReadBytes(folder_ / "elsewhere"), Bytes(72, 7));
}

TEST_F(SettingsFile, LinkLoopIsLeftAlone)
{
    // The link points at itself, so resolving it loops. Both calls must fail, and the link must
    // stay in place.
    fs::create_symlink("dat", Dat());
    EXPECT_FALSE(ReadSettingsFile(Dat()).has_value());
    EXPECT_FALSE(WriteSettingsFile(Dat(), FilledRecord(7)));
    EXPECT_TRUE(fs::is_symlink(Dat()));
}

TEST_F(SettingsFile, StaleTemporariesOfKilledSavesAreRemovedOthersKept)
{
    // utimensat sets both the access and modification times back by age seconds, which makes a
    // file look old without waiting.
    const auto make = [this](const std::string& name, std::time_t age) {
        WriteBytes(folder_ / name, Counting(10));
        const std::time_t when = std::time(nullptr) - age;
        const timespec times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder_ / name).c_str(), times, 0), 0);
    };
    make("dat.tmp-AbC123", 3600);     // left by a killed save
    make("dat.tmp-xyz789", 0);        // another copy may be saving right now
    make("dat.tmp-notours", 3600);    // not our naming
    make("other.tmp-AbC123", 3600);   // another file's
    ASSERT_TRUE(WriteSettingsFile(Dat(), FilledRecord(7)));
    // Of the four files, only the hour-old "dat.tmp-AbC123" is removed. The fresh one of the same
    // shape, the one with a different suffix, and the one for another base name all stay.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"dat", "dat.tmp-notours", "dat.tmp-xyz789", "other.tmp-AbC123"}));
}

// Runs the body as an unprivileged user in a child process (root may write anything, so the
// access rules only show for an ordinary user); the child's exit status carries the result.
constexpr uid_t kNobody = 65534;

template <typename Body>
void AsOrdinaryUser(const fs::path& folder, Body body)
{
    // Without root the body simply runs in this process as the current user.
    if (::geteuid() != 0) {
        body();
        return;
    }
    // The folder is handed to uid 65534 so that the child can create and rename files in it after
    // dropping privileges.
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is dropped before the user because, once setuid succeeds, the process no
        // longer has the privilege to change its group. Exit code 3 marks a failed drop.
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) std::_Exit(3);
        body();
        // _Exit ends the child at once, so it neither continues the test run nor runs the
        // fixture's TearDown. The exit status tells the parent whether any check in the child
        // failed.
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // The parent sees only the exit status; the child's failure messages appear in the output
    // above.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks as an ordinary user failed (see above)";
}

class SettingsFileAccess : public SettingsFile, public ::testing::WithParamInterface<mode_t> {};

// A file the user may write but not read is kept as the monitors file is: whatever it holds was
// never read, so a save would lose it.
TEST_P(SettingsFileAccess, FileTheUserMayNotBothReadAndWriteIsLeftAsItIs)
{
    const fs::path dat = Dat();
    const mode_t mode = GetParam();
    AsOrdinaryUser(folder_, [&] {
        WriteBytes(dat, Counting(72));
        // The mode is set after the content is written, so that creating the file is never blocked
        // by its own mode.
        ASSERT_EQ(::chmod(dat.c_str(), mode), 0);
        EXPECT_FALSE(WriteSettingsFile(dat, FilledRecord(7)));
        struct stat info {};
        ASSERT_EQ(::stat(dat.c_str(), &info), 0);
        // A refused write must not change the file's mode.
        EXPECT_EQ(info.st_mode & 07777, mode);
        // The owner may always chmod, so 0600 lets ReadBytes check the content even in the
        // write-only and no-access cases.
        ASSERT_EQ(::chmod(dat.c_str(), 0600), 0);
        EXPECT_EQ(ReadBytes(dat), Counting(72));
        EXPECT_EQ(Entries(), std::vector<std::string>{"dat"});
    });
}

// The three modes cover read-only, no access, and write-only; the name generator turns each into a
// readable test name.
INSTANTIATE_TEST_SUITE_P(Modes, SettingsFileAccess, ::testing::Values(mode_t{0444}, mode_t{0000}, mode_t{0200}),
                         [](const auto& info) {
                             return info.param == 0 ? "NoAccess" : info.param == 0200 ? "WriteOnly" : "ReadOnly";
                         });

TEST_F(SettingsFile, AnotherUsersFileIsReplacedOnlyWhenWritableAndKeepsItsOwner)
{
    // The files must belong to root while the body runs as another user, and only root can set
    // that up.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    const fs::path locked = folder_ / "locked";
    const fs::path shared = folder_ / "shared";
    WriteBytes(locked, Counting(72));
    WriteBytes(shared, Counting(72));
    // Mode 0644 gives other users no write permission, while 0666 does.
    ASSERT_EQ(::chmod(locked.c_str(), 0644), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0666), 0);
    AsOrdinaryUser(folder_, [&] {
        EXPECT_FALSE(WriteSettingsFile(locked, FilledRecord(7)));
        EXPECT_EQ(ReadBytes(locked), Counting(72));
        EXPECT_TRUE(WriteSettingsFile(shared, FilledRecord(7)));
        EXPECT_EQ(ReadBytes(shared), Bytes(72, 7));
    });
    struct stat info {};
    ASSERT_EQ(::stat(shared.c_str(), &info), 0);
    // A file newly created by the child would belong to uid 65534, so owner 0 shows that the
    // existing file's ownership survives the save.
    EXPECT_EQ(info.st_uid, 0u);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"locked", "shared"}));
}

} // namespace
} // namespace quillane
