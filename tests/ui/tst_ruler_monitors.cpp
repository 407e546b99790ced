// The ruler on a desktop of two monitors: the primary 1920 x 1080 at (0, 0) with a 40-pixel panel
// at the bottom, and a 1280 x 1024 monitor at 120 dpi to its right with a 30-pixel panel on top.
#include "ruler_fixture.h"
#include "platform/monitor_calibration_file.h"
#include "ruler/ruler_window.h"

#include <QtTest>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::RulerFixture;

namespace {

const Monitor kSecond{QRect(1920, 0, 1280, 1024), QRect(1920, 30, 1280, 994), 120, 120};

bool tenPercentTickAt(const QImage& face, int x)
{
    return face.pixelColor(x, 11) == QColor(0, 0, 0);  // only the ten-percent ticks reach this row
}

} // namespace

class TestRulerMonitors : public RulerFixture {
    Q_OBJECT

private slots:
    void init()
    {
        RulerFixture::init();
        fakes_->desktop.others = {kSecond};
        form_->MonitorsChanged();
    }

    void dockingAndCentringOnTheSecondMonitor_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QRect>("geometry");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        // Within the work area's own edges: below the panel on top, down to the monitor's foot.
        QTest::newRow("Home") << int(Qt::Key_Home) << none << QRect(2240, 506, 640, 42);
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << QRect(1920, 506, 1280, 42);
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << QRect(1920, 30, 1280, 42);
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << QRect(1920, 982, 1280, 42);
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << ctrl << QRect(1920, 30, 42, 994);
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << ctrl << QRect(3158, 30, 42, 994);
    }
    void dockingAndCentringOnTheSecondMonitor()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QRect, geometry);
        form_->move(2300, 600);
        form_->FormKeyDown(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form_->geometry(), geometry);
    }

    void primaryMonitorKeepsItsFigures()
    {
        form_->FormKeyDown(Qt::Key_Home, Qt::NoModifier);
        QCOMPARE(form_->geometry(), QRect(480, 499, 960, 42));
        form_->FormKeyDown(Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(form_->geometry(), QRect(1878, 0, 42, 1040));
    }

    void theMonitorIsTheOneHoldingTheTopLeftCorner()
    {
        form_->move(1900, 100);  // mostly on the second, corner on the primary
        QCOMPARE(form_->RulerMonitor().geometry, QRect(0, 0, 1920, 1080));
        QCOMPARE(form_->ScreenWidth, 1920);
        form_->move(2000, 1050);  // below the shorter second monitor: the nearest
        QCOMPARE(form_->RulerMonitor().geometry, kSecond.geometry);
        QCOMPARE(form_->ScreenWidth, 1280);
        QCOMPARE(form_->ScreenHeight, 1024);
    }

    // Ten percent of the monitor the ruler is on; the inch calibration is the user's and stays.
    void percentScaleFollowsTheMonitor()
    {
        form_->SetUnits(ruPercent);
        QVERIFY(tenPercentTickAt(form_->FaceImage(), 192));
        form_->move(2000, 500);
        QCOMPARE(form_->PixelsPerPercentX, 12.8);
        QCOMPARE(form_->PixelsPerPercentY, 10.24);
        QVERIFY(tenPercentTickAt(form_->FaceImage(), 128));
        QVERIFY(!tenPercentTickAt(form_->FaceImage(), 192));
        QCOMPARE(form_->PixelsPerInchX, 96);
        form_->move(100, 100);
        QCOMPARE(form_->PixelsPerPercentX, 19.2);
        QVERIFY(tenPercentTickAt(form_->FaceImage(), 192));
    }

    void resetCalibrationMeasuresTheRulersMonitor()
    {
        form_->ResetCalibration();
        QCOMPARE(form_->PixelsPerInchX, 96);
        form_->move(2000, 500);
        form_->ResetCalibration();
        QCOMPARE(form_->PixelsPerInchX, 120);
        QCOMPARE(form_->PixelsPerInchY, 120);
        QCOMPARE(form_->ScreenWidth, 1280);
        QCOMPARE(form_->PixelsPerPercentX, 12.8);
    }

    void snappingUsesTheWorkAreaOfTheSecondMonitor()
    {
        form_->move(2300, 500);
        form_->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
        form_->SetLeft(1925);
        QCOMPARE(form_->pos(), QPoint(1920, 500));
        form_->SetTop(38);  // the panel's edge, not the monitor's
        QCOMPARE(form_->pos(), QPoint(1920, 30));
        form_->SetLeft(3200 - 622 + 7);
        QCOMPARE(form_->pos(), QPoint(3200 - 622, 30));
    }

    void rulerOnARemovedMonitorComesBackToThePrimary()
    {
        form_->move(2500, 300);
        fakes_->desktop.others.clear();
        form_->MonitorsChanged();
        QCOMPARE(form_->pos(), QPoint(100, 100));
        QCOMPARE(form_->ScreenWidth, 1920);
    }

    // What Qt gives for a monitor that reports no size: a side of 0, or the whole X screen's
    // millimetres. The latter is a monitor's own only on a desktop of one monitor.
    void unknownSizesAreToldApart_data()
    {
        QTest::addColumn<QList<QSizeF>>("reported");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QList<bool>>("known");
        const QSizeF screen(488, 274);
        QTest::newRow("0 x 0") << QList<QSizeF>{{0, 0}} << screen << QList<bool>{false};
        QTest::newRow("300 x 0") << QList<QSizeF>{{300, 0}} << screen << QList<bool>{false};
        QTest::newRow("negative") << QList<QSizeF>{{-1, 200}} << screen << QList<bool>{false};
        QTest::newRow("one monitor, the screen's size") << QList<QSizeF>{screen} << screen << QList<bool>{true};
        QTest::newRow("two monitors, one the screen's size")
            << QList<QSizeF>{{338, 270}, screen} << screen << QList<bool>{true, false};
        QTest::newRow("two monitors, the screen's size but for rounding")
            << QList<QSizeF>{{487.7, 274.4}, {338, 270}} << screen << QList<bool>{false, true};
        QTest::newRow("two monitors, the screen's size unknown")
            << QList<QSizeF>{screen, {338, 270}} << QSizeF() << QList<bool>{true, true};
    }
    void unknownSizesAreToldApart()
    {
        QFETCH(QList<QSizeF>, reported);
        QFETCH(QSizeF, screen);
        QFETCH(QList<bool>, known);
        std::vector<Monitor> monitors;
        for (const QSizeF& size : reported) monitors.push_back(Monitor{QRect(0, 0, 1920, 1080), {}, 96, 96, size});
        ForgetUnknownSizes(monitors, screen);
        for (qsizetype i = 0; i < reported.size(); ++i) {
            const Monitor& m = monitors[std::size_t(i)];
            QCOMPARE(m.reportedPhysicalSize, reported[i]);
            QCOMPARE(m.physicalSize, known[i] ? reported[i] : QSizeF());
            QCOMPARE(MonitorKeyOf(m), known[i] ? "output:/1920x1080/" + std::to_string(qRound(reported[i].width())) + "x"
                                                     + std::to_string(qRound(reported[i].height()))
                                               : std::string("output:/1920x1080"));
        }
    }

    // A monitor of unknown size is keyed without millimetres, so another monitor's unplugging
    // cannot change its key; a calibration stored under the size that stood in for it is found.
    void aMonitorOfUnknownSizeFindsWhatWasStoredForIt_data()
    {
        QTest::addColumn<QSizeF>("reported");
        QTest::addColumn<QByteArray>("storedKey");
        QTest::newRow("the X screen's size") << QSizeF(488, 274) << "output:S1/1280x1024/488x274"_ba;
        QTest::newRow("0 x 0") << QSizeF(0, 0) << "output:S1/1280x1024/0x0"_ba;
        QTest::newRow("300 x 0") << QSizeF(300, 0) << "output:S1/1280x1024/300x0"_ba;
        QTest::newRow("today's key") << QSizeF(0, 0) << "output:S1/1280x1024"_ba;
    }
    void aMonitorOfUnknownSizeFindsWhatWasStoredForIt()
    {
        QFETCH(QSizeF, reported);
        QFETCH(QByteArray, storedKey);
        Monitor unknown = kSecond;
        unknown.name = QStringLiteral("S1");
        unknown.reportedPhysicalSize = reported;
        fakes_->desktop.others = {unknown};
        const QString path = fakes_->files.dataFolder() + QStringLiteral("monitors");
        QVERIFY(WriteMonitorCalibrationFile(path.toStdString(), {{storedKey.toStdString(), 150, 151}}));
        form_ = std::make_unique<TForm1>(fakes_->services());
        form_->MonitorsChanged();

        form_->move(2000, 500);
        QCOMPARE(form_->PixelsPerInchX, 150);
        QCOMPARE(form_->PixelsPerInchY, 151);
        form_->PixelsPerInchX = 140;
        form_->RememberCalibration();
        form_->SaveSettings();
        const std::vector<MonitorCalibration> saved = ReadMonitorCalibrationFile(path.toStdString());
        QCOMPARE(saved.front(), (MonitorCalibration{"output:S1/1280x1024", 140, 151}));
    }

    void rulerStillSeenStaysWhenAMonitorGoes()
    {
        form_->move(1500, 300);
        fakes_->desktop.others.clear();
        form_->MonitorsChanged();
        QCOMPARE(form_->pos(), QPoint(1500, 300));
    }
};

QTEST_MAIN(TestRulerMonitors)
#include "tst_ruler_monitors.moc"
