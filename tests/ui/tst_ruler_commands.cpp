// Keyboard, wheel and double-click commands, and settings that survive a restart, on a fake
// 1920 x 1080 desktop with a 40-pixel panel at the bottom unless a test shapes it otherwise.
#include "ruler_fixture.h"
#include "core/settings_record.h"
#include "platform/ruler_slots.h"
#include "ruler/ruler_window.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

#include <unistd.h>

using namespace quillane;
using quillane::testing::FakeServices;
using quillane::testing::RulerFixture;

// The fixture supplies form_, a horizontal ruler of 622 x 42 at (100, 100), and fakes_, whose
// desktop, files and process starter the ruler uses instead of the real ones.
class TestRulerCommands : public RulerFixture {
    Q_OBJECT

private slots:
    // Each row is one key press on a given screen and work area, with the geometry and orientation
    // the ruler must end with.
    void dockingAndCentring_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<int>("orientation");
        const int none = Qt::NoModifier;
        const int ctrl = Qt::ControlModifier;
        const QSize full(1920, 1080);
        const QRect panel(0, 0, 1920, 1040);
        // Home gives half the screen's width, 960, centred in the work area: x = (1920 - 960) / 2
        // = 480 and y = (1040 - 42) / 2 = 499.
        QTest::newRow("Home") << int(Qt::Key_Home) << none << full << panel << QRect(480, 499, 960, 42) << int(roHorizontal);
        // Ctrl+Home takes the full screen width, while Ctrl+Up and Ctrl+Down take the work area's
        // width, and Ctrl+Left and Ctrl+Right its height.
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << full << panel << QRect(0, 499, 1920, 42) << int(roHorizontal);
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << ctrl << full << panel << QRect(0, 998, 1920, 42) << int(roHorizontal);
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << ctrl << full << panel << QRect(0, 0, 1920, 42) << int(roHorizontal);
        QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << ctrl << full << panel << QRect(0, 0, 42, 1040) << int(roVertical);
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << ctrl << full << panel << QRect(1878, 0, 42, 1040) << int(roVertical);
        // A top bar of 32 and a dock of 70 on the left: the ruler reaches the area's far edges.
        const QRect barAndDock(70, 32, 1850, 1048);
        // Centring counts from the area's origin: x = 70 + (1850 - 960) / 2 = 515 and y = 32 +
        // (1048 - 42) / 2 = 535.
        QTest::newRow("bar and dock: Home") << int(Qt::Key_Home) << none << full << barAndDock << QRect(515, 535, 960, 42) << int(roHorizontal);
        // A 1920-wide ruler in an 1850-wide area centres to x = 70 + (1850 - 1920) / 2 = 35, so it
        // overhangs both sides by 35.
        QTest::newRow("bar and dock: Ctrl+Home") << int(Qt::Key_Home) << ctrl << full << barAndDock << QRect(35, 535, 1920, 42) << int(roHorizontal);
        // The bottom edge is the area's bottom: 32 + 1048 - 42 = 1038.
        QTest::newRow("bar and dock: Ctrl+Down") << int(Qt::Key_Down) << ctrl << full << barAndDock << QRect(70, 1038, 1850, 42) << int(roHorizontal);
        QTest::newRow("bar and dock: Ctrl+Up") << int(Qt::Key_Up) << ctrl << full << barAndDock << QRect(70, 32, 1850, 42) << int(roHorizontal);
        QTest::newRow("bar and dock: Ctrl+Left") << int(Qt::Key_Left) << ctrl << full << barAndDock << QRect(70, 32, 42, 1048) << int(roVertical);
        // The right edge is the area's right: 70 + 1850 - 42 = 1878.
        QTest::newRow("bar and dock: Ctrl+Right") << int(Qt::Key_Right) << ctrl << full << barAndDock << QRect(1878, 32, 42, 1048) << int(roVertical);
        // GNOME's top bar on 1280 x 720.
        const QSize small(1280, 720);
        const QRect topBar(0, 32, 1280, 688);
        // Half of 1280 is 640, so x = 320 and y = 32 + (688 - 42) / 2 = 355.
        QTest::newRow("top bar: Home") << int(Qt::Key_Home) << none << small << topBar << QRect(320, 355, 640, 42) << int(roHorizontal);
        QTest::newRow("top bar: Ctrl+Down") << int(Qt::Key_Down) << ctrl << small << topBar << QRect(0, 678, 1280, 42) << int(roHorizontal);
    }
    void dockingAndCentring()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QSize, screen);
        QFETCH(QRect, workArea);
        QFETCH(QRect, geometry);
        QFETCH(int, orientation);
        // The fake desktop is shaped before the key press, so the command reads these sizes.
        fakes_->desktop.size = screen;
        fakes_->desktop.area = workArea;
        form_->FormKeyDown(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(form_->geometry(), geometry);
        QCOMPARE(int(form_->Orientation), orientation);
    }

    // Home on a vertical ruler of 42 x 622 lays it horizontal first, then centres it as it does a
    // horizontal one.
    void homeTurnsAVerticalRulerFirst()
    {
        form_->SetOrientation(roVertical);
        QCOMPARE(form_->size(), QSize(42, 622));
        form_->FormKeyDown(Qt::Key_Home, Qt::NoModifier);
        QCOMPARE(form_->geometry(), QRect(480, 499, 960, 42));
    }

    void shiftWinsAndAltAloneDoesNothing()
    {
        form_->FormKeyDown(Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        // With Shift held, Ctrl+Left moves 20 pixels left, from 100 to 80, and neither docks nor
        // turns the ruler.
        QCOMPARE(form_->geometry(), QRect(80, 100, 622, 42));
        QCOMPARE(form_->Orientation, roHorizontal);
        form_->FormKeyDown(Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(form_->geometry(), QRect(80, 100, 622, 42));
        // F2 turns the ruler only without Alt.
        form_->FormKeyDown(Qt::Key_F2, Qt::AltModifier);
        QCOMPARE(form_->Orientation, roHorizontal);
        form_->FormKeyDown(Qt::Key_F2, Qt::NoModifier);
        QCOMPARE(form_->Orientation, roVertical);
    }

    void arrowsMoveByOneAndShiftArrowsByTwenty()
    {
        // Steps are cumulative from (100, 100). Plain arrows move one pixel and Shift arrows
        // twenty.
        const QList<std::tuple<int, int, QPoint>> steps = {
            {Qt::Key_Right, Qt::NoModifier, {101, 100}}, {Qt::Key_Down, Qt::NoModifier, {101, 101}},
            {Qt::Key_Left, Qt::NoModifier, {100, 101}},  {Qt::Key_Up, Qt::NoModifier, {100, 100}},
            {Qt::Key_Right, Qt::ShiftModifier, {120, 100}}, {Qt::Key_Down, Qt::ShiftModifier, {120, 120}},
        };
        for (const auto& [key, modifiers, where] : steps) {
            form_->FormKeyDown(key, Qt::KeyboardModifiers(modifiers));
            QCOMPARE(form_->pos(), where);
        }
    }

    void opacitySteps()
    {
        // From fully opaque, 22 PageUp presses of 10 each go 255 - 220 = 35, the floor; a 23rd
        // leaves it there.
        for (int i = 0; i < 22; ++i) form_->FormKeyDown(Qt::Key_PageUp, Qt::NoModifier);
        QCOMPARE(int(form_->AlphaBlendValue()), 35);
        form_->FormKeyDown(Qt::Key_PageUp, Qt::NoModifier);
        QCOMPARE(int(form_->AlphaBlendValue()), 35);
        QCOMPARE(form_->windowOpacity(), 35 / 255.0);

        // From 40, PageUp still steps to 30, so the floor only stops steps from 35. PageDown stops
        // at 255, and Ctrl jumps straight to 35 or 255.
        const QList<std::tuple<int, int, int, int>> cases = {
            // start, key, modifiers, result
            {40, Qt::Key_PageUp, Qt::NoModifier, 30},    {30, Qt::Key_PageDown, Qt::NoModifier, 40},
            {250, Qt::Key_PageDown, Qt::NoModifier, 255}, {255, Qt::Key_PageDown, Qt::NoModifier, 255},
            {120, Qt::Key_PageUp, Qt::ControlModifier, 35}, {120, Qt::Key_PageDown, Qt::ControlModifier, 255},
        };
        for (const auto& [start, key, modifiers, result] : cases) {
            form_->SetAlphaBlendValue(static_cast<std::uint8_t>(start));
            form_->FormKeyDown(key, Qt::KeyboardModifiers(modifiers));
            QCOMPARE(int(form_->AlphaBlendValue()), result);
        }
    }

    void unitsCycleWithF3AndTheWheel()
    {
        form_->SetUnits(ruPica);
        // F3 goes one unit forward, from Pica to Inch; a wheel turn of -120 goes one back, and
        // positive turns go forward.
        form_->FormKeyDown(Qt::Key_F3, Qt::NoModifier);
        QCOMPARE(form_->Units, ruInch);
        wheel(-120);
        QCOMPARE(form_->Units, ruPica);
        wheel(240);  // two notches at once
        QCOMPARE(form_->Units, ruCentimetre);
        // Turns are summed until they make a whole notch of 120; two halves of 60 step once.
        wheel(60);   // half a notch waits for the other half
        QCOMPARE(form_->Units, ruCentimetre);
        wheel(60);
        QCOMPARE(form_->Units, ruPixel);
        // A device that reports huge turns neither overflows the sum nor steps millions of times:
        // 2 x 2147483520 is 35791392 notches, which is 2 round the five units.
        wheel(2147483520);
        wheel(2147483520);
        QCOMPARE(form_->Units, ruPica);
        // Two notches back from Pica give Pixel, the mirror of the forward turn.
        wheel(-2147483520);
        wheel(-2147483520);
        QCOMPARE(form_->Units, ruPixel);
    }

    void doubleClicksTrimAlternately()
    {
        // The pointer position along the ruler decides where a double-click trims.
        form_->FormMouseMove(Qt::NoButton, 200, 20);
        form_->FormDblClick();
        // First trim, on the start side: the left edge moves to 100 + 200 = 300, and the width
        // becomes 622 - 200 = 422.
        QCOMPARE(form_->geometry(), QRect(300, 100, 422, 42));
        form_->FormMouseMove(Qt::NoButton, 150, 20);
        form_->FormDblClick();
        // Second trim, on the far side: the ruler keeps only the 150 pixels before the pointer.
        QCOMPARE(form_->geometry(), QRect(300, 100, 150, 42));
        form_->FormMouseMove(Qt::NoButton, 50, 20);
        form_->FormDblClick();
        // Third trim, back on the start side: 300 + 50 = 350, and the width becomes 150 - 50 =
        // 100.
        QCOMPARE(form_->geometry(), QRect(350, 100, 100, 42));
    }

    void snappingToTheWorkAreaEdges()
    {
        // F6 switches snapping on; a second press near the end switches it off again.
        form_->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
        QVERIFY(form_->ScreenSnap);
        form_->SetLeft(0);
        // A one-pixel move off the work area's edge is pulled back to 0, but a 20-pixel Shift move
        // gets free.
        form_->FormKeyDown(Qt::Key_Right, Qt::NoModifier);
        QCOMPARE(form_->x(), 0);
        form_->FormKeyDown(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(form_->x(), 20);
        form_->SetTop(1040 - 42 - 5);  // near the panel: onto the work area's bottom edge
        QCOMPARE(form_->y(), 998);
        form_->FormKeyDown(Qt::Key_F6, Qt::NoModifier);
        // With snapping off, a position 3 pixels from the edge stays.
        form_->SetLeft(3);
        QCOMPARE(form_->x(), 3);
    }

    void ctrlNStartsTheProgramFileAndTurns()
    {
        // Ctrl+N turns this ruler even when nothing can be started.
        form_->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(fakes_->processes.started.empty());  // no program file in the folder
        QCOMPARE(form_->Orientation, roVertical);

        // An empty file under this name in the program folder is enough to be started.
        const QString program = fakes_->files.programFolder() + QStringLiteral("quillane");
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        form_->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fakes_->processes.started.size(), std::size_t(1));
        QCOMPARE(fakes_->processes.started[0].first, program);
        // One argument: where the new ruler stands, and nothing that names a file or a command.
        QCOMPARE(fakes_->processes.started[0].second, QStringList{QStringLiteral("--companion=v,100,142,42,622")});
        // The second Ctrl+N turns the ruler back.
        QCOMPARE(form_->Orientation, roHorizontal);
    }

    // Rulers are counted by the locks they hold: kRulerSlots - 1 running (this one among them)
    // and the one the first Ctrl+N promises a slot to. Further starts wait until a ruler ends.
    void ctrlNStopsAtTheLimitOfRulersRunningAtOnce()
    {
        QFile program(fakes_->files.programFolder() + QStringLiteral("quillane"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        // A RulerSlots on the same folder the ruler uses, so the locks taken here count against
        // it.
        const RulerSlots counted(fakes_->files.rulerSlotsFolder());
        std::vector<RulerSlots::Held> running;
        for (int i = 0; i < kRulerSlots - 1; ++i) {
            // Each Held keeps its slot for as long as it lives in running.
            auto held = RulerSlots(counted).take();
            QVERIFY(held);
            running.push_back(std::move(*held));
        }

        form_->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fakes_->processes.started.size(), std::size_t(1));
        // No slot is left, so nothing starts, yet the ruler still turns.
        form_->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fakes_->processes.started.size(), std::size_t(1));
        QCOMPARE(form_->Orientation, roHorizontal); // turned twice all the same

        // Destroying one Held frees its slot, and the next Ctrl+N starts a second ruler.
        running.pop_back();
        form_->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fakes_->processes.started.size(), std::size_t(2));

        // A promise to a copy that never started lapses.
        for (const QFileInfo& file : QDir(fakes_->files.rulerSlotsFolder()).entryInfoList(QDir::Files)) {
            QFile f(file.filePath());
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Every slot file is aged by a minute, which makes the unfilled promises look stale.
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
        }
        form_->FormKeyDown(Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fakes_->processes.started.size(), std::size_t(3));
    }

    // A second name of some file of the user's, planted as a slot, is refused: marking a slot
    // truncates it, which would empty the file it names.
    void aHardLinkedSlotFileIsLeftAlone()
    {
        const QString folder = fakes_->files.rulerSlotsFolder();
        const QString victim = fakes_->files.programFolder() + QStringLiteral("notes.txt");
        QFile notes(victim);
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("keep me\n");
        notes.close();
        // Slots 0 and 3 (ruler-00.lock and ruler-03.lock) become hard links to notes.txt; ::link
        // returns 0 on success.
        for (const int slot : {0, 3})
            QCOMPARE(::link(QFile::encodeName(victim).constData(),
                            QFile::encodeName(folder + QStringLiteral("ruler-%1.lock").arg(slot, 2, 10, QLatin1Char('0')))
                                .constData()),
                     0);

        std::vector<RulerSlots::Held> running;
        for (int i = 0; i < kRulerSlots; ++i) {
            // A promise may fail only in the last two rounds, because two of the slots cannot be
            // used.
            QVERIFY(RulerSlots(folder).promiseForNewRuler() || i >= kRulerSlots - 2);
            if (auto held = RulerSlots(folder).take()) running.push_back(std::move(*held));
        }
        // Every slot but the two planted ones was taken.
        QCOMPARE(int(running.size()), kRulerSlots - 2);
        QVERIFY(!RulerSlots(folder).take());
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(notes.readAll(), QByteArray("keep me\n"));
    }

    // Holding Ctrl+N repeats the key; only the press itself starts a ruler and turns this one.
    void aRepeatedCtrlNStartsNothing()
    {
        QFile program(fakes_->files.programFolder() + QStringLiteral("quillane"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.close();
        // The first event is a real press (autorepeat false); the 30 after it are marked as
        // repeats.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"), false);
        QApplication::sendEvent(form_.get(), &press);
        for (int i = 0; i < 30; ++i) {
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"), true);
            QApplication::sendEvent(form_.get(), &repeat);
        }
        QCOMPARE(fakes_->processes.started.size(), std::size_t(1));
        QCOMPARE(form_->Orientation, roVertical);
    }

    void settingsSurviveARestart()
    {
        form_->SetUnits(ruPica);
        form_->SetOrientation(roVertical);
        form_->SetAlphaBlendValue(95);
        form_->SetLeft(333);
        form_->SetTop(44);
        form_->ToggleStayOnTop();
        form_->SetSkeleton(true);
        form_->PixelsPerInchX = 110;
        // Exit1Click saves the settings; the new TForm1, built on the same services, loads them
        // back.
        form_->Exit1Click();

        TForm1 again(fakes_->services());
        // Vertical at the saved (333, 44), as 42 x 622.
        QCOMPARE(again.geometry(), QRect(333, 44, 42, 622));
        QCOMPARE(again.Units, ruPica);
        QCOMPARE(again.Orientation, roVertical);
        QCOMPARE(int(again.AlphaBlendValue()), 95);
        QCOMPARE(again.FormStyle(), fsStayOnTop);
        QCOMPARE(again.FramePenWidth, 3);  // the frame F5 gives
        QVERIFY(again.Skeleton);
        QCOMPARE(again.PixelsPerInchX, 110);
        QCOMPARE(again.LanguageCode, QStringLiteral("en_GB"));
    }

    // F5 draws a frame 3 pixels wide; the same ruler restored on top draws the same one, and
    // Defaults, which takes it off the top, the one-pixel frame.
    void aRestoredRulerOnTopWearsTheFrameOfF5()
    {
        // Counts black pixels in from the left edge at mid-height, stopping at 10.
        const auto frameWidth = [](const TForm1& form) {
            const QImage& face = form.FaceImage();
            int width = 0;
            while (width < 10 && face.pixel(width, face.height() / 2) == qRgb(0, 0, 0)) ++width;
            return width;
        };
        form_->ToggleStayOnTop();
        QCOMPARE(frameWidth(*form_), 3);
        form_->Exit1Click();
        {
            TForm1 again(fakes_->services());
            QCOMPARE(again.FormStyle(), fsStayOnTop);
            QCOMPARE(frameWidth(again), 3);
            again.ApplyDefaults();
            QCOMPARE(again.FormStyle(), fsNormal);
            QCOMPARE(frameWidth(again), 1);
        }
    }

    void damagedFilesStartTheDefaultRuler_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Rows: an empty file, 71 bytes named truncated, and 72 zero bytes. Each must still give
        // the default ruler.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray(71, '\x01');
        QTest::newRow("zeros") << QByteArray(72, '\0');
    }
    void damagedFilesStartTheDefaultRuler()
    {
        QFETCH(QByteArray, content);
        // The fixture's ruler goes first, so the new TForm1 loads only what is written below.
        form_.reset();
        QFile file(fakes_->files.dataFolder() + QStringLiteral("dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        TForm1 again(fakes_->services());
        QCOMPARE(again.size(), QSize(622, 42));
        QCOMPARE(again.PixelsPerInchX, 96);
        QCOMPARE(int(again.AlphaBlendValue()), 255);
        QVERIFY(again.isVisible());
    }

private:
    // Sends a vertical angle delta in eighths of a degree (120 is one notch) at a point inside the
    // ruler at (100, 100).
    void wheel(int delta)
    {
        QWheelEvent event(QPointF(300, 20), QPointF(400, 120), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form_.get(), &event);
    }
};

QTEST_MAIN(TestRulerCommands)
#include "tst_ruler_commands.moc"
