#pragma once

#include <optional>
#include <string_view>

namespace quillane {

// Whether the window manager tiles new windows, so that the ruler must ask it to float instead
// (tiling window managers float utility windows by convention). Elsewhere the utility type
// costs the keyboard: GNOME and KDE neither focus nor raise a utility window when it maps.
// `windowManagerName` is the _NET_WM_NAME of the manager's check window, nullopt when none
// answers; only without a name is XDG_CURRENT_DESKTOP (`currentDesktop`, colon-separated) a hint.
bool TilesWindows(std::optional<std::string_view> windowManagerName, std::string_view currentDesktop);

} // namespace quillane
