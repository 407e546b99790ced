#include "wayland_session.h"

#include <QtGlobal>

namespace quillane {

bool LooksLikeWaylandSession(const QByteArray& waylandDisplay, const QByteArray& sessionType,
                             const QStringList& outputNames)
{
    if (!waylandDisplay.trimmed().isEmpty()) return true;
    if (sessionType.trimmed().toLower() == "wayland") return true;
    for (const QString& name : outputNames)
        if (name.startsWith(QLatin1String("XWAYLAND"))) return true;
    return false;
}

bool IsWaylandSession(const std::vector<Monitor>& monitors)
{
    QStringList names;
    for (const Monitor& monitor : monitors) names << monitor.name;
    return LooksLikeWaylandSession(qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"), names);
}

} // namespace quillane
