#pragma once

#include <QByteArray>
#include <QWindow>

#include <optional>
#include <string>

namespace quillane {

// The name the X window manager gives itself (_NET_WM_NAME of its _NET_SUPPORTING_WM_CHECK
// window, "wlroots wm" inside sway, "GNOME Shell", "KWin"); nullopt without one or without X.
std::optional<std::string> X11WindowManagerName();

// Names the launch that started the program (a startup id) on a window not yet mapped, so that
// the desktop lets it take the keyboard; nothing without X or without an id.
void SetStartupId(QWindow* window, const QByteArray& id);

// Asks a window manager that tiles X windows to float this one instead: tiling managers float
// utility windows by convention. Only there (TilesWindows): GNOME and KDE neither focus nor
// raise a utility window when it maps. The types Qt set stay listed, the first ones before it,
// so a desktop that reads one of those first still does. Call before the window is mapped;
// nothing without X.
void AskToFloat(QWindow* window);

} // namespace quillane
