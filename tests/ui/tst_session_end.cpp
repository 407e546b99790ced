// The ruler's settings at the end of a session: a termination signal, the session manager's
// request to save, a quit of the loop, and an end through exit() when the X server has gone.
#include "ruler_fixture.h"
#include "core/settings_record.h"
#include "platform/exit_work.h"
#include "platform/monitor_calibration_file.h"
#include "ruler/ruler_window.h"
#include "ruler/session_end.h"

#include <QEventLoop>
#include <QFile>
#include <QMetaMethod>
#include <QSessionManager>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

using namespace quillane;
using quillane::testing::RulerFixture;

namespace {

std::optional<RulerSettings> Stored(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.readAll();
    SettingsRecord record{};
    if (static_cast<std::size_t>(bytes.size()) != record.size()) return std::nullopt;
    std::memcpy(record.data(), bytes.constData(), record.size());
    return DecodeSettings(record);
}

// The loop goes idle for a moment, as it does between a user's actions.
void Idle()
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestSessionEnd : public RulerFixture {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Nothing of one test may run at the test program's own exit.
        SetExitWork({});
        RulerFixture::cleanup();
    }

    void aTerminationSignalClosesTheRulerAndSaves_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM, a logout") << SIGTERM;
        QTest::newRow("SIGHUP, its terminal closed") << SIGHUP;
        QTest::newRow("SIGINT, Ctrl+C") << SIGINT;
    }
    void aTerminationSignalClosesTheRulerAndSaves()
    {
        QFETCH(int, signal);
        const SessionEndSaver saver(*form_);
        QSignalSpy ended(form_.get(), &TForm1::closeRequested);
        form_->SetLeft(333);
        QCOMPARE(::raise(signal), 0);
        QTRY_COMPARE(ended.count(), 1);
        const std::optional<RulerSettings> stored = Stored(form_->SettingsPath());
        QVERIFY(stored);
        QCOMPARE(stored->Left, 333);
        // A second signal finds the ruler closed: no second close.
        QCOMPARE(::raise(signal), 0);
        Idle();
        QCOMPARE(ended.count(), 1);
    }

    void theSignalsComeBackAsTheyWereAndAnIgnoredOneStaysIgnored()
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        struct sigaction hangUpBefore {};
        QCOMPARE(::sigaction(SIGHUP, &ignore, &hangUpBefore), 0);
        struct sigaction terminateBefore {};
        QCOMPARE(::sigaction(SIGTERM, nullptr, &terminateBefore), 0);
        {
            const SessionEndSaver saver(*form_);
            struct sigaction now {};
            QCOMPARE(::sigaction(SIGHUP, nullptr, &now), 0);
            QVERIFY(now.sa_handler == SIG_IGN);
            QCOMPARE(::sigaction(SIGTERM, nullptr, &now), 0);
            QVERIFY(now.sa_handler != terminateBefore.sa_handler);
        }
        struct sigaction after {};
        QCOMPARE(::sigaction(SIGTERM, nullptr, &after), 0);
        QVERIFY(after.sa_handler == terminateBefore.sa_handler);
        QCOMPARE(::sigaction(SIGHUP, &hangUpBefore, nullptr), 0);
    }

    // The session manager asks every program to save before a logout; the ruler saves and
    // stays open, since the logout may yet be cancelled.
    void theSessionManagersRequestSavesAndKeepsTheRulerOpen()
    {
        const SessionEndSaver saver(*form_);
        QSignalSpy ended(form_.get(), &TForm1::closeRequested);
        form_->SetTop(444);
        // Qt hands over a manager that only it can make; the ruler never looks at it.
        alignas(QSessionManager) unsigned char manager[sizeof(QSessionManager)] {};
        const QMetaMethod request = QMetaMethod::fromSignal(&QGuiApplication::commitDataRequest);
        QVERIFY(request.invoke(qApp, Qt::DirectConnection,
                               QArgument<QSessionManager&>("QSessionManager&", *reinterpret_cast<QSessionManager*>(manager))));
        const std::optional<RulerSettings> stored = Stored(form_->SettingsPath());
        QVERIFY(stored);
        QCOMPARE(stored->Top, 444);
        QCOMPARE(ended.count(), 0);
        QVERIFY(form_->isVisible());
    }

    // Qt ends the program with exit(1) when the X connection breaks: what the ruler was when the
    // loop last went idle reaches both files.
    void anEndThroughExitWritesTheStateLastSeenIdle()
    {
        const SessionEndSaver saver(*form_);
        form_->SetLeft(555);
        form_->PixelsPerInchX = 140;
        form_->RememberCalibration();
        Idle();
        QCOMPARE(DecodeSettings(saver.preparedRecord()).Left, 555);
        QVERIFY(!QFile::exists(form_->SettingsPath()));
        RunExitWork();
        const std::optional<RulerSettings> stored = Stored(form_->SettingsPath());
        QVERIFY(stored);
        QCOMPARE(stored->Left, 555);
        QCOMPARE(stored->PixelsPerInchX, 140);
        const std::vector<MonitorCalibration> monitors =
            ReadMonitorCalibrationFile((form_->MonitorCalibrationPath()).toStdString());
        QCOMPARE(monitors.size(), std::size_t(1));
        QCOMPARE(monitors.front().x, 140);
        // Once only.
        QVERIFY(QFile::remove(form_->SettingsPath()));
        RunExitWork();
        QVERIFY(!QFile::exists(form_->SettingsPath()));
    }

    // After a close, or once the saver is gone with main's objects, an exit writes nothing: the
    // ruler's own save stands, and another copy's later one is not overwritten.
    void nothingIsWrittenAtExitAfterAClose_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("closed with Esc") << true;
        QTest::newRow("saver gone") << false;
    }
    void nothingIsWrittenAtExitAfterAClose()
    {
        QFETCH(bool, closeFirst);
        {
            const SessionEndSaver saver(*form_);
            form_->SetLeft(222);
            Idle();
            if (closeFirst) {
                form_->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
                QVERIFY(QFile::remove(form_->SettingsPath()));
                form_->SetLeft(777);
                Idle();
                RunExitWork();
                QVERIFY(!QFile::exists(form_->SettingsPath()));
            }
        }
        RunExitWork();
        QVERIFY(!QFile::exists(form_->SettingsPath()));
    }
};

QTEST_MAIN(TestSessionEnd)
#include "tst_session_end.moc"
