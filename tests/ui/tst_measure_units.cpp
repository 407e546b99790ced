// The measuring overlay's unit keys, its other copies, a box's ratio and the distances shown
// between pins, on a fake 1920 x 1080 desktop whose picture is white with a black box from
// (500, 400) to (799, 599).
#include "measure_overlay_fixture.h"

#include <QClipboard>
#include <QtTest>

#include <memory>

using namespace quillane;
using quillane::testing::MeasureOverlayFixture;
using quillane::testing::Send;

namespace {

// The colour of the marks drawn between a hovered or selected pin and its nearest pins.
const QColor kDistanceColour(255, 210, 0);

// One press, move and release. The tool chosen before it decides what is pinned.
void Drag(MeasureOverlay* overlay, QPoint from, QPoint to)
{
    Send(overlay, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Send(overlay, QEvent::MouseMove, to);
    Send(overlay, QEvent::MouseButtonRelease, to, Qt::LeftButton);
}

// Key 2 picks the box tool before the drag.
void PinBox(MeasureOverlay* overlay, QPoint from, QPoint to)
{
    QTest::keyClick(overlay, Qt::Key_2);
    Drag(overlay, from, to);
}

QString Clipboard()
{
    // Reads the application clipboard the overlay copies into.
    return QGuiApplication::clipboard()->text();
}

// A measurement's values in default words: the text a label is sized for.
QString Values(const Measurement& m)
{
    return QString::fromStdString(MeasurementValuesText(m, MeasureWords{}));
}

} // namespace

class TestMeasureUnits : public MeasureOverlayFixture {
    Q_OBJECT

private slots:
    void f3StepsTheUnitAsTheRulerDoes_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("forward");
        QTest::addColumn<int>("backward");
        QTest::addColumn<int>("expected");
        // F3 steps forward and Shift+F3 backward through the units.
        QTest::newRow("pixel to percent") << int(ruPixel) << 1 << 0 << int(ruPercent);
        QTest::newRow("pica wraps to inch") << int(ruPica) << 1 << 0 << int(ruInch);
        QTest::newRow("inch back wraps to pica") << int(ruInch) << 0 << 1 << int(ruPica);
        QTest::newRow("centimetre back to inch") << int(ruCentimetre) << 0 << 1 << int(ruInch);
        // Five steps forward come back to pixels. With the other rows the cycle is pixel, percent,
        // pica, inch, centimetre.
        QTest::newRow("all the way round") << int(ruPixel) << 5 << 0 << int(ruPixel);
        QTest::newRow("there and back") << int(ruCentimetre) << 3 << 3 << int(ruCentimetre);
    }
    void f3StepsTheUnitAsTheRulerDoes()
    {
        QFETCH(int, start);
        QFETCH(int, forward);
        QFETCH(int, backward);
        QFETCH(int, expected);
        // Opens in the row's starting unit.
        const auto overlay = open(start);
        QVERIFY(overlay);
        // A box over the black box, pinned before the unit changes.
        PinBox(overlay.get(), {500, 400}, {799, 599});
        // A line under way follows too.
        QTest::keyClick(overlay.get(), Qt::Key_1);
        // A press and a move with no release leave a live line, current(), still being drawn.
        Send(overlay.get(), QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseMove, {300, 100});
        for (int i = 0; i < forward; ++i) QTest::keyClick(overlay.get(), Qt::Key_F3);
        for (int i = 0; i < backward; ++i) QTest::keyClick(overlay.get(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(overlay->unit(), expected);
        // The pinned box and the live line both take on the new unit, not only the overlay's
        // setting.
        QCOMPARE(overlay->pinned().front().unit, expected);
        QVERIFY(overlay->current());
        QCOMPARE(overlay->current()->unit, expected);
        // Each label is laid out for its new text.
        const MeasureOverlay::Layout layout = overlay->layout();
        // textFont takes a point. The box's second corner is passed, and the same metrics serve
        // the live label.
        const QFontMetrics metrics(overlay->textFont({799, 599}));
        const int pinnedText = metrics.horizontalAdvance(Values(overlay->pinned().front()));
        // The label is wider than its text by less than 40 pixels, so it was resized to the new
        // text rather than kept at an old width.
        QVERIFY2(layout.pinnedLabels.front().width() > pinnedText
                     && layout.pinnedLabels.front().width() < pinnedText + 40,
                 qPrintable(QStringLiteral("label %1 wide for text %2 wide").arg(layout.pinnedLabels.front().width()).arg(pinnedText)));
        const int liveText = metrics.horizontalAdvance(Values(*overlay->current()));
        QVERIFY(layout.liveLabel.width() > liveText && layout.liveLabel.width() < liveText + 40);
    }

    // The pinned layer is drawn again: the old, wider label leaves no trace beside the new one.
    void aPinnedLabelIsRedrawnInTheNewUnit()
    {
        // Inches first, whose label text is wider than the pixel one.
        const auto overlay = open(ruInch);
        QVERIFY(overlay);
        PinBox(overlay.get(), {500, 400}, {799, 599});
        // The pointer moves away, so no hover marks are drawn over the label.
        Send(overlay.get(), QEvent::MouseMove, {1500, 900});
        const QRect before = overlay->layout().pinnedLabels.front();
        const QImage inInches = overlay->grab(before).toImage();
        // Two steps forward: inch, centimetre, pixel.
        QTest::keyClick(overlay.get(), Qt::Key_F3);
        QTest::keyClick(overlay.get(), Qt::Key_F3);
        QCOMPARE(overlay->unit(), ruPixel);
        const QRect after = overlay->layout().pinnedLabels.front();
        QVERIFY2(after.width() < before.width(), qPrintable(QStringLiteral("%1 then %2").arg(before.width()).arg(after.width())));
        // The area of the old label changed.
        QVERIFY(overlay->grab(before).toImage() != inInches);
        const QImage now = overlay->grab(overlay->rect()).toImage();
        // A point two pixels inside the old label's right edge and outside the new one must be
        // white again: the wider label was erased, not drawn over.
        const QPoint beyond(before.right() - 2, before.center().y());
        QVERIFY(!after.contains(beyond));
        QCOMPARE(now.pixelColor(beyond), QColor(Qt::white));
        QVERIFY(now.pixelColor(after.center()) != QColor(Qt::white));
    }

    void theLegendNamesTheUnit()
    {
        const auto overlay = open(ruPixel);
        QVERIFY(overlay);
        Send(overlay.get(), QEvent::MouseMove, {1500, 900});
        const QRect legend = overlay->layout().legend;
        const QImage inPixels = overlay->grab(legend).toImage();
        // One step back from pixels gives centimetres.
        QTest::keyClick(overlay.get(), Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(overlay->unit(), ruCentimetre);
        QVERIFY(overlay->grab(overlay->layout().legend).toImage() != inPixels);
    }

    // A measurement on the second monitor reads in percent of that monitor, not of the first.
    void percentStillFollowsEachMonitor()
    {
        // A second monitor, 1280 wide, starting at x 1920.
        fakes_->desktop.others.push_back(Monitor{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024), 96, 96});
        const auto overlay = open(ruPixel);
        QVERIFY(overlay);
        // 128 pixels on the second monitor: 128 / 1280 = 10.00 %.
        Drag(overlay.get(), {1920, 10}, {2048, 10});
        // 192 pixels on the first monitor: 192 / 1920 = 10.00 %. Both read 10 % although their
        // pixel lengths differ.
        Drag(overlay.get(), {0, 10}, {192, 10});
        QTest::keyClick(overlay.get(), Qt::Key_F3);
        QCOMPARE(overlay->unit(), ruPercent);
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // Points are given relative to their monitor, so the drag from x 1920 to 2048 reads (0,
        // 10) – (128, 10). Pins are listed in the order made, each with its pixels in parentheses.
        QCOMPARE(Clipboard(),
                 QStringLiteral("Line (0, 10) \u2013 (128, 10): \u0394x 10.00 %, \u0394y 0.00 %, length 10.00 %, angle 0.0\u00b0"
                                " (\u0394x 128 px, \u0394y 0 px, length 128 px)\n"
                                "Line (0, 10) \u2013 (192, 10): \u0394x 10.00 %, \u0394y 0.00 %, length 10.00 %, angle 0.0\u00b0"
                                " (\u0394x 192 px, \u0394y 0 px, length 192 px)"));
    }

    void ctrlShiftCCopiesEveryPinInOrder()
    {
        const auto overlay = open(ruPixel);
        QVERIFY(overlay);
        // The seeded text shows that Ctrl+Shift+C leaves the clipboard alone when there are no
        // pins.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Clipboard(), QStringLiteral("before"));

        // With no tool key pressed yet, the drag pins a line.
        Drag(overlay.get(), {100, 200}, {400, 200});
        PinBox(overlay.get(), {500, 400}, {799, 599});
        QTest::keyClick(overlay.get(), Qt::Key_3);
        // The move comes before the press, so the gaps are measured at (1000, 500).
        Send(overlay.get(), QEvent::MouseMove, {1000, 500});
        Send(overlay.get(), QEvent::MouseButtonPress, {1000, 500}, Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseButtonRelease, {1000, 500}, Qt::LeftButton);
        QCOMPARE(overlay->pinned().size(), std::size_t{3});
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        // At (1000, 500) the width is 1120, from column 800 after the black box to the screen
        // edge. The height is the full 1080, since nothing lies in that column.
        QCOMPARE(Clipboard(),
                 QStringLiteral("Line (100, 200) \u2013 (400, 200): \u0394x 300 px, \u0394y 0 px, length 300 px, angle 0.0\u00b0\n"
                                "Box (500, 400) \u2013 (799, 599): width 300 px, height 200 px, ratio 3:2 (1.50)\n"
                                "Gaps (1000, 500): width 1120 px, height 1080 px"));

        // In another unit each line gives the pixels too.
        QTest::keyClick(overlay.get(), Qt::Key_F3, Qt::ShiftModifier); // centimetres
        // Ctrl+Shift+C copies every pin again, now in centimetres.
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QStringList lines = Clipboard().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        // Width and height convert with different factors: 300 px reads 7.94 cm while 200 px reads
        // 10.58 cm, so each axis has its own calibration.
        QCOMPARE(lines.at(1), QStringLiteral("Box (500, 400) \u2013 (799, 599): width 7.94 cm, height 10.58 cm, ratio 3:2 (1.50)"
                                             " (width 300 px, height 200 px)"));
    }

    void cCopiesTheColourUnderTheLoupe_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("expected");
        QTest::newRow("white") << QPoint(100, 100) << QStringLiteral("#FFFFFF");
        QTest::newRow("black box") << QPoint(600, 500) << QStringLiteral("#000000");
        // One odd pixel next to a white one, to prove the colour is read at the exact pixel.
        QTest::newRow("one odd pixel") << QPoint(1234, 567) << QStringLiteral("#12AB5C");
        QTest::newRow("its neighbour") << QPoint(1235, 567) << QStringLiteral("#FFFFFF");
        QTest::newRow("last pixel") << QPoint(1919, 1079) << QStringLiteral("#0A0B0C");
    }
    void cCopiesTheColourUnderTheLoupe()
    {
        QFETCH(QPoint, at);
        QFETCH(QString, expected);
        // The test's own picture with two altered pixels, so the overlay is built directly instead
        // of through open().
        QImage picture = quillane::testing::WhiteWithBlackBox({1920, 1080});
        picture.setPixelColor(1234, 567, QColor(0x12, 0xab, 0x5c));
        picture.setPixelColor(1919, 1079, QColor(10, 11, 12));
        MeasureOverlay overlay(fakes_->desktop, picture, {0, 0}, ruPixel, AxisCalibration{96, 96, 0.0, 0.0});
        // The overlay lives on the stack. Deleting itself on close would free it a second time.
        overlay.setAttribute(Qt::WA_DeleteOnClose, false);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        Send(&overlay, QEvent::MouseMove, at);
        // A plain C copies the pixel under the pointer as #RRGGBB in uppercase hex.
        QTest::keyClick(&overlay, Qt::Key_C);
        QCOMPARE(Clipboard(), expected);
        QCOMPARE(overlay.colourToCopy(), expected);
        // Shift+C is no command.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // The clipboard keeps "before": Shift+C copies nothing.
        QTest::keyClick(&overlay, Qt::Key_C, Qt::ShiftModifier);
        QCOMPARE(Clipboard(), QStringLiteral("before"));
    }

    void aBoxGivesItsAspectRatio_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QString>("copied");
        QTest::newRow("whole screen") << QPoint(0, 0) << QPoint(1919, 1079)
                                      << QStringLiteral("Box (0, 0) \u2013 (1919, 1079): width 1920 px, height 1080 px, ratio 16:9 (1.78)");
        // A backward drag keeps its corners in drag order, but the sizes stay positive.
        QTest::newRow("dragged backwards") << QPoint(799, 599) << QPoint(500, 400)
                                           << QStringLiteral("Box (799, 599) \u2013 (500, 400): width 300 px, height 200 px, ratio 3:2 (1.50)");
        // Both end pixels count, so a single-pixel box is 1 x 1.
        QTest::newRow("one pixel") << QPoint(10, 10) << QPoint(10, 10)
                                   << QStringLiteral("Box (10, 10) \u2013 (10, 10): width 1 px, height 1 px, ratio 1:1 (1.00)");
        // The ratio shows 0.0010, four decimals, where two would round it to 0.00.
        QTest::newRow("one column") << QPoint(10, 10) << QPoint(10, 1009)
                                    << QStringLiteral("Box (10, 10) \u2013 (10, 1009): width 1 px, height 1000 px, ratio 1:1000 (0.0010)");
    }
    void aBoxGivesItsAspectRatio()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QString, copied);
        const auto overlay = open(ruPixel);
        QVERIFY(overlay);
        PinBox(overlay.get(), from, to);
        // With nothing hovered, Ctrl+C copies the last pin.
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), copied);
        // The label shows it too, and is wide enough for it.
        const QString values = Values(overlay->pinned().front());
        // The ratio, the part after the last ", ", also ends the label's text.
        QVERIFY(values.endsWith(copied.section(QStringLiteral(", "), -1)));
        const QRect label = overlay->layout().pinnedLabels.front();
        QVERIFY(label.width() > QFontMetrics(overlay->textFont(to)).horizontalAdvance(values));
    }

    // Box A from (100, 100) to (299, 199), box B from (400, 120) to (499, 180): 100 pixels apart,
    // facing each other along rows 120 to 180.
    void hoveringAPinShowsTheDistancesToItsNeighbours()
    {
        const auto overlay = open(ruPixel);
        QVERIFY(overlay);
        PinBox(overlay.get(), {100, 100}, {299, 199});
        PinBox(overlay.get(), {400, 120}, {499, 180});
        // The pointer is away from both boxes, so neither is hovered.
        Send(overlay.get(), QEvent::MouseMove, {1500, 900});
        QVERIFY(!overlay->hovered());
        QVERIFY(overlay->layout().distanceLabels.empty());

        // On A's right edge.
        Send(overlay.get(), QEvent::MouseMove, {300, 160});
        // x 300 is one column past A's last column, 299, and still counts as on its edge.
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(0));
        const BoxDistances& d = overlay->hoveredDistances();
        QVERIFY(d.right);
        QCOMPARE(d.right->index, std::size_t{1});
        // 100 columns, 300 to 399, separate A's right edge from B's left edge at 400.
        QCOMPARE(d.right->gap, std::int64_t{100});
        // B is A's only neighbour. Nothing lies left of, above or below A.
        QVERIFY(!d.left && !d.above && !d.below);
        QCOMPARE(overlay->layout().distanceLabels.size(), std::size_t{1});
        const QImage shown = overlay->grab(overlay->rect()).toImage();
        // (350, 150) is in the gap on a row both boxes share, and (305, 150) is just right of A.
        // Both show the distance colour.
        QCOMPARE(shown.pixelColor(350, 150), kDistanceColour);
        QCOMPARE(shown.pixelColor(305, 150), kDistanceColour);
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        // While a pin is hovered, Ctrl+C copies it and appends its nearest pins.
        QCOMPARE(Clipboard(), QStringLiteral("Box (100, 100) \u2013 (299, 199): width 200 px, height 100 px, ratio 2:1 (2.00); "
                                             "nearest pins: right 100 px"));

        // In another unit, with the pixels beside.
        QTest::keyClick(overlay.get(), Qt::Key_F3, Qt::ShiftModifier);
        QTest::keyClick(overlay.get(), Qt::Key_F3, Qt::ShiftModifier);
        // Two steps back from pixels: centimetre, then inch.
        QCOMPARE(overlay->unit(), ruInch);
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        // 100 px at 96 per inch is 1.0417 in, shown with three decimals, with the pixels beside
        // it.
        QVERIFY2(Clipboard().endsWith(QStringLiteral("; nearest pins: right 1.042 in (100 px)")), qPrintable(Clipboard()));
        QTest::keyClick(overlay.get(), Qt::Key_F3);
        // Two steps forward bring pixels back.
        QTest::keyClick(overlay.get(), Qt::Key_F3);

        // Inside A, away from its edges, nothing is hovered: one can measure within a pinned box.
        Send(overlay.get(), QEvent::MouseMove, {200, 150});
        QVERIFY(!overlay->hovered());
        QVERIFY(overlay->grab(overlay->rect()).toImage().pixelColor(350, 150) != kDistanceColour);
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        // With nothing hovered, Ctrl+C copies the last pin, B, without distances. Its height 61
        // spans rows 120 to 180.
        QCOMPARE(Clipboard(), QStringLiteral("Box (400, 120) \u2013 (499, 180): width 100 px, height 61 px, ratio 100:61 (1.64)"));

        // On B's label.
        const QRect label = overlay->layout().pinnedLabels.at(1);
        // A pin's label is a hover target, as its edges are.
        Send(overlay.get(), QEvent::MouseMove, label.center());
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(1));
        QVERIFY(overlay->hoveredDistances().left);
        // From B, A lies the same 100 pixels away, on the left.
        QCOMPARE(overlay->hoveredDistances().left->gap, std::int64_t{100});
    }

    void theLastPinnedWinsWhereSeveralMeet()
    {
        const auto overlay = open(ruPixel);
        QVERIFY(overlay);
        PinBox(overlay.get(), {100, 100}, {299, 199});
        QTest::keyClick(overlay.get(), Qt::Key_1);
        // A line along column 299, rows 50 to 700, covering A's right edge.
        Drag(overlay.get(), {299, 50}, {299, 700}); // along A's right edge
        PinBox(overlay.get(), {1000, 100}, {1099, 199});
        Send(overlay.get(), QEvent::MouseMove, {300, 150});
        // (300, 150) touches both A's edge and the line. The later pin, index 1, wins.
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(1));
        // The line overlaps A across and along: its only neighbour is the box on the right.
        const BoxDistances& d = overlay->hoveredDistances();
        QVERIFY(d.right && !d.left && !d.above && !d.below);
        QCOMPARE(d.right->index, std::size_t{2});
        // 700 columns, 300 to 999, between the line at 299 and the box starting at 1000.
        QCOMPARE(d.right->gap, std::int64_t{1000 - 299 - 1});
        // Its neighbour gone, it has none; itself gone, the hover ends.
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(1));
        QVERIFY(!overlay->hoveredDistances().any());
        // The second Backspace removes the line itself, so the hover ends.
        QTest::keyClick(overlay.get(), Qt::Key_Backspace);
        QVERIFY(!overlay->hovered());
        QVERIFY(overlay->layout().distanceLabels.empty());
    }

    // Without a mouse: Tab selects a pin, which shows and copies its distances wherever the pointer
    // is; Delete takes them away with it, and the pins after it keep theirs under their new index.
    void theSelectedPinShowsItsDistances()
    {
        const auto overlay = open(ruPixel);
        QVERIFY(overlay);
        PinBox(overlay.get(), {100, 100}, {299, 199});
        PinBox(overlay.get(), {400, 120}, {499, 180});
        PinBox(overlay.get(), {400, 500}, {499, 599});
        Send(overlay.get(), QEvent::MouseMove, {1500, 900});
        // Nothing is hovered or selected before Tab.
        QVERIFY(!overlay->hovered());

        // The first Tab selects the first pin.
        QTest::keyClick(overlay.get(), Qt::Key_Tab);
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(0));
        // The second pin to its right, the third below it.
        QCOMPARE(overlay->layout().distanceLabels.size(), std::size_t{2});
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(Clipboard().startsWith(QStringLiteral("Box (100, 100) \u2013 (299, 199): width 200 px, height 100 px, "
                                                       "ratio 2:1 (2.00); nearest pins: right 100 px")),
                 qPrintable(Clipboard()));
        // The pointer on another pin does not take the distances from the chosen one.
        Send(overlay.get(), QEvent::MouseMove, {499, 550});
        // The selection wins over the pointer, which now lies on the third pin's right edge.
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(0));

        // The second pin chosen: the third is below it.
        QTest::keyClick(overlay.get(), Qt::Key_Tab);
        // The next Tab moves to the second pin.
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(1));
        QVERIFY(overlay->hoveredDistances().below);
        // 319 rows, 181 to 499, between the second pin's last row and the third's first.
        QCOMPARE(overlay->hoveredDistances().below->gap, std::int64_t{500 - 180 - 1});
        // Delete removes the selected pin and ends both selection and hover.
        QTest::keyClick(overlay.get(), Qt::Key_Delete);
        QVERIFY(!overlay->selected());
        QVERIFY(!overlay->hovered());
        QCOMPARE(overlay->pinned().size(), std::size_t{2});
        Send(overlay.get(), QEvent::MouseMove, {499, 550});
        // The third pin is now index 1, and the pointer on its edge hovers it.
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(1));
    }

    // A pin made under a still pointer is copied as itself; the next move shows its distances.
    void aFreshPinShowsItsDistancesOnTheNextMove()
    {
        const auto overlay = open(ruPixel);
        QVERIFY(overlay);
        PinBox(overlay.get(), {100, 100}, {299, 199});
        // The pointer has not moved since the pin was made, so the pin is not hovered yet.
        QVERIFY(!overlay->hovered());
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(Clipboard(), QStringLiteral("Box (100, 100) \u2013 (299, 199): width 200 px, height 100 px, ratio 2:1 (2.00)"));
        // (298, 198) is inside A, one pixel from its corner (299, 199), close enough to the edges
        // to hover A.
        Send(overlay.get(), QEvent::MouseMove, {298, 198});
        QCOMPARE(overlay->hovered(), std::optional<std::size_t>(0));
        QTest::keyClick(overlay.get(), Qt::Key_C, Qt::ControlModifier);
        // A is the only pin, so it has no neighbours.
        QVERIFY(Clipboard().endsWith(QStringLiteral("; nearest pins: none")));
        // Dragging a new measurement hides them.
        Send(overlay.get(), QEvent::MouseButtonPress, {298, 198}, Qt::LeftButton);
        // Pressing there starts a new measurement, and while it is drawn no pin is hovered.
        Send(overlay.get(), QEvent::MouseMove, {299, 199});
        QVERIFY(!overlay->hovered());
    }
};

QTEST_MAIN(TestMeasureUnits)
#include "tst_measure_units.moc"
