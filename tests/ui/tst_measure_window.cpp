// The window tool on the offscreen overlay: two windows over a white picture with a black box,
// one framed by a window manager and one bare over it.
#include "measure_overlay_fixture.h"
#include "ruler/ruler_window.h"

#include <QClipboard>
#include <QPaintEvent>
#include <QtTest>

using namespace quillane;
using quillane::testing::MeasureOverlayFixture;
using quillane::testing::OpenOverlays;
using quillane::testing::Send;
using quillane::testing::WhiteWithBlackBox;

namespace {

const QString kNoWindows = QStringLiteral("No window list in this session: the window tool cannot see windows.");
const QString kFramed = QStringLiteral("Window (100, 100) \u2013 (609, 429): width 510 px, height 330 px; inside 500 px "
                                       "\u00d7 300 px");
const QString kBare = QStringLiteral("Window (400, 300) \u2013 (899, 699): width 500 px, height 400 px; inside 500 px "
                                     "\u00d7 400 px");

// Bottom to top: a framed window of 510 x 330 with a client of 500 x 300 (5 left, right and
// below, 25 on top), a window that no manager framed over its lower right, and one unmapped
// meanwhile (no area).
std::vector<TopLevelWindow> TwoWindows()
{
    TopLevelWindow framed;
    framed.outer = {100, 100, 610, 430};
    framed.client = {105, 125, 605, 425};
    framed.extents[0] = framed.extents[1] = framed.extents[3] = 5;
    framed.extents[2] = 25;
    TopLevelWindow bare;
    bare.outer = bare.client = {400, 300, 900, 700};
    bare.clientIsTopLevel = true;
    TopLevelWindow gone;
    gone.outer = gone.client = {0, 0, 0, 0};
    return {framed, bare, gone};
}

QString Copied(MeasureOverlay* overlay)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(overlay, Qt::Key_C, Qt::ControlModifier);
    return QGuiApplication::clipboard()->text();
}

struct PaintRecorder : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

} // namespace

class TestMeasureWindow : public MeasureOverlayFixture {
    Q_OBJECT

private slots:
    void hoverOutlinesTheTopmostWindow_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPoint>("onOutline");
        // The frame's left edge, below the legend in the top-left corner.
        QTest::newRow("framed alone") << QPoint(200, 200) << kFramed << QPoint(98, 380);
        QTest::newRow("on the frame's title") << QPoint(300, 110) << kFramed << QPoint(98, 380);
        QTest::newRow("where both lie, the upper") << QPoint(500, 400) << kBare << QPoint(700, 300);
        QTest::newRow("outside every window") << QPoint(1500, 900) << QString() << QPoint();
    }
    void hoverOutlinesTheTopmostWindow()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, text);
        QFETCH(QPoint, onOutline);
        const auto overlay = open();
        QVERIFY(overlay);
        overlay->setWindows(TwoWindows());
        QTest::keyClick(overlay.get(), Qt::Key_4);
        QCOMPARE(overlay->tool(), MeasureTool::Window);
        QVERIFY(!overlay->legendLines().contains(kNoWindows));
        Send(overlay.get(), QEvent::MouseMove, at);
        QCOMPARE(overlay->textToCopy(), text);
        QCOMPARE(bool(overlay->current()), !text.isEmpty());
        if (text.isEmpty()) return;
        QVERIFY(!overlay->layout().liveLabel.isEmpty());
        // The outline is drawn in the live colour on the window's edge (the client's dashed: one
        // of a few pixels along it); the window's inside stays as the screen showed it.
        const QImage shown = overlay->grab().toImage();
        bool outlined = false;
        for (int dx = 0; dx < 6; ++dx) outlined = outlined || shown.pixelColor(onOutline + QPoint(dx, 0)) == QColor(0, 220, 255);
        QVERIFY(outlined);
        QCOMPARE(shown.pixelColor(QPoint(150, 300)), QColor(Qt::white));
    }

    void aClickPinsTheWindowAndCtrlCCopiesIt()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        overlay->setWindows(TwoWindows());
        QTest::keyClick(overlay.get(), Qt::Key_4);
        Send(overlay.get(), QEvent::MouseMove, QPoint(200, 200));
        QCOMPARE(Copied(overlay.get()), kFramed);
        Send(overlay.get(), QEvent::MouseButtonPress, QPoint(200, 200), Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseButtonRelease, QPoint(200, 200), Qt::LeftButton);
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(MeasurementText(overlay->pinned().front(), MeasureWords{})), kFramed);
        // Hovering goes on: the window under the pointer is what is copied, as with the gaps.
        Send(overlay.get(), QEvent::MouseMove, QPoint(800, 600));
        QCOMPARE(Copied(overlay.get()), kBare);
        // Nothing under the pointer: the last pin is copied.
        Send(overlay.get(), QEvent::MouseMove, QPoint(1500, 900));
        QCOMPARE(Copied(overlay.get()), kFramed);
        // A click on no window pins nothing.
        Send(overlay.get(), QEvent::MouseButtonPress, QPoint(1500, 900), Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseButtonRelease, QPoint(1500, 900), Qt::LeftButton);
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
    }

    // Moving within one window draws again its outline and the loupe, not the window's inside.
    void hoveringWithinAWindowRepaintsLittle()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        overlay->setWindows(TwoWindows());
        QTest::keyClick(overlay.get(), Qt::Key_4);
        Send(overlay.get(), QEvent::MouseMove, QPoint(200, 200));
        QTest::qWait(50);
        PaintRecorder recorder;
        overlay->installEventFilter(&recorder);
        Send(overlay.get(), QEvent::MouseMove, QPoint(210, 205));
        QTest::qWait(50);
        overlay->removeEventFilter(&recorder);
        QVERIFY(!recorder.painted.isEmpty());
        QVERIFY(!recorder.painted.contains(QPoint(150, 300)));
        QVERIFY(!recorder.painted.contains(QPoint(560, 150)));
    }

    // What a move repaints, drawn over the picture before it, is what a whole repaint shows.
    void aMoveRepaintsAllItChanges_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("within a window") << QPoint(200, 200) << QPoint(207, 203);
        QTest::newRow("loupe over the frame") << QPoint(300, 140) << QPoint(300, 60);
        QTest::newRow("to the window above") << QPoint(200, 200) << QPoint(500, 400);
        QTest::newRow("off every window") << QPoint(500, 400) << QPoint(1500, 900);
        QTest::newRow("onto a window") << QPoint(1500, 900) << QPoint(200, 200);
    }
    void aMoveRepaintsAllItChanges()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        const auto overlay = open();
        QVERIFY(overlay);
        overlay->setWindows(TwoWindows());
        QTest::keyClick(overlay.get(), Qt::Key_4);
        // A pinned window across the path.
        Send(overlay.get(), QEvent::MouseMove, QPoint(800, 650));
        Send(overlay.get(), QEvent::MouseButtonPress, QPoint(800, 650), Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseButtonRelease, QPoint(800, 650), Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseMove, from);
        QTest::qWait(50);
        const QImage before = overlay->grab().toImage();
        PaintRecorder recorder;
        overlay->installEventFilter(&recorder);
        Send(overlay.get(), QEvent::MouseMove, to);
        QTest::qWait(50);
        overlay->removeEventFilter(&recorder);
        const QImage after = overlay->grab().toImage();
        QVERIFY(!recorder.painted.isEmpty());
        QImage shown = before.convertToFormat(QImage::Format_RGB32);
        overlay->render(&shown, recorder.painted.boundingRect().topLeft(), recorder.painted);
        const QImage expected = after.convertToFormat(QImage::Format_RGB32);
        int wrong = 0;
        QPoint first;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (shown.pixel(x, y) != expected.pixel(x, y) && wrong++ == 0) first = QPoint(x, y);
        QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels differ from a whole repaint, the first at (%2, %3)")
                                            .arg(wrong).arg(first.x()).arg(first.y())));
    }

    void withoutAWindowListTheLegendSaysSo()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QVERIFY(!overlay->windowsKnown());
        QVERIFY(!overlay->legendLines().contains(kNoWindows));
        QTest::keyClick(overlay.get(), Qt::Key_4);
        QVERIFY(overlay->legendLines().contains(kNoWindows));
        QVERIFY(overlay->legendLines().constFirst().contains(QStringLiteral("[4: Window]")));
        Send(overlay.get(), QEvent::MouseMove, QPoint(600, 500));
        Send(overlay.get(), QEvent::MouseButtonPress, QPoint(600, 500), Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseButtonRelease, QPoint(600, 500), Qt::LeftButton);
        QVERIFY(!overlay->current());
        QVERIFY(overlay->pinned().empty());
        QVERIFY(overlay->textToCopy().isEmpty());
        // Another tool: the sentence goes.
        QTest::keyClick(overlay.get(), Qt::Key_3);
        QVERIFY(!overlay->legendLines().contains(kNoWindows));
    }

    // The ruler's M hands the overlay the windows read with the picture; an empty list is a list.
    void theLauncherHandsOverTheWindows_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("empty");
        QTest::newRow("two windows") << true << false;
        QTest::newRow("no window at all") << true << true;
        QTest::newRow("no list") << false << false;
    }
    void theLauncherHandsOverTheWindows()
    {
        QFETCH(bool, known);
        QFETCH(bool, empty);
        fakes_->capture.picture = [](const QRect& area) { return WhiteWithBlackBox(area.size()); };
        if (known) fakes_->capture.windows = empty ? std::vector<TopLevelWindow>{} : TwoWindows();
        form_->SetUnits(ruPixel);
        form_->FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QCOMPARE(OpenOverlays().size(), 1);
        MeasureOverlay* overlay = OpenOverlays().constFirst();
        QCOMPARE(overlay->windowsKnown(), known);
        QTest::keyClick(overlay, Qt::Key_4);
        QCOMPARE(overlay->legendLines().contains(kNoWindows), !known);
        Send(overlay, QEvent::MouseMove, QPoint(500, 400));
        QCOMPARE(overlay->textToCopy(), known && !empty ? kBare : QString());
    }
};

QTEST_MAIN(TestMeasureWindow)
#include "tst_measure_window.moc"
