// Where a saved picture goes and what it is called.
#include "core/pictures_folder.h"

#include <gtest/gtest.h>

#include <set>

namespace quillane {
namespace {

// One row for PicturesFolderInUserDirs: a name for the test, the file's text, and the folder it
// must yield.
struct UserDirsCase {
    const char* name;
    std::string text;
    const char* folder; // nullptr: the file names none
};

class UserDirsTest : public ::testing::TestWithParam<UserDirsCase> {};

TEST_P(UserDirsTest, ReadsThePicturesLineAsTheToolWritesIt)
{
    const UserDirsCase& c = GetParam();
    // "/home/ann" is the home that "$HOME" expands to in every row.
    const std::optional<std::string> folder = PicturesFolderInUserDirs(c.text, "/home/ann");
    if (c.folder) {
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(*folder, c.folder);
    } else {
        // The streamed *folder is evaluated only when the expectation fails, that is when folder
        // holds a value, so it never dereferences an empty optional.
        EXPECT_FALSE(folder.has_value()) << *folder;
    }
}

const std::string kWritten = "# This file is written by xdg-user-dirs-update\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                             "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n"
                             "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";

// The rows pin the reading rules. A line is XDG_PICTURES_DIR="value", with blanks allowed around
// the name and "=", and only \" as an escape. The value must be absolute or start with $HOME
// followed by "/" or the closing quote; nothing else is expanded. The last acceptable line wins,
// while a bad later line leaves an earlier good one in force. Empty, unquoted, unclosed,
// NUL-bearing, binary and 5000-byte values name no folder.
INSTANTIATE_TEST_SUITE_P(
    Table, UserDirsTest,
    ::testing::Values(
        UserDirsCase{"AsWritten", kWritten, "/home/ann/Pictures"},
        UserDirsCase{"Absolute", "XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
        UserDirsCase{"HomeAlone", "XDG_PICTURES_DIR=\"$HOME\"", "/home/ann"},
        UserDirsCase{"NoFinalLineEnd", "XDG_PICTURES_DIR=\"$HOME/Bilder\"", "/home/ann/Bilder"},
        UserDirsCase{"NonAscii", "XDG_PICTURES_DIR=\"$HOME/Im\xc3\xa1genes\"\n", "/home/ann/Im\xc3\xa1genes"},
        UserDirsCase{"Spaces", "  XDG_PICTURES_DIR = \"$HOME/My Pictures\"\n", "/home/ann/My Pictures"},
        UserDirsCase{"EscapedQuote", "XDG_PICTURES_DIR=\"$HOME/a\\\"b\"\n", "/home/ann/a\"b"},
        UserDirsCase{"LastWins", "XDG_PICTURES_DIR=\"/one\"\nXDG_PICTURES_DIR=\"/two\"\n", "/two"},
        UserDirsCase{"BadLastKeepsEarlier", "XDG_PICTURES_DIR=\"/one\"\nXDG_PICTURES_DIR=\"two\"\n", "/one"},
        UserDirsCase{"CommentedOut", "# XDG_PICTURES_DIR=\"/srv/pics\"\n", nullptr},
        UserDirsCase{"Relative", "XDG_PICTURES_DIR=\"Pictures\"\n", nullptr},
        UserDirsCase{"Empty", "XDG_PICTURES_DIR=\"\"\n", nullptr},
        UserDirsCase{"Unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", nullptr},
        UserDirsCase{"Unclosed", "XDG_PICTURES_DIR=\"$HOME/Pictures\n", nullptr},
        UserDirsCase{"OtherVariable", "XDG_PICTURES_DIR=\"$HOMEX/p\"\nXDG_PICTURES_DIRS=\"/x\"\n", nullptr},
        UserDirsCase{"NoShellExpansion", "XDG_PICTURES_DIR=\"$(rm -rf ~)/p\"\n", nullptr},
        UserDirsCase{"OnlyOtherFolders", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", nullptr},
        UserDirsCase{"EmptyFile", "", nullptr},
        UserDirsCase{"NulInValue", std::string("XDG_PICTURES_DIR=\"/a\0b\"\n", 24), nullptr},
        UserDirsCase{"Binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe", 12), nullptr},
        UserDirsCase{"OverLong", std::string("XDG_PICTURES_DIR=\"/").append(5000, 'p').append("\"\n"), nullptr}),
    [](const ::testing::TestParamInfo<UserDirsCase>& info) { return std::string(info.param.name); });

// "$HOME" expands only to an absolute home, so an empty or relative home makes an otherwise good
// line name nothing.
TEST(UserDirs, HomeThatIsNoFolderNameExpandsToNothing)
{
    EXPECT_FALSE(PicturesFolderInUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"", "").has_value());
    EXPECT_FALSE(PicturesFolderInUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"", "relative").has_value());
}

// The configuration folder is used only when it is absolute; absent, empty or relative, it gives
// way to home + "/.config", and with no home either there is no file.
TEST(UserDirs, FileUnderTheConfigurationFolder)
{
    EXPECT_EQ(UserDirsFile(std::nullopt, "/home/ann"), "/home/ann/.config/user-dirs.dirs");
    EXPECT_EQ(UserDirsFile("/etc/ann", "/home/ann"), "/etc/ann/user-dirs.dirs");
    EXPECT_EQ(UserDirsFile("", "/home/ann"), "/home/ann/.config/user-dirs.dirs");
    EXPECT_EQ(UserDirsFile("conf", "/home/ann"), "/home/ann/.config/user-dirs.dirs");
    EXPECT_FALSE(UserDirsFile(std::nullopt, "").has_value());
}

// One choice row: the environment's value, the user-dirs file's text (nullopt when there is no
// file), the home, and the folder that must be chosen.
struct ChoiceCase {
    const char* name;
    std::optional<std::string> environment;
    std::optional<std::string> userDirs;
    std::string home;
    const char* chosen;
};

class ChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceTest, PicturesFolderElseHome)
{
    const ChoiceCase& c = GetParam();
    // The folders that exist on this pretend machine; any other name is missing or a file.
    const std::set<std::string> folders = {"/home/ann", "/home/ann/Pictures", "/srv/pics", "/home/ann/Im\xc3\xa1genes",
                                           "/srv/link-to-folder"};
    // ChoosePicturesFolder asks isFolder, not the file system, so membership in the set alone
    // decides whether a path exists as a folder.
    const auto isFolder = [&](const std::string& path) { return folders.count(path) > 0; };
    EXPECT_EQ(ChoosePicturesFolder({c.environment, c.userDirs, c.home}, isFolder), c.chosen);
}

const std::string kFileSaysPictures = "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";

// The order is the environment, then the file's folder, then home. An empty, relative or over-long
// environment value falls through to the file, but an absolute one that is no folder goes straight
// to home. Home is returned even when missing, and a relative or empty home gives "".
INSTANTIATE_TEST_SUITE_P(
    Table, ChoiceTest,
    ::testing::Values(
        ChoiceCase{"Environment", "/srv/pics", kFileSaysPictures, "/home/ann", "/srv/pics"},
        ChoiceCase{"EnvironmentNonAscii", "/home/ann/Im\xc3\xa1genes", std::nullopt, "/home/ann",
                   "/home/ann/Im\xc3\xa1genes"},
        ChoiceCase{"EnvironmentLinkToFolder", "/srv/link-to-folder", std::nullopt, "/home/ann", "/srv/link-to-folder"},
        ChoiceCase{"File", std::nullopt, kFileSaysPictures, "/home/ann", "/home/ann/Pictures"},
        ChoiceCase{"EmptyEnvironmentLeavesItToTheFile", "", kFileSaysPictures, "/home/ann", "/home/ann/Pictures"},
        ChoiceCase{"RelativeEnvironmentLeavesItToTheFile", "Pictures", kFileSaysPictures, "/home/ann",
                   "/home/ann/Pictures"},
        ChoiceCase{"OverLongEnvironmentLeavesItToTheFile", std::string("/").append(100000, 'x'), kFileSaysPictures,
                   "/home/ann", "/home/ann/Pictures"},
        ChoiceCase{"EnvironmentMissingFolder", "/srv/gone", kFileSaysPictures, "/home/ann", "/home/ann"},
        ChoiceCase{"EnvironmentAFile", "/home/ann/notes.txt", std::nullopt, "/home/ann", "/home/ann"},
        ChoiceCase{"FileMissingFolder", std::nullopt, "XDG_PICTURES_DIR=\"$HOME/Gone\"", "/home/ann", "/home/ann"},
        ChoiceCase{"NoFile", std::nullopt, std::nullopt, "/home/ann", "/home/ann"},
        ChoiceCase{"FileNamesNone", std::nullopt, "garbage\n\x01\x02", "/home/ann", "/home/ann"},
        ChoiceCase{"HomeMissingStillNamed", "/srv/gone", std::nullopt, "/home/bob", "/home/bob"},
        ChoiceCase{"HomeRelative", std::nullopt, std::nullopt, "home/ann", ""},
        ChoiceCase{"NoHome", std::nullopt, std::nullopt, "", ""}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(PictureFileName, DateAndTimeWithoutColonsThenANumber)
{
    // std::tm counts months from 0 and years from 1900, so tm_mon 11 prints as month 12. A number
    // of 1 adds no suffix, while 2 and up add " (n)" before ".png".
    std::tm t {};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 17;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(PictureFileName(t, 1), "Quillane 2026-12-17 07-05-03.png");
    EXPECT_EQ(PictureFileName(t, 2), "Quillane 2026-12-17 07-05-03 (2).png");
    EXPECT_EQ(PictureFileName(t, 13), "Quillane 2026-12-17 07-05-03 (13).png");
}

} // namespace
} // namespace quillane
