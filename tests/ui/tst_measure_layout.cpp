// Sizes and places of what the measuring overlay gives to read: the loupe and its caption, the
// legend and the labels, at 96 and 192 dpi.
#include "measure_overlay_fixture.h"

#include <QFontMetrics>
#include <QtTest>

#include <cstdlib>

using namespace quillane;
using quillane::testing::MeasureOverlayFixture;
using quillane::testing::Send;

namespace {

// about a third of the way up: a digit cut off loses far more than the faint rims.
QRect InkIn(const QImage& image, const QRect& part)
{
    QRect ink;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (qGray(image.pixel(x, y)) > 90) ink |= QRect(x, y, 1, 1);
    return ink;
}

} // namespace

class TestMeasureLayout : public MeasureOverlayFixture {
    Q_OBJECT

private slots:
    // The loupe's caption is drawn whole, inside the loupe, wherever the pointer is and at any
    // text size: its ink is as wide as the text is in that font.
    void theLoupeCaptionIsWholeAtEachCornerAndDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QPoint>("at");
        for (const int dpi : {96, 192}) {
            const QByteArray d = QByteArray::number(dpi) + " dpi, ";
            QTest::newRow(d + "top left") << dpi << QPoint(0, 0);
            QTest::newRow(d + "top right") << dpi << QPoint(1919, 0);
            QTest::newRow(d + "bottom left") << dpi << QPoint(0, 1079);
            QTest::newRow(d + "bottom right") << dpi << QPoint(1919, 1079);
            QTest::newRow(d + "inside the black box") << dpi << QPoint(1000, 200);
            QTest::newRow(d + "middle") << dpi << QPoint(960, 540);
        }
    }
    void theLoupeCaptionIsWholeAtEachCornerAndDpi()
    {
        QFETCH(int, dpi);
        QFETCH(QPoint, at);
        fakes_->desktop.dpiX = fakes_->desktop.dpiY = dpi;
        const auto overlay = open();
        QVERIFY(overlay);
        Send(overlay.get(), QEvent::MouseMove, at);
        QCOMPARE(overlay->pointer(), at);
        const MeasureOverlay::Layout layout = overlay->layout();
        QVERIFY(QRect(0, 0, 1920, 1080).contains(layout.loupe));
        QVERIFY(layout.loupe.adjusted(1, 1, -1, -1).contains(layout.caption));
        const bool black = QRect(QPoint(500, 400), QPoint(799, 599)).contains(at);
        const QString caption = QStringLiteral("%1, %2  %3").arg(at.x()).arg(at.y()).arg(black ? QStringLiteral("#000000") : QStringLiteral("#FFFFFF"));
        const QFontMetrics metrics(overlay->textFont(at));
        const QRect text = metrics.tightBoundingRect(caption);
        QVERIFY2(layout.caption.width() >= text.width() && layout.caption.height() >= text.height(),
                 qPrintable(QStringLiteral("%1 px of text in a caption %2 px wide").arg(text.width()).arg(layout.caption.width())));

        // What is on the screen after a pointer move, not after a whole repaint.
        QTest::qWait(50);
        const QImage shown = overlay->grab().toImage();
        const QRect ink = InkIn(shown, layout.caption);
        QVERIFY(!ink.isEmpty());
        QVERIFY2(std::abs(ink.width() - text.width()) <= 4,
                 qPrintable(QStringLiteral("ink %1 px wide for %2 px of text").arg(ink.width()).arg(text.width())));
    }

    // At 192 dpi everything a person reads is twice its size at 96; the loupe magnifies twice as
    // many pixels on each side, eight times.
    void textAndLoupeFollowTheDpi()
    {
        const auto at96 = open();
        QVERIFY(at96);
        Send(at96.get(), QEvent::MouseMove, QPoint(960, 540));
        const MeasureOverlay::Layout small = at96->layout();
        const int smallFont = at96->textFont(QPoint(960, 540)).pixelSize();
        fakes_->desktop.dpiX = fakes_->desktop.dpiY = 192;
        const auto at192 = open();
        QVERIFY(at192);
        Send(at192.get(), QEvent::MouseMove, QPoint(960, 540));
        const MeasureOverlay::Layout large = at192->layout();
        QVERIFY(std::abs(at192->textFont(QPoint(960, 540)).pixelSize() - 2 * smallFont) <= 1);
        QVERIFY2(large.loupe.height() >= 2 * small.loupe.height() - 20 && large.legend.height() >= 2 * small.legend.height() - 4,
                 qPrintable(QStringLiteral("loupe %1 -> %2, legend %3 -> %4")
                                .arg(small.loupe.height()).arg(large.loupe.height())
                                .arg(small.legend.height()).arg(large.legend.height())));
        // The measurements themselves stay in screen pixels.
        QTest::keyClick(at192.get(), Qt::Key_3);
        Send(at192.get(), QEvent::MouseMove, QPoint(600, 450));
        QCOMPARE(at192->textToCopy(), QStringLiteral("Gaps (600, 450): width 300 px, height 200 px"));
    }

    // The label of the measurement under way, and of the one just pinned, is never under the
    // loupe, and stays whole on its monitor, even at the edges of the screen.
    void aFreshLabelKeepsClearOfTheLoupe_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("tool");
        QTest::addColumn<QPoint>("at");
        const QPoint places[] = {{0, 0}, {1919, 0}, {0, 1079}, {1919, 1079}, {960, 1079}, {1919, 540}, {960, 0}, {700, 500}};
        const char* tools[] = {"line", "box", "gaps"};
        for (const int dpi : {96, 192})
            for (int tool = 0; tool < 3; ++tool)
                for (const QPoint& at : places)
                    QTest::newRow(QStringLiteral("%1 dpi, %2 to (%3, %4)")
                                      .arg(dpi).arg(QLatin1String(tools[tool])).arg(at.x()).arg(at.y())
                                      .toLatin1())
                        << dpi << tool << at;
    }
    void aFreshLabelKeepsClearOfTheLoupe()
    {
        QFETCH(int, dpi);
        QFETCH(int, tool);
        QFETCH(QPoint, at);
        fakes_->desktop.dpiX = fakes_->desktop.dpiY = dpi;
        const auto overlay = open(ruInch);
        QVERIFY(overlay);
        QTest::keyClick(overlay.get(), Qt::Key(Qt::Key_1 + tool));
        const QRect screen(0, 0, 1920, 1080);
        if (MeasureTool(tool) != MeasureTool::Gaps) {
            Send(overlay.get(), QEvent::MouseButtonPress, QPoint(1250, 700), Qt::LeftButton);
            Send(overlay.get(), QEvent::MouseMove, at);
        } else {
            Send(overlay.get(), QEvent::MouseMove, at);
        }
        QVERIFY(overlay->current());
        MeasureOverlay::Layout layout = overlay->layout();
        QVERIFY(!layout.liveLabel.isEmpty());
        QVERIFY2(!layout.liveLabel.intersects(layout.loupe),
                 qPrintable(QStringLiteral("label (%1, %2) %3 x %4 under the loupe (%5, %6) %7 x %8")
                                .arg(layout.liveLabel.x()).arg(layout.liveLabel.y()).arg(layout.liveLabel.width())
                                .arg(layout.liveLabel.height()).arg(layout.loupe.x()).arg(layout.loupe.y())
                                .arg(layout.loupe.width()).arg(layout.loupe.height())));
        QVERIFY(screen.contains(layout.liveLabel));
        // On a screen this size there is room beside the legend too.
        QVERIFY(!layout.liveLabel.intersects(layout.legend));
        // Its text fits it.
        const QString values = QString::fromStdString(MeasurementValuesText(*overlay->current(), MeasureOverlay::TranslatedWords()));
        QVERIFY(layout.liveLabel.width() > QFontMetrics(overlay->textFont(at)).horizontalAdvance(values));

        Send(overlay.get(), QEvent::MouseButtonRelease, at, Qt::LeftButton);
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        layout = overlay->layout();
        QVERIFY(!layout.pinnedLabels.front().intersects(layout.loupe));
        QVERIFY(screen.contains(layout.pinnedLabels.front()));
    }

    // A label whose monitor is unplugged moves onto a monitor that is left, whole.
    void aLabelStaysWholeOnTheMonitorsLeft_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        for (const int dpi : {96, 192}) {
            const QByteArray d = QByteArray::number(dpi) + " dpi, ";
            QTest::newRow(d + "line into the unplugged one") << dpi << QPoint(1700, 500) << QPoint(2300, 600);
            QTest::newRow(d + "line out of it") << dpi << QPoint(3000, 900) << QPoint(1800, 1000);
            QTest::newRow(d + "at its far edge") << dpi << QPoint(1000, 100) << QPoint(3199, 1023);
        }
    }
    void aLabelStaysWholeOnTheMonitorsLeft()
    {
        QFETCH(int, dpi);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        fakes_->desktop.dpiX = fakes_->desktop.dpiY = dpi;
        fakes_->desktop.others.push_back(Monitor{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024), dpi, dpi});
        const auto overlay = open(ruInch);
        QVERIFY(overlay);
        Send(overlay.get(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        Send(overlay.get(), QEvent::MouseMove, to);
        Send(overlay.get(), QEvent::MouseButtonRelease, to, Qt::LeftButton);
        QCOMPARE(overlay->pinned().size(), std::size_t{1});
        fakes_->desktop.others.clear();
        overlay->monitorsChanged();
        QCOMPARE(overlay->geometry(), QRect(0, 0, 1920, 1080));
        const QRect label = overlay->layout().pinnedLabels.front();
        QVERIFY2(QRect(0, 0, 1920, 1080).contains(label),
                 qPrintable(QStringLiteral("label at (%1, %2) %3 x %4").arg(label.x()).arg(label.y()).arg(label.width()).arg(label.height())));
        const QString values = QString::fromStdString(MeasurementValuesText(overlay->pinned().front(), MeasureWords{}));
        QVERIFY(label.width() > QFontMetrics(overlay->textFont(label.center())).horizontalAdvance(values));
    }
};

QTEST_MAIN(TestMeasureLayout)
#include "tst_measure_layout.moc"
