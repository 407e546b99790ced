// Two rulers of one user on two X displays of their own (a 1280 x 1024 and a 1600 x 900 screen),
// sharing one settings folder: each keeps a calibration for its own monitor, and both close at
// the same moment, as at a logout.

#include "harness.h"

#include "core/monitor_calibrations.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <array>
#include <memory>

using namespace e2e;

namespace {

// The runs of the race; each starts both rulers afresh.
constexpr int kRuns = 6;

// Typed on one display, without waiting for the tool.
void startTyping(QProcess& tool, const PrivateDisplay& display, const QString& keys)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

} // namespace

TEST(SharedSettingsFolder, TwoRulersClosingAtOnceKeepBothCalibrations)
{
    const PrivateDisplay first(QStringLiteral("1280x1024x24"));
    const PrivateDisplay second(QStringLiteral("1600x900x24"));
    ASSERT_FALSE(first.name().isEmpty()) << "no first X server";
    ASSERT_FALSE(second.name().isEmpty()) << "no second X server";

    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        // The second ruler runs the first one's copy of the program, so both keep their
        // settings in its folder.
        RulerProcess one;
        std::unique_ptr<RulerProcess> other = std::make_unique<RulerProcess>();
        {
            const PrivateDisplay::Use use(first);
            ASSERT_TRUE(one.start()) << one.lastError().toStdString();
            other->setLaunch(one.folder() + QStringLiteral("/quillane"), {});
        }
        {
            const PrivateDisplay::Use use(second);
            ASSERT_TRUE(other->start()) << other->lastError().toStdString();
        }
        // Ctrl+D: the defaults, kept as each monitor's own calibration.
        const std::array<std::pair<RulerProcess*, const PrivateDisplay*>, 2> rulers{{{&one, &first}, {other.get(), &second}}};
        for (const auto& [ruler, display] : rulers) {
            const PrivateDisplay::Use use(*display);
            ASSERT_TRUE(ruler->pressKey(QStringLiteral("ctrl+d")));
            ASSERT_TRUE(ruler->activate());
        }
        QThread::msleep(300);

        QProcess escOne;
        QProcess escOther;
        startTyping(escOne, first, QStringLiteral("Escape"));
        startTyping(escOther, second, QStringLiteral("Escape"));
        EXPECT_EQ(one.waitForExit(), 0) << one.lastError().toStdString();
        EXPECT_EQ(other->waitForExit(), 0) << other->lastError().toStdString();
        escOne.waitForFinished(3000);
        escOther.waitForFinished(3000);

        QFile file(one.folder() + QStringLiteral("/monitors"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        const std::vector<quillane::MonitorCalibration> stored = quillane::ParseMonitorCalibrations(text.toStdString());
        ASSERT_EQ(stored.size(), 2u) << text.toStdString();
        EXPECT_NE(text.indexOf("/1280x1024"), -1) << text.toStdString();
        EXPECT_NE(text.indexOf("/1600x900"), -1) << text.toStdString();
    }
}
