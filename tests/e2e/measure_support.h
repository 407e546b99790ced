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

// A white screen with a box of `fill` from (500, 400) to (799, 599), both included, set as the
// root window's picture; true once the screen shows it.
inline bool ShowBoxOnRoot(const QString& folder, const QString& fill, Rgb shown)
{
    const QString picture = folder + QStringLiteral("/box.png");
    if (!runTool(QStringLiteral("convert"),
                 {QStringLiteral("-size"), QStringLiteral("1920x1080"), QStringLiteral("xc:white"), QStringLiteral("-fill"),
                  fill, QStringLiteral("-draw"), QStringLiteral("rectangle 500,400 799,599"), picture}, 30s)
             .ok())
        return false;
    // ImageMagick 6's display exits with 1 after setting the root; the screen tells.
    if (!runTool(QStringLiteral("display"), {QStringLiteral("-window"), QStringLiteral("root"), picture}, 30s).finished)
        return false;
    return waitUntil([shown] {
        const QImage screen = grabScreen();
        return pixelAt(screen, 600, 500) == shown && pixelAt(screen, 10, 10) == Rgb{255, 255, 255};
    });
}

} // namespace e2e
