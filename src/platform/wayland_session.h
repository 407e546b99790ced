#pragma once

#include "platform/platform_services.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillane {

// What the X server the program draws on says of itself.
struct XServerSigns {
    // The extension XWayland announces.
    bool xwaylandExtension = false;
    // The names it gives its outputs (XWAYLAND0, ...).
    QStringList outputNames;
};

// The program draws through XWayland in a Wayland session: X clients there cannot read the
// screen (the root window holds no picture of it), nor learn the pointer outside their windows.
// The X server itself tells (`server`): a nested X server started from a Wayland terminal
// (Xephyr, Xvfb) inherits WAYLAND_DISPLAY and XDG_SESSION_TYPE but is readable. Those are hints
// only where there is no X server to ask.
bool LooksLikeWaylandSession(const std::optional<XServerSigns>& server, const QByteArray& waylandDisplay,
                             const QByteArray& sessionType);

// The same, from the X server the program runs on, the monitors it reports and this process's
// environment.
bool IsWaylandSession(const std::vector<Monitor>& monitors);

} // namespace quillane
