// The measuring overlay without a mouse (Space, the arrows, Enter, Tab, Delete), the gaps' arms
// chosen with H, V and G, and the legend's tools chosen by a click. The desktop is white with a
// black box from (500, 400) to (799, 599), both included.
#include "measure_overlay_fixture.h"
#include "platform/translation.h"

#include <QClipboard>
#include <QtTest>

#include <memory>

using namespace quillane;
using quillane::testing::MeasureOverlayFixture;
using quillane::testing::Send;

namespace {

QString TextOf(const Measurement& m)
{
    return QString::fromStdString(MeasurementText(m, MeasureWords{}));
}

QColor PixelOf(MeasureOverlay& overlay, QPoint onScreen)
{
    QTest::qWait(50);
    return overlay.grab().toImage().pixelColor(onScreen - overlay.geometry().topLeft());
}

const QColor kPinned(255, 64, 160);
const QColor kSelected(255, 214, 0);
const QColor kLive(0, 220, 255);

} // namespace

class TestMeasureKeys : public MeasureOverlayFixture {
    Q_OBJECT

private slots:
    void cleanup()
    {
        UseLanguage(QStringLiteral("default"));
        MeasureOverlayFixture::cleanup();
    }

    // Space marks the first point at the pointer, the arrows move the second end with the live
    // measurement following, and Space again pins it as releasing a drag does.
    void spaceArrowsAndSpaceMeasure_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QList<int>>("keys"); // arrow keys, negative when with Shift
        QTest::addColumn<QString>("expected"); // empty: nothing pinned
        QTest::newRow("line") << int(Qt::Key_1)
                              << QList<int>{-Qt::Key_Right, -Qt::Key_Right, -Qt::Key_Right, -Qt::Key_Up, -Qt::Key_Up,
                                            -Qt::Key_Up, -Qt::Key_Up}
                              << QStringLiteral("Line (100, 200) \u2013 (160, 120): \u0394x 60 px, \u0394y 80 px, length 100 px, angle 53.1\u00b0");
        QTest::newRow("line back and down") << int(Qt::Key_1)
                                            << QList<int>{-Qt::Key_Left, -Qt::Key_Down, Qt::Key_Down}
                                            << QStringLiteral("Line (100, 200) \u2013 (80, 221): \u0394x 20 px, \u0394y 21 px, length 29 px, angle -133.6\u00b0");
        QTest::newRow("box") << int(Qt::Key_2) << QList<int>{-Qt::Key_Right, Qt::Key_Right, -Qt::Key_Down}
                             << QStringLiteral("Box (100, 200) \u2013 (121, 220): width 22 px, height 21 px, ratio 22:21 (1.05)");
        QTest::newRow("line without length") << int(Qt::Key_1) << QList<int>{Qt::Key_Right, Qt::Key_Left} << QString();
        QTest::newRow("box of one pixel") << int(Qt::Key_2) << QList<int>{}
                                          << QStringLiteral("Box (100, 200) \u2013 (100, 200): width 1 px, height 1 px, ratio 1:1 (1.00)");
    }
    void spaceArrowsAndSpaceMeasure()
    {
        QFETCH(int, tool);
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        const auto overlay = open();
        QVERIFY(overlay);
        Send(overlay.get(), QEvent::MouseMove, QPoint(100, 200));
        QTest::keyClick(overlay.get(), Qt::Key(tool));
        QTest::keyClick(overlay.get(), Qt::Key_Space);
        QVERIFY(overlay->current());
        QCOMPARE(overlay->current()->a, (PixelPoint{100, 200}));
        for (int key : keys) {
            QTest::keyClick(overlay.get(), Qt::Key(std::abs(key)), key < 0 ? Qt::ShiftModifier : Qt::NoModifier);
            // The live measurement follows, as in a drag.
            QVERIFY(overlay->current());
            QCOMPARE(overlay->current()->b, (PixelPoint{overlay->pointer().x(), overlay->pointer().y()}));
        }
        QVERIFY(overlay->pinned().empty());
        QTest::keyClick(overlay.get(), Qt::Key_Space);
        QVERIFY(!overlay->current());
        if (expected.isEmpty()) {
            QVERIFY(overlay->pinned().empty());
        } else {
            QCOMPARE(overlay->pinned().size(), std::size_t{1});
            QCOMPARE(TextOf(overlay->pinned().front()), expected);
        }
        // The next Space starts another measurement where the pointer now is.
        QTest::keyClick(overlay.get(), Qt::Key_Space);
        QVERIFY(overlay->current());
        QCOMPARE(overlay->current()->a, (PixelPoint{overlay->pointer().x(), overlay->pointer().y()}));
    }

    // Enter pins the gaps under the pointer (Space too, as a click would), and ends a
    // measurement marked with Space; with nothing measured it pins nothing.
    void enterPins_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterPins()
    {
        QFETCH(int, key);
        const auto overlay = open();
        QVERIFY(overlay);
        Send(overlay.get(), QEvent::MouseMove, QPoint(600, 450));
        QTest::keyClick(overlay.get(), Qt::Key_1);
        if (key != Qt::Key_Space) {
            QTest::keyClick(overlay.get(), Qt::Key(key));
            QVERIFY(overlay->pinned().empty());
        }
        QTest::keyClick(overlay.get(), Qt::Key_3);
        QTest::keyClick(overlay.get(), Qt::Key(key));
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        QCOMPARE(TextOf(overlay->pinned().back()), QStringLiteral("Gaps (600, 450): width 300 px, height 200 px"));
        // The gaps stay under the pointer for the next one.
        QVERIFY(overlay->current());

        QTest::keyClick(overlay.get(), Qt::Key_2);
        QTest::keyClick(overlay.get(), Qt::Key_Space);
        QTest::keyClick(overlay.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(overlay.get(), Qt::Key_Return);
        QCOMPARE(overlay->pinned().size(), std::size_t{2});
        QCOMPARE(TextOf(overlay->pinned().back()), QStringLiteral("Box (600, 450) \u2013 (620, 450): width 21 px, height 1 px, ratio 21:1 (21.00)"));
        QVERIFY(!overlay->current());
    }

    // Tab selects the pins in turn and wraps, Shift+Tab goes back; the selected one is drawn in
    // a colour of its own, and is what Ctrl+C copies.
    void tabSelectsInTurn()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_Tab);
        QVERIFY(!overlay->selected());
        pinAll(overlay.get());
        QVERIFY(!overlay->selected());
        // On the box's left edge, clear of the other pins and of their labels.
        const QPoint onTheBox(600, 600);
        QCOMPARE(PixelOf(*overlay, onTheBox), kPinned);

        const std::size_t order[] = {0, 1, 2, 0, 1};
        for (std::size_t expected : order) {
            QTest::keyClick(overlay.get(), Qt::Key_Tab);
            QCOMPARE(overlay->selected(), std::optional<std::size_t>(expected));
        }
        QCOMPARE(PixelOf(*overlay, onTheBox), kSelected);
        QGuiApplication::clipboard()->setText(QString());
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        // The selected pin shows its distances, and is copied with them.
        QCOMPARE(QGuiApplication::clipboard()->text(), TextOf(overlay->pinned().at(1)) + QStringLiteral("; nearest pins: none"));

        QTest::keyClick(overlay.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(overlay->selected(), std::optional<std::size_t>(0));
        QCOMPARE(PixelOf(*overlay, onTheBox), kPinned);
        QTest::keyClick(overlay.get(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(overlay->selected(), std::optional<std::size_t>(2));

        // A new pin ends the choice: Ctrl+C copies it.
        pinOne(overlay.get(), 0);
        QVERIFY(!overlay->selected());
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), TextOf(overlay->pinned().back()));
        QCOMPARE(PixelOf(*overlay, onTheBox), kPinned);
    }

    // A pin chosen and left again is drawn as it was before: the tiles under it are drawn anew,
    // not painted over.
    void aSelectionLeftLeavesNoTrace()
    {
        QImage once;
        {
            const auto overlay = open();
            QVERIFY(overlay);
            pinAll(overlay.get());
            QTest::keyClick(overlay.get(), Qt::Key_Tab);
            QTest::qWait(50);
            once = overlay->grab().toImage();
        }
        const auto overlay = open();
        QVERIFY(overlay);
        pinAll(overlay.get());
        for (int i = 0; i < 7; ++i) QTest::keyClick(overlay.get(), Qt::Key_Tab);
        QCOMPARE(overlay->selected(), std::optional<std::size_t>(0));
        QTest::qWait(50);
        QVERIFY(overlay->grab().toImage() == once);
    }

    // Delete removes the selected pin, wherever it is in the list, and the screen is then as if
    // it had never been pinned.
    void deleteRemovesTheSelected_data()
    {
        QTest::addColumn<int>("removed");
        QTest::newRow("the line, first") << 0;
        QTest::newRow("the box, between") << 1;
        QTest::newRow("the gaps, last") << 2;
    }
    void deleteRemovesTheSelected()
    {
        QFETCH(int, removed);
        QImage expected;
        std::vector<QString> left;
        {
            const auto overlay = open();
            QVERIFY(overlay);
            pinAll(overlay.get(), removed);
            QTest::qWait(50);
            expected = overlay->grab().toImage();
            for (const Measurement& m : overlay->pinned()) left.push_back(TextOf(m));
        }
        const auto overlay = open();
        QVERIFY(overlay);
        // Nothing selected: Delete removes nothing.
        pinAll(overlay.get());
        QTest::keyClick(overlay.get(), Qt::Key_Delete);
        QCOMPARE(overlay->pinned().size(), std::size_t{3});
        for (int i = 0; i <= removed; ++i) QTest::keyClick(overlay.get(), Qt::Key_Tab);
        QTest::keyClick(overlay.get(), Qt::Key_Delete);
        QVERIFY(!overlay->selected());
        std::vector<QString> now;
        for (const Measurement& m : overlay->pinned()) now.push_back(TextOf(m));
        QCOMPARE(now, left);
        QTest::qWait(50);
        QVERIFY(overlay->grab().toImage() == expected);
    }

    // Backspace still removes the last pin; a selection before it stays on its pin.
    void backspaceKeepsTheSelectionOnItsPin()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        pinAll(overlay.get());
        QTest::keyClick(overlay.get(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(overlay->selected(), std::optional<std::size_t>(2));
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QVERIFY(!overlay->selected());
        QTest::keyClick(overlay.get(), Qt::Key_Tab);
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        QCOMPARE(overlay->selected(), std::optional<std::size_t>(0));
        QTest::keyClick(overlay.get(), Qt::Key_Delete);
        QVERIFY(overlay->pinned().empty());
    }

    // H, V and G choose the gaps' arms: drawn, read, copied and pinned with them alone.
    void gapArmsChosenByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("copied");
        QTest::addColumn<bool>("across");
        QTest::addColumn<bool>("upAndDown");
        QTest::newRow("H") << int(Qt::Key_H) << QStringLiteral("Gaps (600, 450): width 300 px") << true << false;
        QTest::newRow("V") << int(Qt::Key_V) << QStringLiteral("Gaps (600, 450): height 200 px") << false << true;
        QTest::newRow("G") << int(Qt::Key_G) << QStringLiteral("Gaps (600, 450): width 300 px, height 200 px") << true << true;
    }
    void gapArmsChosenByKeys()
    {
        QFETCH(int, key);
        QFETCH(QString, copied);
        QFETCH(bool, across);
        QFETCH(bool, upAndDown);
        const auto overlay = open();
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key_3);
        Send(overlay.get(), QEvent::MouseMove, QPoint(600, 450));
        QTest::qWait(50);
        const QImage legendBefore = overlay->grab(overlay->layout().legend).toImage();
        // Another choice first, so that every key changes something.
        QTest::keyClick(overlay.get(), key == Qt::Key_H ? Qt::Key_V : Qt::Key_H);
        QTest::keyClick(overlay.get(), Qt::Key(key));
        QCOMPARE(overlay->textToCopy(), copied);
        // Beside the pointer, clear of the loupe below it and of the label above it.
        QCOMPARE(PixelOf(*overlay, QPoint(510, 450)) == kLive, across);
        QCOMPARE(PixelOf(*overlay, QPoint(600, 590)) == kLive, upAndDown);
        // The legend says which: its words are not those it had with both arms.
        const QImage legendAfter = overlay->grab(overlay->layout().legend).toImage();
        QCOMPARE(legendAfter == legendBefore, key == Qt::Key_G);

        QTest::keyClick(overlay.get(), Qt::Key_Return);
        QTest::keyClick(overlay.get(), Qt::Key_G);
        QCOMPARE(TextOf(overlay->pinned().back()), copied);
        QCOMPARE(overlay->gapArms(), GapArms::Both);
        // The pin keeps its arms once the pointer has moved away.
        Send(overlay.get(), QEvent::MouseMove, QPoint(1500, 900));
        QCOMPARE(PixelOf(*overlay, QPoint(510, 450)) == kPinned, across);
        QCOMPARE(PixelOf(*overlay, QPoint(600, 590)) == kPinned, upAndDown);
    }

    // A click on a tool's entry in the legend chooses it, and measures nothing.
    void aClickOnTheLegendChoosesTheTool_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("tool");
        for (int dpi : {96, 192})
            for (int tool : {int(MeasureTool::Box), int(MeasureTool::Gaps), int(MeasureTool::Line)})
                QTest::newRow(QStringLiteral("%1 dpi, tool %2").arg(dpi).arg(tool + 1).toLatin1()) << dpi << tool;
    }
    void aClickOnTheLegendChoosesTheTool()
    {
        QFETCH(int, dpi);
        QFETCH(int, tool);
        fakes_->desktop.dpiX = fakes_->desktop.dpiY = dpi;
        const auto overlay = open();
        QVERIFY(overlay);
        Send(overlay.get(), QEvent::MouseMove, QPoint(960, 540));
        QTest::keyClick(overlay.get(), Qt::Key(Qt::Key_1 + (tool + 1) % 3));
        const MeasureOverlay::Layout layout = overlay->layout();
        QRect entry;
        for (const auto& [which, rect] : layout.legendTools) {
            QVERIFY(layout.legend.contains(rect));
            if (int(which) == tool) entry = rect;
        }
        QVERIFY(!entry.isEmpty());
        // The pointer reaches the entry from beside it, as a hand does.
        Send(overlay.get(), QEvent::MouseMove, QPoint(entry.right() + 200, entry.center().y()));
        Send(overlay.get(), QEvent::MouseMove, entry.center());
        QCOMPARE(overlay->layout().legend, layout.legend);
        Send(overlay.get(), QEvent::MouseButtonPress, entry.center(), Qt::LeftButton);
        QCOMPARE(int(overlay->tool()), tool);
        if (MeasureTool(tool) != MeasureTool::Gaps) QVERIFY(!overlay->current());
        Send(overlay.get(), QEvent::MouseMove, entry.center() + QPoint(0, 400));
        Send(overlay.get(), QEvent::MouseButtonRelease, entry.center() + QPoint(0, 400), Qt::LeftButton);
        QVERIFY(overlay->pinned().empty());
        QCOMPARE(int(overlay->tool()), tool);
        // The next click measures again.
        Send(overlay.get(), QEvent::MouseButtonPress, QPoint(600, 450), Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseMove, QPoint(700, 500));
        Send(overlay.get(), QEvent::MouseButtonRelease, QPoint(700, 500), Qt::LeftButton);
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
    }

    // With every key in it, the legend still fits a monitor, in every language and at 192 dpi,
    // and its tools' entries lie within it.
    void theLegendFitsInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("dpi");
        for (const char* language : {"default", "en_CA", "en_GB", "en_US", "fr", "es", "nl"})
            for (int dpi : {96, 192})
                QTest::newRow(QStringLiteral("%1 at %2 dpi").arg(QLatin1String(language)).arg(dpi).toLatin1())
                    << QString::fromLatin1(language) << dpi;
    }
    void theLegendFitsInEveryLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, dpi);
        SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR));
        UseLanguage(language);
        // The catalogue is there: the words are not the English ones.
        if (!language.startsWith(QLatin1String("en")) && language != QLatin1String("default"))
            QVERIFY(_("G: both") != QLatin1String("G: both"));
        fakes_->desktop.dpiX = fakes_->desktop.dpiY = dpi;
        const auto overlay = open();
        QVERIFY(overlay);
        // The widest tolerance, the gaps chosen and one arm alone.
        QTest::keyClick(overlay.get(), Qt::Key_3);
        QTest::keyClick(overlay.get(), Qt::Key_H);
        QWheelEvent far(QPointF(960, 540), QPointF(960, 540), QPoint(), QPoint(0, 120 * 300), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(overlay.get(), &far);
        Send(overlay.get(), QEvent::MouseMove, QPoint(960, 540));
        const MeasureOverlay::Layout layout = overlay->layout();
        QVERIFY2(QRect(0, 0, 1920, 1080).contains(layout.legend),
                 qPrintable(QStringLiteral("legend %1 px wide").arg(layout.legend.width())));
        QVERIFY(!layout.legendTools.empty());
        for (const auto& entry : layout.legendTools) QVERIFY(layout.legend.contains(entry.second));
        // Folded, it is one line that names its key, in the same language.
        QTest::keyClick(overlay.get(), Qt::Key_L);
        QCOMPARE(overlay->legendLines(), QStringList{_("L: legend")});
        if (!language.startsWith(QLatin1String("en")) && language != QLatin1String("default"))
            QVERIFY(_("L: legend") != QLatin1String("L: legend"));
        const QRect folded = overlay->layout().legend;
        QVERIFY(layout.legend.contains(folded));
        QVERIFY(folded.height() < layout.legend.height() / 3);
        QTest::keyClick(overlay.get(), Qt::Key_L);
        QVERIFY(!overlay->legendFolded());
    }

    // Off its tools the legend still keeps out of the pointer's way: below them, beside them
    // and in the margin above them.
    void theLegendMovesAsideOffItsTools()
    {
        const auto overlay = open();
        QVERIFY(overlay);
        Send(overlay.get(), QEvent::MouseMove, QPoint(960, 540));
        const MeasureOverlay::Layout layout = overlay->layout();
        const QRect legend = layout.legend;
        QRect tools;
        for (const auto& entry : layout.legendTools) tools |= entry.second;
        for (const QPoint at : {QPoint(legend.left() + 10, legend.bottom() - 2), QPoint(tools.right() + 30, tools.center().y()),
                                QPoint(tools.center().x(), legend.top() - 3)}) {
            Send(overlay.get(), QEvent::MouseMove, QPoint(960, 540));
            Send(overlay.get(), QEvent::MouseMove, at);
            QVERIFY2(!overlay->layout().legend.intersects(legend),
                     qPrintable(QStringLiteral("the legend stays with the pointer at (%1, %2)").arg(at.x()).arg(at.y())));
        }
    }
};

QTEST_MAIN(TestMeasureKeys)
#include "tst_measure_keys.moc"
