// The measuring overlay's labels: clear of one another, of the lines drawn, of the loupe and of
// the legend, on the screen and in the saved picture; the legend folded to one line; Ctrl+C
// right after a click copies the pin it made.
#include "measure_overlay_fixture.h"
#include "platform/translation.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace quillane;
using quillane::testing::MeasureOverlayFixture;
using quillane::testing::Send;

namespace {

const QColor kPinned(255, 64, 160);
const QColor kLive(0, 220, 255);

// A framed window and a bare one over its lower right, bottom to top.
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
    return {framed, bare};
}

void Drag(MeasureOverlay* overlay, int tool, QPoint from, QPoint to)
{
    QTest::keyClick(overlay, Qt::Key(Qt::Key_1 + tool));
    Send(overlay, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Send(overlay, QEvent::MouseMove, to);
    Send(overlay, QEvent::MouseButtonRelease, to, Qt::LeftButton);
}

void Click(MeasureOverlay* overlay, int tool, QPoint at)
{
    QTest::keyClick(overlay, Qt::Key(Qt::Key_1 + tool));
    Send(overlay, QEvent::MouseMove, at);
    Send(overlay, QEvent::MouseButtonPress, at, Qt::LeftButton);
    Send(overlay, QEvent::MouseButtonRelease, at, Qt::LeftButton);
}

QString Describe(const QRect& r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

enum Case { WindowAfterF3, WindowToolOverAPinnedBox, LaterOutlineAcrossALabel, GapsArmAcrossABoxLabel };

} // namespace

class TestMeasureLabels : public MeasureOverlayFixture {
    Q_OBJECT

private:
    // The cases as a user made them, the pointer left where the last click was.
    static void make(MeasureOverlay* overlay, Case which)
    {
        switch (which) {
        case WindowAfterF3:
            // A pointer near the window's corner, where its label hangs: the loupe is in the way.
            overlay->setWindows(TwoWindows());
            Click(overlay, int(MeasureTool::Window), QPoint(885, 640));
            QTest::keyClick(overlay, Qt::Key_F3);
            break;
        case WindowToolOverAPinnedBox:
            // A box drawn on the bare window's edges; the window tool then finds that window.
            overlay->setWindows(TwoWindows());
            Drag(overlay, int(MeasureTool::Box), QPoint(400, 300), QPoint(899, 699));
            QTest::keyClick(overlay, Qt::Key_4);
            Send(overlay, QEvent::MouseMove, QPoint(700, 500));
            break;
        case LaterOutlineAcrossALabel:
            Drag(overlay, int(MeasureTool::Line), QPoint(300, 600), QPoint(600, 500));
            Drag(overlay, int(MeasureTool::Box), QPoint(650, 470), QPoint(1000, 800));
            break;
        case GapsArmAcrossABoxLabel:
            Drag(overlay, int(MeasureTool::Box), QPoint(500, 400), QPoint(799, 599));
            Click(overlay, int(MeasureTool::Gaps), QPoint(1000, 560));
            break;
        }
    }

private slots:
    void init()
    {
        MeasureOverlayFixture::init();
        QVERIFY(pictures_.isValid());
        qputenv("XDG_PICTURES_DIR", QFile::encodeName(pictures_.path()));
    }
    void cleanup()
    {
        for (const QString& name : QDir(pictures_.path()).entryList(QDir::Files)) QFile::remove(pictures_.filePath(name));
        // A test that failed with the legend folded leaves it as it was for the next.
        if (const auto overlay = open(); overlay && overlay->legendFolded()) QTest::keyClick(overlay.get(), Qt::Key_L);
        UseLanguage(QStringLiteral("default"));
        MeasureOverlayFixture::cleanup();
    }

    // Every pinned label clear of the other labels and of every pin's lines, the live label clear
    // of the pins' labels and of the loupe; in the saved picture no line crosses a label.
    void labelsKeepClearOfOneAnother_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("which");
        for (const auto& [language, dpi] : {std::pair{"default", 96}, std::pair{"default", 192}, std::pair{"fr", 192}}) {
            const QByteArray d = QByteArray(language) + " at " + QByteArray::number(dpi) + " dpi, ";
            const QString l = QString::fromLatin1(language);
            QTest::newRow(d + "a pinned window's label after F3") << l << dpi << int(WindowAfterF3);
            QTest::newRow(d + "the window tool over a pinned box") << l << dpi << int(WindowToolOverAPinnedBox);
            QTest::newRow(d + "a later box's outline across a line's label") << l << dpi << int(LaterOutlineAcrossALabel);
            QTest::newRow(d + "a gaps arm across a box's label") << l << dpi << int(GapsArmAcrossABoxLabel);
        }
    }
    void labelsKeepClearOfOneAnother()
    {
        QFETCH(QString, language);
        QFETCH(int, dpi);
        QFETCH(int, which);
        SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR));
        UseLanguage(language);
        fakes_->desktop.dpiX = fakes_->desktop.dpiY = dpi;
        const auto overlay = open(ruInch);
        QVERIFY(overlay);
        make(overlay.get(), Case(which));
        QVERIFY(!overlay->pinned().empty());
        const MeasureOverlay::Layout layout = overlay->layout();
        const std::vector<Measurement>& pins = overlay->pinned();
        QCOMPARE(layout.pinnedLabels.size(), pins.size());
        for (std::size_t i = 0; i < pins.size(); ++i) {
            const QRect label = layout.pinnedLabels[i];
            for (std::size_t j = 0; j < pins.size(); ++j) {
                QVERIFY2(Overlap(ToRect(label), StrokesOf(pins[j])) == 0,
                         qPrintable(QStringLiteral("label %1 at %2 on the lines of pin %3").arg(i).arg(Describe(label)).arg(j)));
                if (j != i)
                    QVERIFY2(!label.intersects(layout.pinnedLabels[j]), qPrintable(QStringLiteral("labels %1 and %2 meet").arg(i).arg(j)));
            }
            if (which == WindowAfterF3)
                QVERIFY2(!label.intersects(layout.loupe),
                         qPrintable(QStringLiteral("label %1 under the loupe %2").arg(Describe(label), Describe(layout.loupe))));
        }
        // What the pointer measures has a label of its own unless a pin reads the same.
        const auto pinnedAlike = [&pins](const Measurement& m) {
            return std::any_of(pins.begin(), pins.end(), [&m](const Measurement& pin) { return SameReading(pin, m); });
        };
        if (overlay->current() && pinnedAlike(*overlay->current())) QVERIFY(layout.liveLabel.isEmpty());
        if (overlay->current() && !pinnedAlike(*overlay->current())) {
            QVERIFY(!layout.liveLabel.isEmpty());
            QVERIFY(!layout.liveLabel.intersects(layout.loupe));
            for (const QRect& label : layout.pinnedLabels)
                QVERIFY2(!layout.liveLabel.intersects(label),
                         qPrintable(QStringLiteral("the live label %1 on a pinned one %2").arg(Describe(layout.liveLabel), Describe(label))));
        }

        // The saved picture: no pin's colour within a pinned label, the text whole.
        QTest::keyClick(overlay.get(), Qt::Key_S, Qt::ControlModifier);
        const QStringList files = QDir(pictures_.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QImage saved;
        QVERIFY(saved.load(pictures_.filePath(files.first()), "PNG"));
        for (const QRect& label : layout.pinnedLabels)
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = label.left(); x <= label.right(); ++x)
                    QVERIFY2(saved.pixelColor(x, y) != kPinned,
                             qPrintable(QStringLiteral("a line across the label %1 at (%2, %3)").arg(Describe(label)).arg(x).arg(y)));
        // Pictures for a person to look at.
        if (const QByteArray folder = qgetenv("QUILLANE_SHOTS"); !folder.isEmpty()) {
            QTest::qWait(50);
            overlay->grab().save(QStringLiteral("%1/labels-%2-%3-%4.png").arg(QString::fromLocal8Bit(folder), language).arg(dpi).arg(which));
        }
    }

    // A label that moves aside for a new pin is drawn again where it was and where it is: the
    // screen is what the same pins made the other way round show, where it never moved.
    void aLabelThatMovesAsideIsDrawnAgain()
    {
        const auto moved = open(ruInch);
        QVERIFY(moved);
        Drag(moved.get(), int(MeasureTool::Line), QPoint(300, 600), QPoint(600, 500));
        const QRect before = moved->layout().pinnedLabels.front();
        Drag(moved.get(), int(MeasureTool::Box), QPoint(650, 470), QPoint(1000, 800));
        QVERIFY(moved->layout().pinnedLabels.front() != before);
        const auto still = open(ruInch);
        QVERIFY(still);
        Drag(still.get(), int(MeasureTool::Box), QPoint(650, 470), QPoint(1000, 800));
        Drag(still.get(), int(MeasureTool::Line), QPoint(300, 600), QPoint(600, 500));
        // The same tool, the pointer away from both, where no distances show.
        QTest::keyClick(moved.get(), Qt::Key_1);
        Send(still.get(), QEvent::MouseMove, QPoint(1500, 950));
        Send(moved.get(), QEvent::MouseMove, QPoint(1500, 950));
        QCOMPARE(still->layout().pinnedLabels.back(), moved->layout().pinnedLabels.front());
        QCOMPARE(still->layout().pinnedLabels.front(), moved->layout().pinnedLabels.back());
        QTest::qWait(50);
        const QImage a = moved->grab().toImage();
        const QImage b = still->grab().toImage();
        QRect differing;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) differing |= QRect(x, y, 1, 1);
        QVERIFY2(differing.isEmpty(), qPrintable(QStringLiteral("pixels differ within %1").arg(Describe(differing))));
    }

    // Ctrl+C right after a click that pins what lies under the pointer copies that pin while the
    // pointer has only trembled, and the live measurement once the pointer has gone elsewhere.
    void ctrlCRightAfterAClickCopiesThePin_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QPoint>("then");
        QTest::addColumn<bool>("pinCopied");
        QTest::newRow("gaps, the pointer trembling") << int(MeasureTool::Gaps) << QPoint(1000, 500) << QPoint(1008, 508) << true;
        QTest::newRow("gaps, the pointer gone into the box") << int(MeasureTool::Gaps) << QPoint(1000, 500) << QPoint(600, 450) << false;
        QTest::newRow("window, the pointer trembling onto the next") << int(MeasureTool::Window) << QPoint(395, 295) << QPoint(402, 302) << true;
        QTest::newRow("window, the pointer gone to the next") << int(MeasureTool::Window) << QPoint(200, 200) << QPoint(800, 600) << false;
    }
    void ctrlCRightAfterAClickCopiesThePin()
    {
        QFETCH(int, tool);
        QFETCH(QPoint, at);
        QFETCH(QPoint, then);
        QFETCH(bool, pinCopied);
        const auto overlay = open();
        QVERIFY(overlay);
        overlay->setWindows(TwoWindows());
        Click(overlay.get(), tool, at);
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        Send(overlay.get(), QEvent::MouseMove, then);
        QVERIFY(overlay->current());
        const QString pin = QString::fromStdString(MeasurementText(overlay->pinned().back(), MeasureOverlay::TranslatedWords()));
        const QString live = QString::fromStdString(MeasurementText(*overlay->current(), MeasureOverlay::TranslatedWords()));
        QVERIFY(pin != live);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), pinCopied ? pin : live);
        // Once gone elsewhere, coming back does not make the pin the one copied again.
        if (!pinCopied) {
            Send(overlay.get(), QEvent::MouseMove, at + QPoint(9, 9));
            QCOMPARE(overlay->textToCopy(), QString::fromStdString(MeasurementText(*overlay->current(), MeasureOverlay::TranslatedWords())));
        }
    }

    // L folds the legend to the one line that names the key, and unfolds it; overlays opened
    // later keep the choice.
    void lFoldsTheLegendToOneLine_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("language");
        QTest::newRow("96 dpi") << 96 << QStringLiteral("default");
        QTest::newRow("192 dpi") << 192 << QStringLiteral("default");
        QTest::newRow("192 dpi, French") << 192 << QStringLiteral("fr");
    }
    void lFoldsTheLegendToOneLine()
    {
        QFETCH(int, dpi);
        QFETCH(QString, language);
        SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR));
        UseLanguage(language);
        fakes_->desktop.dpiX = fakes_->desktop.dpiY = dpi;
        auto overlay = open();
        QVERIFY(overlay);
        Send(overlay.get(), QEvent::MouseMove, QPoint(960, 540));
        const QStringList lines = overlay->legendLines();
        const QRect unfolded = overlay->layout().legend;
        QVERIFY(lines.join(QLatin1Char('\n')).contains(_("Ctrl+S saves the picture with its pins, L folds this legend")));
        QTest::keyClick(overlay.get(), Qt::Key_L);
        QVERIFY(overlay->legendFolded());
        QCOMPARE(overlay->legendLines(), QStringList{_("L: legend")});
        const QRect folded = overlay->layout().legend;
        QVERIFY2(folded.height() * 3 < unfolded.height() && folded.width() * 4 < unfolded.width(),
                 qPrintable(QStringLiteral("%1 folded from %2").arg(Describe(folded), Describe(unfolded))));
        QVERIFY(overlay->layout().legendTools.empty());
        // What is on the screen is what a whole repaint gives: the rest of the panel is gone.
        QTest::qWait(50);
        const QImage partly = overlay->grab().toImage();
        overlay->repaint();
        QCOMPARE(partly, overlay->grab().toImage());
        QCOMPARE(partly.pixelColor(unfolded.bottomRight() - QPoint(4, 4)), QColor(Qt::white));
        // A message still shows, on the same line.
        QTest::keyClick(overlay.get(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(overlay->legendLines().size(), 1);
        QVERIFY(overlay->legendLines().front().startsWith(_("L: legend")));
        QVERIFY(overlay->legendLines().front().contains(overlay->notice()));
        if (const QByteArray folder = qgetenv("QUILLANE_SHOTS"); !folder.isEmpty())
            overlay->grab().save(QStringLiteral("%1/legend-folded-%2-%3.png").arg(QString::fromLocal8Bit(folder), language).arg(dpi));

        overlay.reset();
        overlay = open();
        QVERIFY(overlay);
        QVERIFY(overlay->legendFolded());
        QTest::keyClick(overlay.get(), Qt::Key_L);
        QVERIFY(!overlay->legendFolded());
        Send(overlay.get(), QEvent::MouseMove, QPoint(960, 540));
        QCOMPARE(overlay->legendLines(), lines);
    }

private:
    QTemporaryDir pictures_;
};

QTEST_MAIN(TestMeasureLabels)
#include "tst_measure_labels.moc"
