#pragma once

#include "platform/platform_services.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace quillane {

// The program draws through XWayland in a Wayland session: X clients there cannot read the
// screen (the root window holds no picture of it), nor learn the pointer outside their windows.
// The session is known from what X clients inherit (WAYLAND_DISPLAY, XDG_SESSION_TYPE) or from
// the names XWayland gives its outputs (XWAYLAND0, ...).
bool LooksLikeWaylandSession(const QByteArray& waylandDisplay, const QByteArray& sessionType,
                             const QStringList& outputNames);

// The same, from this process's environment and the monitors the window system reports.
bool IsWaylandSession(const std::vector<Monitor>& monitors);

} // namespace quillane
