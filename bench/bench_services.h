#pragma once

// The real platform services, but with the program's files in a temporary folder, so that a
// benchmark never reads or writes the settings of a ruler in use.
#include "platform/platform_services.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// The main of a benchmark of windows: the offscreen platform, one window pixel a screen pixel.
inline int RunOffscreenBenchmarks(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace quillane::bench
