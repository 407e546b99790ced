#pragma once

// The real platform services, but with the program's files in a temporary folder, so that a
// benchmark never reads or writes the settings of a ruler in use.
#include "platform/platform_services.h"

#include <QTemporaryDir>

namespace quillane::bench {

class TempFiles final : public FileLocations {
public:
    QTemporaryDir dir;
    QString programFolder() const override { return dir.path() + QStringLiteral("/"); }
    QString programFile() const override { return programFolder() + QStringLiteral("quillane"); }
    QString dataFolder() const override { return programFolder(); }
};

inline PlatformServices services()
{
    static TempFiles files;
    PlatformServices s = PlatformServices::Real();
    s.files = &files;
    return s;
}

} // namespace quillane::bench
