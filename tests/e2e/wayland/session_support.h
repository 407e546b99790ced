#pragma once

// What the tests in a real Wayland session (sway, GNOME Shell, KWin) share: where a failed run
// leaves its pictures, settings records to place and read back, and comparing the measuring
// overlay's picture with the compositor's own.

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

namespace e2e {

// The session's log folder: the only one of the build tree the session's user may write.
inline QString sessionArtifact(const QString& name)
{
    const QString folder = qEnvironmentVariable("QUILLANE_SESSION_LOGS", QDir::tempPath());
    return QDir(folder).filePath(name);
}

inline quillane::RulerSettings decodeSettings(const QByteArray& bytes)
{
    quillane::SettingsRecord record{};
    std::memcpy(record.data(), bytes.constData(), std::min<std::size_t>(record.size(), static_cast<std::size_t>(bytes.size())));
    return quillane::DecodeSettings(record);
}

// The default settings with the ruler's window at `place`, as the 72 bytes of the file.
inline QByteArray settingsAt(const QRect& place)
{
    quillane::RulerSettings settings = quillane::DefaultSettings(quillane::StringTable::Builtin());
    settings.Left = place.x();
    settings.Top = place.y();
    settings.Width = place.width();
    settings.Height = place.height();
    quillane::SettingsRecord record{};
    quillane::EncodeSettings(settings, record);
    return QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<int>(record.size()));
}

// Empty when the pictures agree from row `fromRow` down (outside `skip`), else how many pixels
// differ and where first.
inline QString differences(const QImage& shown, const QImage& reference, int fromRow, const QRect& skip = {})
{
    if (shown.size() != reference.size())
        return QStringLiteral("sizes differ");
    int count = 0;
    QString first;
    for (int y = fromRow; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            if (shown.pixel(x, y) != reference.pixel(x, y) && !skip.contains(x, y)) {
                if (count++ == 0)
                    first = QStringLiteral("first at (%1, %2): %3 instead of %4")
                                .arg(x).arg(y).arg(shown.pixel(x, y), 8, 16).arg(reference.pixel(x, y), 8, 16);
            }
        }
    }
    return count == 0 ? QString() : QStringLiteral("%1 pixels differ, %2").arg(count).arg(first);
}

} // namespace e2e
