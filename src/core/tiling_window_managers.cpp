/*
 * Decides whether windows are tiled by matching names, lowered, against two fixed lists: the
 * window manager's own name if it gave one, otherwise each colon-separated entry of the desktop
 * name.
 */
#include "tiling_window_managers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quillane {

namespace {

// "wlroots wm" is the X window manager inside sway and other wlroots compositors.
constexpr std::array kTilingManagers{std::string_view("wlroots wm"), std::string_view("i3"),
                                     std::string_view("bspwm"),      std::string_view("herbstluftwm"),
                                     std::string_view("awesome"),    std::string_view("qtile"),
                                     std::string_view("spectrwm")};
constexpr std::array kTilingDesktops{std::string_view("sway"), std::string_view("i3"), std::string_view("hyprland"),
                                     std::string_view("river")};

// Goes through unsigned char because std::tolower on a negative char value is undefined.
std::string lowered(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

} // namespace

bool TilesWindows(std::optional<std::string_view> windowManagerName, std::string_view currentDesktop)
{
    // A non-empty manager name decides alone; the desktop hint is not consulted even when that
    // name is on neither list.
    if (windowManagerName && !windowManagerName->empty())
        return std::find(kTilingManagers.begin(), kTilingManagers.end(), lowered(*windowManagerName)) != kTilingManagers.end();
    while (!currentDesktop.empty()) {
        // For "foo:SWAY" the loop lowers "foo", misses, drops "foo:" and then matches "sway"; an
        // empty entry from "::" matches nothing.
        const std::size_t colon = currentDesktop.find(':');
        const std::string name = lowered(currentDesktop.substr(0, colon));
        if (std::find(kTilingDesktops.begin(), kTilingDesktops.end(), name) != kTilingDesktops.end()) return true;
        if (colon == std::string_view::npos) break;
        currentDesktop.remove_prefix(colon + 1);
    }
    return false;
}

} // namespace quillane
