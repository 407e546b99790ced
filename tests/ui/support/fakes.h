#pragma once

#include "platform/platform_services.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <utility>
#include <vector>

namespace quillane::testing {

// A primary monitor of 1920 x 1080 at 96 dpi with a 40-pixel panel at the bottom, unless a test
// says otherwise, and any others a test adds.
class FakeDesktop final : public Desktop {
public:
    QSize size{1920, 1080};
    int dpiX = 96;
    int dpiY = 96;
    QRect area{0, 0, 1920, 1040};
    // What the primary monitor says about itself: 96 pixels per inch, no EDID names.
    QSizeF physicalSize{508, 286};
    QString name = QStringLiteral("PRIMARY");
    // More monitors beside the primary one described above.
    std::vector<Monitor> others;

    std::vector<Monitor> monitors() const override
    {
        std::vector<Monitor> all{Monitor{QRect(QPoint(0, 0), size), area, dpiX, dpiY, physicalSize, {}, {}, {}, name}};
        all.insert(all.end(), others.begin(), others.end());
        return all;
    }
};

class FakeProcessLauncher final : public ProcessLauncher {
public:
    std::vector<std::pair<QString, QStringList>> started;
    // The working directory of each start, in the order of `started`; empty when none was given.
    QStringList workingDirectories;
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started.emplace_back(program, arguments);
        workingDirectories.append(QString());
        return true;
    }
    bool startDetachedIn(const QString& workingDirectory, const QString& program,
                         const QStringList& arguments) override
    {
        started.emplace_back(program, arguments);
        workingDirectories.append(workingDirectory);
        return true;
    }
    // Whether the quiet starts fail (cannot start, or exit with an error).
    bool quietStartsFail = false;
    void startQuietlyIn(const QString& workingDirectory, const QString& program, const QStringList& arguments,
                        std::function<void()> failed) override
    {
        startDetachedIn(workingDirectory, program, arguments);
        if (quietStartsFail && failed) QTimer::singleShot(0, failed);
    }
};

// Online unless a test says otherwise; counts the tests of the connection.
class FakeNetworkPresence final : public NetworkPresence {
public:
    bool alive = true;
    mutable int checks = 0;
    bool IsNetworkAlive() const override
    {
        ++checks;
        return alive;
    }
};

// The program and its settings live in a fresh temporary folder.
class FakeFileLocations final : public FileLocations {
public:
    QTemporaryDir dir;
    QString programFolder() const override { return dir.path() + QStringLiteral("/"); }
    QString programFile() const override { return programFolder() + QStringLiteral("quillane"); }
    QString dataFolder() const override { return programFolder(); }
    // The rulers counted are this test's own, never those of the user running the tests.
    QString rulerSlotsFolder() const override
    {
        QDir(dir.path()).mkdir(QStringLiteral("slots"));
        return programFolder() + QStringLiteral("slots/");
    }
};

struct FakeServices {
    FakeDesktop desktop;
    FakeProcessLauncher processes;
    FakeFileLocations files;
    FakeNetworkPresence network;
    PlatformServices services() { return PlatformServices{&desktop, &processes, &files, &network}; }
};

} // namespace quillane::testing
