#pragma once
// What the tests of the measuring overlay share: a settings file in pixels, real keys and
// pointer moves through xdotool, and the clipboard read back through xclip.

#include "harness.h"

#include "core/defaults_table.h"
#include "core/ruler_types.h"
#include "core/settings_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace e2e {

// A settings record of the defaults with the unit in pixels: copied values are then exact.
inline QByteArray PixelRulerSettings()
{
    quillane::RulerSettings settings = quillane::DefaultSettings(quillane::StringTable::Builtin());
    settings.Units = quillane::ruPixel;
    quillane::SettingsRecord record{};
    quillane::EncodeSettings(settings, record);
    return QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<int>(record.size()));
}

inline bool xdotool(const QStringList& arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments).ok();
}

// Keys typed to whichever window has the keyboard, as a user types them.
inline bool typeKeys(const QStringList& keys)
{
    return xdotool(QStringList{QStringLiteral("key")} + keys);
}

inline QString clipboard()
{
    using namespace std::chrono_literals;
    const ToolResult read = runTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                              QStringLiteral("clipboard")}, 3s);
    return read.ok() ? QString::fromUtf8(read.out) : QString();
}

} // namespace e2e
