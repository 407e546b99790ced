// Which window managers get the floating request: only tiling ones, since elsewhere it costs
// the ruler the keyboard at start.
#include "core/tiling_window_managers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillane {
namespace {

// One row of the table. manager is the window manager's own name, or nullopt when none was found.
// desktop is the environment's hint, which may be a colon-separated list. tiles is the expected
// answer.
struct ManagerCase {
    const char* name;
    std::optional<std::string> manager;
    const char* desktop;
    bool tiles;
};

class TilesWindowsTest : public ::testing::TestWithParam<ManagerCase> {};

TEST_P(TilesWindowsTest, OnlyTilingManagersGetTheFloatingRequest)
{
    const ManagerCase& c = GetParam();
    // Turns the owned optional string into the optional string_view that TilesWindows takes. The
    // view points into the test parameter, which outlives the call.
    const std::optional<std::string_view> manager = c.manager ? std::optional<std::string_view>(*c.manager) : std::nullopt;
    EXPECT_EQ(TilesWindows(manager, c.desktop), c.tiles);
}

// A recognised manager name decides on its own, whatever the hint says. With no manager, or an
// empty name, the hint list is searched entry by entry, and a long list is still searched up to
// its last entry. A name with a NUL or trailing non-ASCII bytes is not taken for the tiling name
// it starts with, and a hint of only colons matches nothing. The last lambda names each test after
// its name field.
INSTANTIATE_TEST_SUITE_P(
    Table, TilesWindowsTest,
    ::testing::Values(ManagerCase{"Sway", "wlroots wm", "sway", true},
                      ManagerCase{"SwayUnderAnotherDesktopName", "wlroots wm", "", true},
                      ManagerCase{"I3", "i3", "i3", true}, ManagerCase{"Bspwm", "bspwm", "", true},
                      ManagerCase{"GnomeShell", "GNOME Shell", "GNOME", false},
                      ManagerCase{"KWin", "KWin", "KDE", false}, ManagerCase{"Openbox", "Openbox", "", false},
                      // The manager's own name wins over what the environment says.
                      ManagerCase{"GnomeShellInsideSwayTerminal", "GNOME Shell", "sway", false},
                      ManagerCase{"OpenboxUnderSwayHint", "Openbox", "sway", false},
                      ManagerCase{"NoManagerSwayHint", std::nullopt, "sway", true},
                      ManagerCase{"NoManagerListedDesktops", std::nullopt, "GNOME:river", true},
                      ManagerCase{"NoManagerHyprlandCapitalised", std::nullopt, "Hyprland", true},
                      ManagerCase{"NoManagerGnome", std::nullopt, "GNOME", false},
                      ManagerCase{"NoManagerNoHint", std::nullopt, "", false},
                      ManagerCase{"NamelessManagerSwayHint", "", "sway", true},
                      ManagerCase{"NameWithNul", std::string("i3\0x", 4), "", false},
                      ManagerCase{"NonAsciiName", "wlroots wm\xc3\xa9", "", false},
                      ManagerCase{"OnlyColons", std::nullopt, ":::", false},
                      ManagerCase{"OverLongHint", std::nullopt, "x:x:x:x:x:x:x:x:x:x:x:x:x:x:x:x:x:x:x:sway", true}),
    [](const ::testing::TestParamInfo<ManagerCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quillane
