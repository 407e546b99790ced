// Ctrl+N: the new ruler is this one as it is (its settings saved first), in the orientation this
// one had before it turned, standing beside it; a hostile place on the command line is ignored.
#include "ruler_fixture.h"
#include "ruler/ruler_window.h"

#include <QFile>
#include <QtTest>

#include <memory>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::RulerFixture;

class TestSecondRuler : public RulerFixture {
    Q_OBJECT

private:
    void placeProgramFile()
    {
        QFile program(fakes_->files.programFolder() + u"quillane"_s);
        QVERIFY(program.open(QIODevice::WriteOnly));
    }

    // The argument the last Ctrl+N gave the new ruler, without its option's name.
    QString handedPlace() const
    {
        const QStringList arguments = fakes_->processes.started.back().second;
        if (arguments.size() != 1 || !arguments[0].startsWith(u"--companion="_s)) return u"(%1)"_s.arg(arguments.join(u' '));
        return arguments[0].mid(QStringLiteral("--companion=").size());
    }

private slots:
    void ctrlNHandsThisRulerOverBesideIt_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("turned");
        QTest::addColumn<QString>("handed");
        const QRect panel(0, 0, 1920, 1040);
        // The default ruler: it turns about its corner, and the new horizontal one starts at its
        // right side, the tops level.
        QTest::newRow("horizontal") << int(roHorizontal) << QRect(100, 100, 622, 42) << panel
                                    << QRect(100, 100, 42, 622) << u"h,142,100,622,42"_s;
        // The case: F2 first, then Ctrl+N.
        QTest::newRow("after F2") << int(roVertical) << QRect(100, 100, 42, 622) << panel << QRect(100, 100, 622, 42)
                                  << u"v,100,142,42,622"_s;
        // Turned about its corner it runs off the screen's bottom; the new ruler, as long as the
        // screen, lies above its start.
        QTest::newRow("docked at the bottom") << int(roHorizontal) << QRect(0, 998, 1920, 42) << panel
                                              << QRect(0, 998, 42, 1920) << u"h,0,956,1920,42"_s;
        // GNOME's top bar: the new ruler stays below it.
        QTest::newRow("under a top bar") << int(roVertical) << QRect(1200, 32, 42, 622) << QRect(0, 32, 1920, 1048)
                                         << QRect(1200, 32, 622, 42) << u"v,1200,74,42,622"_s;
    }
    void ctrlNHandsThisRulerOverBesideIt()
    {
        QFETCH(int, orientation);
        QFETCH(QRect, geometry);
        QFETCH(QRect, workArea);
        QFETCH(QRect, turned);
        QFETCH(QString, handed);
        fakes_->desktop.area = workArea;
        placeProgramFile();
        form_->SetOrientation(static_cast<RulerOrientation>(orientation));
        form_->setGeometry(geometry);
        // State the new ruler must share, none of it saved before.
        form_->SetUnits(ruPica);
        form_->PixelsPerInchX = 120;
        form_->PixelsPerInchY = 110;
        form_->BackgroundColor = 0x00ccffcc;
        form_->SetAlphaBlendValue(200);

        form_->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fakes_->processes.started.size(), std::size_t(1));
        QCOMPARE(fakes_->processes.started[0].first, fakes_->files.programFolder() + u"quillane"_s);
        QCOMPARE(handedPlace(), handed);
        QCOMPARE(form_->geometry(), turned);
        QCOMPARE(int(form_->Orientation), orientation == roHorizontal ? int(roVertical) : int(roHorizontal));

        // What the new copy does with it: this ruler's state, the other orientation, beside it.
        HandCompanionStart(handedPlace());
        TForm1 second(fakes_->services());
        QCOMPARE(int(second.Orientation), orientation);
        QCOMPARE(second.Units, ruPica);
        QCOMPARE(second.PixelsPerInchX, 120);
        QCOMPARE(second.PixelsPerInchY, 110);
        QCOMPARE(second.BackgroundColor, TColor(0x00ccffcc));
        QCOMPARE(int(second.AlphaBlendValue()), 200);
        const QStringList place = handed.split(u',');
        QCOMPARE(second.geometry(), QRect(place[1].toInt(), place[2].toInt(), place[3].toInt(), place[4].toInt()));
        QVERIFY(!second.geometry().intersects(form_->geometry()));
        QVERIFY(workArea.contains(second.geometry()));
        // Taken once: a ruler made later in this process starts as the settings say.
        TForm1 third(fakes_->services());
        QCOMPARE(third.geometry(), geometry);
    }

    // Anything but a plain place that some monitor shows starts the ruler as the settings say.
    void aHostilePlaceIsIgnored_data()
    {
        QTest::addColumn<QString>("given");
        QTest::newRow("empty") << QString();
        QTest::newRow("garbage") << u"/etc/passwd"_s;
        QTest::newRow("short") << u"v,1,2,3"_s;
        QTest::newRow("huge") << u"v,999999999999,0,42,622"_s;
        QTest::newRow("negative size") << u"v,10,10,-42,622"_s;
        QTest::newRow("zero size") << u"h,10,10,0,42"_s;
        QTest::newRow("off every monitor") << u"h,5000,5000,622,42"_s;
        QTest::newRow("far off") << u"h,-32768,-32768,622,42"_s;
        QTest::newRow("non-ASCII") << u"v,١٠٠,100,42,622"_s;
        QTest::newRow("over-long") << u"v,100,100,42,622,"_s.repeated(1000);
    }
    void aHostilePlaceIsIgnored()
    {
        QFETCH(QString, given);
        form_->SetLeft(300);
        form_->SetTop(200);
        form_->Exit1Click();
        HandCompanionStart(given);
        TForm1 again(fakes_->services());
        QCOMPARE(again.geometry(), QRect(300, 200, 622, 42));
        QCOMPARE(again.Orientation, roHorizontal);
        QVERIFY(again.isVisible());
    }

    // At the limit of rulers, or without the program file, nothing is saved and the ruler turns.
    void withoutANewRulerNothingIsSaved()
    {
        form_->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(fakes_->processes.started.empty());
        QVERIFY(!QFile::exists(form_->SettingsPath()));
        QCOMPARE(form_->Orientation, roVertical);
    }
};

QTEST_MAIN(TestSecondRuler)
#include "tst_second_ruler.moc"
