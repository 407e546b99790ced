#pragma once

#include "platform/platform_services.h"
#include "platform/screen_capture.h"

#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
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

// The screen's picture without a display: white unless a test says otherwise, with no window
// list; given at once as X gives it, or when the test answers, as a desktop's portal does.
class FakeScreenCapture final : public ScreenCapture {
public:
    // The picture of the area asked for; a null picture is a read that failed.
    std::function<QImage(const QRect&)> picture = [](const QRect& area) {
        QImage white(area.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    };
    std::optional<std::vector<TopLevelWindow>> windows;
    // Whether answers wait for answer().
    bool later = false;
    int requests = 0;

    void capture(const CaptureRequest& request, QObject* context, Done done, Waiting) override
    {
        ++requests;
        const QPointer<QObject> asker(context);
        auto give = [this, area = request.area, asker, done] {
            if (!asker) return;
            CaptureResult result;
            result.picture = picture(area);
            result.windows = windows;
            result.pointerKnown = !later;
            if (result.picture.isNull())
                result.problem = QStringLiteral("The screen could not be captured, so there is nothing to measure.");
            else
                result.outcome = CaptureResult::Outcome::Picture;
            done(result);
        };
        if (later) waiting_.push_back(std::move(give));
        else give();
    }

    // Gives the oldest answer still waiting; false where none waits.
    bool answer()
    {
        if (waiting_.empty()) return false;
        const std::function<void()> give = std::move(waiting_.front());
        waiting_.pop_front();
        give();
        return true;
    }

private:
    std::deque<std::function<void()>> waiting_;
};

struct FakeServices {
    FakeDesktop desktop;
    FakeProcessLauncher processes;
    FakeFileLocations files;
    FakeNetworkPresence network;
    FakeScreenCapture capture;
    PlatformServices services() { return PlatformServices{&desktop, &processes, &files, &network, &capture}; }
};

} // namespace quillane::testing
