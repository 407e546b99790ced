// Where the settings live: beside the program only when it has a folder of its own.
#include "core/settings_place.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

// One row of the table. The name becomes the test's name, installed and writable are the two
// inputs, and beside is the expected answer.
struct PlaceCase {
    const char* name;
    bool installed;
    bool writable;
    bool beside;
};

class SettingsPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlaceTest, BesideTheProgramOnlyInAFolderOfItsOwn)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(KeepsSettingsBesideProgram(c.installed, c.writable), c.beside);
}

// The rows show settings beside the program only when it is not installed and its folder is
// writable. Once installed, the answer is false whether the folder is writable or not.
INSTANTIATE_TEST_SUITE_P(Table, SettingsPlaceTest,
                         ::testing::Values(PlaceCase{"BuildTree", false, true, true},
                                           PlaceCase{"PortableFolder", false, true, true},
                                           PlaceCase{"ReadOnlyPortableFolder", false, false, false},
                                           PlaceCase{"InstalledRunByRoot", true, true, false},
                                           PlaceCase{"InstalledRunByUser", true, false, false}),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
