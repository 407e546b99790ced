// The measuring overlay on a fake 1920 x 1080 desktop whose picture is white with a black box
// from (500, 400) to (799, 599), both included; and the ruler that opens it.
#include "measure_overlay_fixture.h"
#include "core/defaults_table.h"
#include "core/settings_record.h"
#include "platform/monitor_calibration_file.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <memory>

using namespace quillane;
using quillane::testing::FakeDesktop;
using quillane::testing::MeasureOverlayFixture;
using quillane::testing::OpenOverlays;
using quillane::testing::Send;
using quillane::testing::WhiteWithBlackBox;

// Each slot builds its overlay through the fixture's open(), which yields an owning pointer whose
// get() is handed to Qt Test. Most slots check it is non-null before anything else, since every
// later step dereferences it. The fixture's fakes_ (desktop, capture, files) and the ruler form_
// shape what each overlay sees.
class TestMeasureOverlay : public MeasureOverlayFixture {
    Q_OBJECT

private:
    // Formats a pinned measurement with default-built MeasureWords, so the expected strings below
    // use the untranslated words. The index is cast to std::size_t, and the callers only pass 0 or
    // 1 after checking the pinned count.
    static QString pinnedText(const MeasureOverlay& overlay, int index)
    {
        return QString::fromStdString(MeasurementText(overlay.pinned().at(static_cast<std::size_t>(index)),
                                                      MeasureWords{}));
    }

private slots:
    // On the single fake monitor the overlay must take its whole 1920 x 1080 rectangle, be
    // frameless and stay on top, and a fresh overlay begins on the line tool.
    void coversTheDesktopAndStartsWithTheLine()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), QRect(0, 0, 1920, 1080));
        QVERIFY(overlay->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(overlay->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(overlay->tool(), MeasureTool::Line);
    }

    // Tools are stored as ints because the row values are cast from MeasureTool for the data
    // table.
    void toolsSwitchedByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("tool");
        QTest::newRow("2 box") << int(Qt::Key_2) << int(MeasureTool::Box);
        QTest::newRow("3 gaps") << int(Qt::Key_3) << int(MeasureTool::Gaps);
        QTest::newRow("1 line") << int(Qt::Key_1) << int(MeasureTool::Line);
    }
    // Gaps is selected first, so the "3 gaps" row checks that pressing the key of the current tool
    // keeps it, and the other two rows check switching away from Gaps.
    void toolsSwitchedByKeys()
    {
        QFETCH(int, key);
        QFETCH(int, tool);
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_3);
        QTest::keyClick(overlay.get(), Qt::Key(key));
        QCOMPARE(int(overlay->tool()), tool);
    }

    // While the button is held, the current measurement's end point b tracks the pointer exactly:
    // (400, 230).
    void lineDragPinsAndShiftStraightensIt()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 200));
        QTest::mouseMove(overlay.get(), QPoint(400, 230));
        QVERIFY(overlay->current());
        QCOMPARE(overlay->current()->b, (PixelPoint{400, 230}));
        // Shift pressed mid-drag: horizontal at once.
        QTest::keyPress(overlay.get(), Qt::Key_Shift, Qt::ShiftModifier);
        // Shift keeps the start's y, since the drag is mostly horizontal (300 px across against 30
        // px down), so b becomes (400, 200) without another mouse move.
        QCOMPARE(overlay->current()->b, (PixelPoint{400, 200}));
        // The release still reports y 230, but with Shift held the pinned line stays straight.
        // Shift is let go only after the release for that reason.
        QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(400, 230));
        QTest::keyRelease(overlay.get(), Qt::Key_Shift);
        // One pin, and current() is empty afterwards: releasing hands the measurement under way
        // over to the pinned list.
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        QCOMPARE(pinnedText(*overlay, 0),
                 QStringLiteral("Line (100, 200) \u2013 (400, 200): \u0394x 300 px, \u0394y 0 px, length 300 px, angle 0.0\u00b0"));
        QVERIFY(!overlay->current());
    }

    // A press and release at the same point makes a zero-length line, which the overlay must not
    // pin.
    void aClickWithoutTravelPinsNoLine()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::mouseClick(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(overlay->pinned().empty());
    }

    // The end point comes from the release at (799, 599), not the earlier move. Both edges count:
    // 799 - 500 + 1 = 300 and 599 - 400 + 1 = 200, and 300:200 reduces to 3:2, or 1.50.
    void boxCountsBothEdges()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_2);
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 400));
        QTest::mouseMove(overlay.get(), QPoint(700, 500));
        QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(799, 599));
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        QCOMPARE(pinnedText(*overlay, 0), QStringLiteral("Box (500, 400) \u2013 (799, 599): width 300 px, height 200 px, ratio 3:2 (1.50)"));
    }

    // A touchpad or a smooth-scrolling mouse sends parts of a notch: they add up to whole ones.
    void partsOfANotchAddUpToOneStep_data()
    {
        // Each part is an angle delta in eighths of a degree, where 120 is one notch. Sums: 4 x 30
        // = 120 gives 1, 3 x -40 = -120 gives -1, 60 + 59 = 119 gives 0, and 180 + 180 = 360 gives
        // 3. That last row shows the half notch left over from the first event is carried into the
        // second. 100 - 100 + 100 + 20 = 120 gives 1.
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<int>("steps");
        QTest::newRow("four quarters up") << QList<int>{30, 30, 30, 30} << 1;
        QTest::newRow("three thirds down") << QList<int>{-40, -40, -40} << -1;
        QTest::newRow("short of a notch") << QList<int>{60, 59} << 0;
        QTest::newRow("a notch and a half, twice") << QList<int>{180, 180} << 3;
        QTest::newRow("back and forth") << QList<int>{100, -100, 100, 20} << 1;
    }
    void partsOfANotchAddUpToOneStep()
    {
        QFETCH(QList<int>, parts);
        QFETCH(int, steps);
        const auto overlay = open();
        QVERIFY(overlay);
        for (const int part : parts) {
            // Arguments are position, global position, pixel delta, angle delta, buttons,
            // modifiers, phase and inverted. The pixel delta is part / 8, yet the expected steps
            // follow the angle delta sums.
            QWheelEvent wheel(QPointF(100, 450), QPointF(100, 450), QPoint(0, part / 8), QPoint(0, part), Qt::NoButton,
                              Qt::NoModifier, Qt::ScrollUpdate, false);
            QApplication::sendEvent(overlay.get(), &wheel);
        }
        QCOMPARE(overlay->gapTolerance(), kDefaultGapTolerance + steps);
    }

    // The black box covers x 500 to 799 and y 400 to 599, and Gaps reports the same-coloured run
    // through the pointer. Inside the box that gives 300 x 200. At (100, 450) the white run spans
    // x 0 to 499, which is 500 px, and the whole 1080 px column.
    void gapsFollowThePointerAndTheWheelSetsTheTolerance()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_3);
        QTest::mouseMove(overlay.get(), QPoint(600, 450));
        QVERIFY(overlay->current());
        QCOMPARE(overlay->textToCopy(), QStringLiteral("Gaps (600, 450): width 300 px, height 200 px"));
        QTest::mouseMove(overlay.get(), QPoint(100, 450));
        QCOMPARE(overlay->textToCopy(), QStringLiteral("Gaps (100, 450): width 500 px, height 1080 px"));

        QCOMPARE(overlay->gapTolerance(), kDefaultGapTolerance);
        // 240 is two notches, so the tolerance rises by exactly 2 from its default.
        QWheelEvent up(QPointF(100, 450), QPointF(100, 450), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(overlay.get(), &up);
        QCOMPARE(overlay->gapTolerance(), kDefaultGapTolerance + 2);
        // Past full scale in one turn: black and white are then one colour.
        QWheelEvent far(QPointF(100, 450), QPointF(100, 450), QPoint(), QPoint(0, 120 * 300), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        // 300 notches in one event: the tolerance is held at kLargestGapTolerance instead of
        // growing past it. Black then counts as white, so Gaps spans the whole 1920 x 1080
        // desktop.
        QApplication::sendEvent(overlay.get(), &far);
        QCOMPARE(overlay->gapTolerance(), kLargestGapTolerance);
        QCOMPARE(overlay->textToCopy(), QStringLiteral("Gaps (100, 450): width 1920 px, height 1080 px"));

        // Gaps pins on a plain click at the pointer, with no drag needed.
        QTest::mouseClick(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 450));
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
    }

    // A pointer move draws again only what it changes: the window after the move, the earlier
    // picture with just the repainted region drawn over it, is what a whole repaint would show.
    void aPointerMoveRepaintsOnlyWhatItChanges_data()
    {
        // Rows cover hovering and dragging for each tool, moves that cross the black box, a move
        // toward the top-left corner where the legend sits, and a move into the bottom-right
        // corner, at (1915, 1075).
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("drag");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("line, hovering") << int(MeasureTool::Line) << false << QPoint(300, 300) << QPoint(307, 302);
        QTest::newRow("line, dragged") << int(MeasureTool::Line) << true << QPoint(400, 300) << QPoint(900, 700);
        QTest::newRow("line, dragged back") << int(MeasureTool::Line) << true << QPoint(900, 700) << QPoint(410, 310);
        QTest::newRow("box, dragged") << int(MeasureTool::Box) << true << QPoint(520, 420) << QPoint(760, 580);
        QTest::newRow("gaps, within the box") << int(MeasureTool::Gaps) << false << QPoint(600, 450) << QPoint(650, 520);
        QTest::newRow("gaps, into the box") << int(MeasureTool::Gaps) << false << QPoint(450, 500) << QPoint(600, 500);
        QTest::newRow("legend moves aside") << int(MeasureTool::Gaps) << false << QPoint(400, 400) << QPoint(20, 50);
        QTest::newRow("loupe turns at the corner") << int(MeasureTool::Line) << false << QPoint(1000, 500) << QPoint(1915, 1075);
    }

    void aPointerMoveRepaintsOnlyWhatItChanges()
    {
        QFETCH(int, tool);
        QFETCH(bool, drag);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const auto overlay = open();
        QVERIFY(overlay);
        // Key_1 + tool relies on each MeasureTool value being its key's digit minus one, as the
        // tool switching rows above show for Line, Box and Gaps.
        QTest::keyClick(overlay.get(), Qt::Key(Qt::Key_1 + tool));
        // Pinned measurements across the path: a line, a box and gaps, each with its label.
        QTest::keyClick(overlay.get(), Qt::Key_1);
        // A line, a box and gaps at (700, 560), inside the black box, are pinned across the area
        // the rows move through. This way a partial repaint that misses a pinned shape or its
        // label shows up as a stale pixel.
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 600));
        QTest::mouseMove(overlay.get(), QPoint(1200, 400));
        QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1200, 400));
        QTest::keyClick(overlay.get(), Qt::Key_2);
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(280, 330));
        QTest::mouseMove(overlay.get(), QPoint(640, 480));
        QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(640, 480));
        QTest::keyClick(overlay.get(), Qt::Key_3);
        QTest::mouseClick(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(700, 560));
        QCOMPARE(overlay->pinned().size(), std::size_t{3});
        // The row's tool is chosen again only after pinning. For dragged rows the press at (380,
        // 280) fixes the start, so the move to from and then to stretches the measurement under
        // way.
        QTest::keyClick(overlay.get(), Qt::Key(Qt::Key_1 + tool));
        if (drag) QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(380, 280));
        QTest::mouseMove(overlay.get(), from);
        // Repaints are asked for and made on a timer of the window's own: let them all through.
        QTest::qWait(50);
        // The before picture is taken only after the wait, so it already includes every repaint
        // caused by the move to from.
        const QImage before = overlay->grab().toImage();

        // Collects the region of every paint event the overlay gets. It returns false so the
        // overlay still paints as usual while being watched.
        struct PaintRecorder : QObject {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } recorder;
        overlay->installEventFilter(&recorder);
        QTest::mouseMove(overlay.get(), to);
        QTest::qWait(50);
        overlay->removeEventFilter(&recorder);
        const QImage after = overlay->grab().toImage();

        // A move must repaint something, but not the whole rectangle. Any pixel left out of the
        // painted region proves the repaint was partial.
        QVERIFY(!recorder.painted.isEmpty());
        const QRect whole = overlay->rect();
        QVERIFY2(!QRegion(whole).subtracted(recorder.painted).isEmpty(), "the whole picture was drawn again");
        // What the window holds: the picture before, with the repaint drawn over it.
        QImage shown = before.convertToFormat(QImage::Format_RGB32);
        // Rendering a region starts its bounding rectangle at the offset given.
        overlay->render(&shown, recorder.painted.boundingRect().topLeft(), recorder.painted);
        // The expected picture is a fresh grab, which draws the whole window, so it stands for a
        // full repaint.
        const QImage expected = after.convertToFormat(QImage::Format_RGB32);
        // Smoothed edges drawn through the repaint's clip may round a unit or two otherwise; a
        // pixel left stale or drawn wrong is off by far more.
        const auto close = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2
                && std::abs(qBlue(a) - qBlue(b)) <= 2;
        };
        // Pixels outside the painted region were never redrawn and must match exactly. Inside it a
        // difference of at most 2 per channel is allowed. The first mismatch is kept for the
        // failure message.
        int wrong = 0;
        QPoint first;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                const QRgb a = shown.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                if (a == b || (close(a, b) && recorder.painted.contains(QPoint(x, y)))) continue;
                if (wrong++ == 0) first = QPoint(x, y);
            }
        }
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels differ from a whole repaint, the first at (%2, %3)")
                                            .arg(wrong).arg(first.x()).arg(first.y())));
        // Releasing the held button keeps a dragged row from leaving the button down when the
        // overlay is destroyed.
        if (drag) QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::NoModifier, to);
    }

    // Past the cap a click changes nothing but the legend's message: it draws that alone.
    void aRefusedClickRepaintsOnlyItsMessage()
    {
        // Gaps pins on each press and release without travel, so the loop reaches the cap cheaply.
        // The points spread over the screen, for example i = 1 gives (47, 63), and they stay
        // within x 10 to 1909 and y 10 to 1069.
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_3);
        for (std::size_t i = 0; i < kMaxPinnedMeasurements; ++i) {
            const QPoint at(int(i * 37 % 1900) + 10, int(i * 53 % 1060) + 10);
            Send(overlay.get(), QEvent::MouseButtonPress, at, Qt::LeftButton);
            Send(overlay.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
        }
        QCOMPARE(overlay->pinned().size(), kMaxPinnedMeasurements);
        // The pointer is parked and the paints allowed to settle, so the legend measured here is
        // the one drawn before the refused click.
        Send(overlay.get(), QEvent::MouseMove, QPoint(900, 700));
        QTest::qWait(50);
        const QRect legendBefore = overlay->layout().legend;

        struct PaintRecorder : QObject {
            QRegion painted;
            bool eventFilter(QObject*, QEvent* event) override
            {
                if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
                return false;
            }
        } recorder;
        overlay->installEventFilter(&recorder);
        Send(overlay.get(), QEvent::MouseButtonPress, QPoint(900, 700), Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseButtonRelease, QPoint(900, 700), Qt::LeftButton);
        QTest::qWait(50);
        // The refusal shows up as a notice that names the cap.
        QVERIFY(overlay->notice().contains(QString::number(kMaxPinnedMeasurements)));
        const QRect legendAfter = overlay->layout().legend;
        QVERIFY(!recorder.painted.isEmpty());
        // The legend may change size with the notice, so the union of its rectangle before and
        // after bounds everything that may be repainted.
        QVERIFY2(QRegion(legendBefore.united(legendAfter)).contains(recorder.painted.boundingRect()),
                 "more than the legend was drawn again");
        // The same click again changes nothing at all.
        recorder.painted = {};
        Send(overlay.get(), QEvent::MouseButtonPress, QPoint(900, 700), Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseButtonRelease, QPoint(900, 700), Qt::LeftButton);
        QTest::qWait(50);
        overlay->removeEventFilter(&recorder);
        QVERIFY(recorder.painted.isEmpty());
        QCOMPARE(overlay->pinned().size(), kMaxPinnedMeasurements);
    }

    // Backspace leaves the screen as if the last measurement had never been pinned, where it
    // crossed others too.
    void backspaceLeavesWhatTheOthersDraw_data()
    {
        // The index picks which of the fixture's three pins is made last and then removed, as the
        // row names give: 0 the line, 1 the box, 2 the gaps.
        QTest::addColumn<int>("removed");
        QTest::newRow("line across the others") << 0;
        QTest::newRow("box over the line") << 1;
        QTest::newRow("gaps across the screen") << 2;
    }
    void backspaceLeavesWhatTheOthersDraw()
    {
        QFETCH(int, removed);
        // Three overlapping pins; the one named is made last and taken away again.
        const auto pinInOrder = [&](MeasureOverlay* overlay, bool withRemoved) {
            for (int which : {0, 1, 2}) {
                if (which == removed) continue;
                pinOne(overlay, which);
            }
            if (withRemoved) pinOne(overlay, removed);
            QTest::keyClick(overlay, Qt::Key_1);
            Send(overlay, QEvent::MouseMove, QPoint(1500, 800));
        };
        QImage expected;
        {
            const auto overlay = open();
            QVERIFY(overlay);
            pinInOrder(overlay.get(), false);
            expected = overlay->grab().toImage();
        }
        const auto overlay = open();
        QVERIFY(overlay);
        pinInOrder(overlay.get(), true);
        QCOMPARE(overlay->pinned().size(), std::size_t{3});
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QCOMPARE(overlay->pinned().size(), std::size_t{2});
        QTest::qWait(50);
        // An exact image match: after Backspace, nothing the removed pin drew may remain over the
        // others, and nothing of theirs may be missing.
        QVERIFY(overlay->grab().toImage() == expected);
    }

    void backspaceRemovesTheLastPinned()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_3);
        // (600, 450) is inside the black box and (100, 100) is in the white, so the two pins
        // differ and the survivor is identifiable.
        QTest::mouseClick(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
        QTest::mouseClick(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QCOMPARE(overlay->pinned().size(), std::size_t{2});
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        QCOMPARE(pinnedText(*overlay, 0), QStringLiteral("Gaps (600, 450): width 300 px, height 200 px"));
        // The second Backspace finds the list already empty and must leave it empty.
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QVERIFY(overlay->pinned().empty());
    }

    void ctrlCCopiesTheLastMeasurement()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        // A known clipboard text shows whether Ctrl+C wrote anything.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Nothing measured yet: the clipboard keeps what it had.
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        // No move between press and release: the pin takes its end point from the release. Δx 30
        // and Δy 40 give length 50 and angle atan(40 / 30) = 53.1 degrees. y decreases on screen
        // but the angle is positive, so upward counts as positive here.
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 60));
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Line (100, 100) \u2013 (130, 60): \u0394x 30 px, \u0394y 40 px, length 50 px, angle 53.1\u00b0"));
        // While dragging, the measurement under way is the one copied.
        // Not (0, 0): Qt Test reads a null point as the widget's centre.
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 0));
        // Going straight down 20 px gives an angle of -90.0 degrees, and Δy is reported as 20
        // without a sign.
        QTest::mouseMove(overlay.get(), QPoint(5, 20));
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Line (5, 0) \u2013 (5, 20): \u0394x 0 px, \u0394y 20 px, length 20 px, angle -90.0\u00b0"));
        QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 20));
    }

    void arrowKeysMoveThePointerByOneOrTwenty()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        // The button stays held, so the arrow keys move the end point of a line drag.
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::keyClick(overlay.get(), Qt::Key_Right);
        QTest::keyClick(overlay.get(), Qt::Key_Right);
        QTest::keyClick(overlay.get(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(overlay.get(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(overlay.get(), Qt::Key_Up);
        // 100 + 1 + 1 - 20 = 82 across, and 100 + 20 - 1 = 119 down. Plain arrows move 1 px and
        // Shift arrows move 20 px.
        QCOMPARE(overlay->pointer(), QPoint(82, 119));
        QCOMPARE(overlay->current()->b, (PixelPoint{82, 119}));
        // The pointer stays on the picture.
        for (int i = 0; i < 10; ++i) QTest::keyClick(overlay.get(), Qt::Key_Left, Qt::ShiftModifier);
        // Ten Shift+Left presses would reach 82 - 200 = -118, but x is held at 0.
        QCOMPARE(overlay->pointer(), QPoint(0, 119));
    }

    void pinnedMeasurementsAreCapped()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_3);
        // Three clicks past the cap, at x = i % 1900 on row 300.
        for (std::size_t i = 0; i < kMaxPinnedMeasurements + 3; ++i)
            QTest::mouseClick(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(int(i % 1900), 300));
        QCOMPARE(overlay->pinned().size(), kMaxPinnedMeasurements);
        QVERIFY(overlay->notice().contains(QString::number(kMaxPinnedMeasurements)));
        // Removing one pin clears the cap notice and frees a place.
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QVERIFY(overlay->notice().isEmpty());
        QCOMPARE(overlay->pinned().size(), kMaxPinnedMeasurements - 1);
    }

    void percentFollowsTheMonitorOfTheFirstPoint()
    {
        // A 1280 x 1024 monitor to the right makes the overlay 3200 wide, and it stays 1080 high,
        // the taller of the two.
        fakes_->desktop.others.push_back(Monitor{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024), 96, 96});
        const auto overlay = open(ruPercent);
        QVERIFY(overlay);
        QCOMPARE(overlay->geometry(), QRect(0, 0, 3200, 1080));
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1920, 0));
        // 128 px on the 1280 px wide second monitor is 10.00 %. Coordinates are given from that
        // monitor's own origin, so (1920, 0) reads as (0, 0).
        QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2048, 0));
        // Across into the first monitor: still a share of the second one's width.
        QTest::mousePress(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1952, 512));
        // This line starts on the second monitor and ends on the first. It is still read against
        // the second: (1952, 512) becomes (32, 512), (1824, 512) becomes (-96, 512), and the
        // leftward line has angle 180.
        QTest::mouseRelease(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(1824, 512));
        QCOMPARE(pinnedText(*overlay, 0),
                 QStringLiteral("Line (0, 0) \u2013 (128, 0): \u0394x 10.00 %, \u0394y 0.00 %, length 10.00 %, angle 0.0\u00b0"
                                " (\u0394x 128 px, \u0394y 0 px, length 128 px)"));
        QCOMPARE(pinnedText(*overlay, 1),
                 QStringLiteral("Line (32, 512) \u2013 (-96, 512): \u0394x 10.00 %, \u0394y 0.00 %, length 10.00 %, angle 180.0\u00b0"
                                " (\u0394x 128 px, \u0394y 0 px, length 128 px)"));
    }

    // Inches follow the monitor a measurement starts on, as the ruler's would if moved there.
    void aMonitorWithItsOwnCalibrationMeasuresWithIt()
    {
        // Only the second monitor gets a calibration entry, 120 by 110 pixels per inch, written to
        // the monitors file in the fake data folder before the overlay opens.
        const Monitor second{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024), 96, 96};
        fakes_->desktop.others.push_back(second);
        const QString file = fakes_->files.dataFolder() + QStringLiteral("monitors");
        QVERIFY(WriteMonitorCalibrationFile(file.toStdString(), {MonitorCalibration{MonitorKeyOf(second), 120, 110}}));
        // Opened through the ruler's M key, not open(), so the overlay picks up the ruler's own
        // settings and the calibration file.
        form_->FormKeyDown(Qt::Key_M, Qt::NoModifier);
        const QList<MeasureOverlay*> overlays = OpenOverlays();
        QCOMPARE(overlays.size(), 1);
        MeasureOverlay* overlay = overlays.front();
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(2000, 100));
        QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(2120, 100));
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(196, 100));
        QCOMPARE(overlay->pinned().size(), std::size_t(2));
        // The pin started at (2000, 100), on the second monitor, carries that monitor's
        // calibration. The one started at (100, 100) falls back to the ruler's pixels per inch.
        QCOMPARE(overlay->pinned()[0].calibration.pixelsPerInchX, 120);
        QCOMPARE(overlay->pinned()[0].calibration.pixelsPerInchY, 110);
        QCOMPARE(overlay->pinned()[1].calibration.pixelsPerInchX, form_->PixelsPerInchX);
        QCOMPARE(overlay->pinned()[1].calibration.pixelsPerInchY, form_->PixelsPerInchY);

        // --measure reads the same file beside the settings.
        const MeasureSettings read = ReadMeasureSettings(fakes_->files);
        QCOMPARE(read.monitorCalibrations.size(), std::size_t(1));
        QCOMPARE(read.monitorCalibrations.front().x, 120);
    }

    void aMonitorUnpluggedShrinksItAndKeepsTheMeasurements()
    {
        fakes_->desktop.others.push_back(Monitor{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024), 96, 96});
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_3);
        // The pin is on the monitor about to be removed. After monitorsChanged() the overlay
        // shrinks to the first monitor, keeps the pin, and stays open.
        QTest::mouseClick(overlay.get(), Qt::LeftButton, Qt::NoModifier, QPoint(2500, 500));
        fakes_->desktop.others.clear();
        overlay->monitorsChanged();
        QCOMPARE(overlay->geometry(), QRect(0, 0, 1920, 1080));
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        QVERIFY(overlay->isVisible());
    }

    void aOnePixelMonitorStillMeasures()
    {
        FakeDesktop tiny;
        tiny.size = QSize(1, 1);
        tiny.area = QRect(0, 0, 1, 1);
        // A desktop passed in place of the fixture's own: one pixel, measured in percent.
        const auto overlay = open(ruPercent, &tiny);
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_3);
        QTest::mouseMove(overlay.get(), QPoint(0, 0));
        // The single pixel is the whole monitor, so both gaps are 100.00 %, or 1 px.
        QCOMPARE(overlay->textToCopy(), QStringLiteral("Gaps (0, 0): width 100.00 %, height 100.00 % (width 1 px, height 1 px)"));
        // The only coordinate is 0, so a 20 px step right is held at (0, 0).
        QTest::keyClick(overlay.get(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(overlay->pointer(), QPoint(0, 0));
    }

    void mOpensOneOverlayAndEscRestoresTheRuler()
    {
        // Every capture returns the white picture with the black box, sized to the area asked for.
        fakes_->capture.picture = [](const QRect& area) { return WhiteWithBlackBox(area.size()); };
        form_->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), form_.get());
        form_->SetUnits(ruCentimetre);
        const QRect before = form_->geometry();
        // A held key repeats.
        QTest::keyClick(form_.get(), Qt::Key_M);
        QTest::keyClick(form_.get(), Qt::Key_M);
        form_->FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QCOMPARE(OpenOverlays().size(), 1);
        MeasureOverlay* overlay = OpenOverlays().constFirst();
        QVERIFY(QTest::qWaitForWindowExposed(overlay));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(overlay));

        // The ruler's unit and calibration: 96 pixels across are 2.54 cm.
        QTest::keyClick(overlay, Qt::Key_2);
        // (10, 10) to (105, 10) counts both edges, so the width is 96 px. At the 96 pixels per
        // inch the comment above gives, that is 2.54 cm.
        QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, QPoint(105, 10));
        QVERIFY(overlay->textToCopy().contains(QStringLiteral("width 2.54 cm")));

        // A QPointer becomes null once Escape has deleted the overlay, which QTRY_VERIFY waits
        // for.
        QPointer<MeasureOverlay> watched(overlay);
        QTest::keyClick(overlay, Qt::Key_Escape);
        QTRY_VERIFY(watched.isNull());
        QTRY_COMPARE(QApplication::activeWindow(), form_.get());
        // Back on the ruler: same geometry, the centimetre unit set earlier, and still visible.
        QCOMPARE(form_->geometry(), before);
        QCOMPARE(form_->Units, ruCentimetre);
        QVERIFY(form_->isVisible());
    }

    void theMenuItemOpensItToo()
    {
        fakes_->capture.picture = [](const QRect& area) { return WhiteWithBlackBox(area.size()); };
        QVERIFY(form_->Measure1);
        const QList<QAction*> items = form_->PopupMenu1->actions();
        // Options1 opens the menu and Exit1 closes it, with Measure1 two places before Exit1.
        QCOMPARE(items.constFirst(), form_->Options1);
        QCOMPARE(items.constLast(), form_->Exit1);
        QCOMPARE(items.indexOf(form_->Measure1) + 2, items.indexOf(form_->Exit1));
        form_->Measure1->trigger();
        QCOMPARE(OpenOverlays().size(), 1);
    }

    void aFailedGrabIsReportedAndTheRulerStays()
    {
        // A null QImage from capture stands for a failed grab.
        fakes_->capture.picture = [](const QRect&) { return QImage(); };
        const QRect before = form_->geometry();
        form_->FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QVERIFY(OpenOverlays().isEmpty());
        // The problem is shown in a QMessageBox child of the ruler named MeasureProblem. No
        // overlay opens, and accepting the box leaves the ruler where it was.
        auto* message = form_->findChild<QMessageBox*>(QStringLiteral("MeasureProblem"));
        QVERIFY(message);
        QTRY_VERIFY(message->isVisible());
        QVERIFY(message->text().contains(QStringLiteral("could not be captured")));
        message->accept();
        QCOMPARE(form_->geometry(), before);
        QVERIFY(form_->isVisible());
    }

    void settingsAreReadNeverWritten()
    {
        // Non-default pica, 120 by 80 and "fr" values, encoded and written to the "dat" file, so
        // each field read back shows that it came from the file.
        RulerSettings stored = DefaultSettings(StringTable::Builtin());
        stored.Units = ruPica;
        stored.PixelsPerInchX = 120;
        stored.PixelsPerInchY = 80;
        stored.LanguageCode = "fr";
        SettingsRecord record{};
        EncodeSettings(stored, record);
        const QString path = fakes_->files.dataFolder() + QStringLiteral("dat");
        QVERIFY(WriteSettingsFile(path.toStdString(), record));
        const QDateTime written = QFileInfo(path).lastModified();

        const MeasureSettings read = ReadMeasureSettings(fakes_->files);
        QCOMPARE(read.unit, ruPica);
        QCOMPARE(read.calibration.pixelsPerInchX, 120);
        QCOMPARE(read.calibration.pixelsPerInchY, 80);
        QCOMPARE(read.languageCode, QStringLiteral("fr"));
        // An unchanged modification time shows that reading never rewrites the file.
        QCOMPARE(QFileInfo(path).lastModified(), written);

        // With no file, the unit falls back to centimetres when the desktop uses metric, and to
        // the built-in default otherwise.
        QFile::remove(path);
        QCOMPARE(ReadMeasureSettings(fakes_->files).unit,
                 DesktopMeasuresInMetric() ? ruCentimetre : DefaultSettings(StringTable::Builtin()).Units);
    }
};

QTEST_MAIN(TestMeasureOverlay)
#include "tst_measure_overlay.moc"
