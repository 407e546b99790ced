/*
 * Decides whether the program draws through XWayland, letting the X server's own signs outrank the
 * environment. IsWaylandSession gathers the XWAYLAND extension answer and the monitor names, then
 * LooksLikeWaylandSession weighs them, turning to WAYLAND_DISPLAY and XDG_SESSION_TYPE only when
 * there is no X connection to ask.
 */
#include "wayland_session.h"

#include "platform/x11_connection.h"

#include <QtGlobal>

namespace quillane {

bool LooksLikeWaylandSession(const std::optional<XServerSigns>& server, const QByteArray& waylandDisplay,
                             const QByteArray& sessionType)
{
    if (server) {
        if (server->xwaylandExtension) return true;
        for (const QString& name : server->outputNames)
            if (name.startsWith(QLatin1String("XWAYLAND"))) return true;
        // With a server to ask, its signs alone decide, even when the environment says Wayland.
        return false;
    }
    if (!waylandDisplay.trimmed().isEmpty()) return true;
    // Trimmed and lowered first, so " Wayland\n" still counts.
    return sessionType.trimmed().toLower() == "wayland";
}

bool IsWaylandSession(const std::vector<Monitor>& monitors)
{
    std::optional<XServerSigns> server;
    if (xcb_connection_t* connection = X11Connection()) {
        // Asked once: the server the program draws on does not change.
        static const bool xwayland = X11HasExtension(connection, "XWAYLAND");
        server = XServerSigns{xwayland, {}};
        for (const Monitor& monitor : monitors) server->outputNames << monitor.name;
    }
    return LooksLikeWaylandSession(server, qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"));
}

} // namespace quillane
