#pragma once

#include "platform/platform_services.h"

#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace quillane::testing {

// 1920 x 1080 at 96 dpi with a 40-pixel panel at the bottom, unless a test says otherwise.
class FakeDesktop final : public Desktop {
public:
    QSize size{1920, 1080};
    int dpiX = 96;
    int dpiY = 96;
    QRect area{0, 0, 1920, 1040};

    QSize screenSize() const override { return size; }
    int logicalDpiX() const override { return dpiX; }
    int logicalDpiY() const override { return dpiY; }
    QRect workArea() const override { return area; }
};

class FakeProcessLauncher final : public ProcessLauncher {
public:
    std::vector<std::pair<QString, QStringList>> started;
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.emplace_back(program, arguments);
        return true;
    }
};

// The program and its settings live in a fresh temporary folder.
class FakeFileLocations final : public FileLocations {
public:
    QTemporaryDir dir;
    QString programFolder() const override { return dir.path() + QStringLiteral("/"); }
    QString programFile() const override { return programFolder() + QStringLiteral("quillane"); }
    QString dataFolder() const override { return programFolder(); }
};

struct FakeServices {
    FakeDesktop desktop;
    FakeProcessLauncher processes;
    FakeFileLocations files;
    PlatformServices services() { return PlatformServices{&desktop, &processes, &files}; }
};

} // namespace quillane::testing
