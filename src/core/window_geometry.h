#pragma once

#include "rect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quillane {

// A top-level window as the window system described it at one moment, in root coordinates.
struct TopLevelWindow {
    // The root's child, its border included: the window manager's frame where there is one.
    Rect outer;
    // The application's own window inside it (the same window where nothing wraps it).
    Rect client;
    // True where the client is the root's child itself: no frame window around it.
    bool clientIsTopLevel = false;
    // _NET_FRAME_EXTENTS of the client, as stored (left, right, top, bottom), when it was there.
    std::optional<std::uint32_t> extents[4];
};

// What the window tool measures of one window: the frame as the screen shows it, and the client
// area within it.
struct WindowOutline {
    Rect frame;
    Rect client;
    friend bool operator==(const WindowOutline&, const WindowOutline&) = default;
};

// Decorations wider than this are no decorations: such extents are taken as absent.
inline constexpr std::uint32_t kLargestFrameExtent = 2048;

// The frame is the client grown by its frame extents; where the extents are absent or out of
// range it is the top-level window. A frame never reaches past the top-level window that holds
// it, and the client never past the frame.
WindowOutline OutlineOf(const TopLevelWindow& window);

// The outlines of windows given bottom to top, those without area left out.
std::vector<WindowOutline> OutlinesOf(const std::vector<TopLevelWindow>& bottomToTop);

// The topmost outline whose frame holds the point; outlines are given bottom to top.
std::optional<std::size_t> TopmostWindowAt(const std::vector<WindowOutline>& bottomToTop, int x, int y);

} // namespace quillane
