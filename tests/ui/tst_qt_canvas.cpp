// The canvas lays a text out once for both its width and its drawing; what it draws and measures
// must be exactly what drawing and measuring the text with QPainter and QFontMetrics give.

#include "platform/qt_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <string>

using namespace quillane;

// Each row paints the same text twice into 160 x 50 images, once through QtCanvas and once with
// QPainter directly. It then compares the pixels, the measured width and height, and the rectangle
// the canvas reports as touched.
class QtCanvasTest : public QObject {
    Q_OBJECT

private slots:
    void textIsDrawnAndMeasuredAsQtDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        // Readouts of every unit, vertical lines with their trailing blank, scale numbers, pairs
        // a font may kern, and a text with nothing to draw.
        const QStringList texts{QStringLiteral(" 1.354 in"), QStringLiteral(" 0.00 cm"), QStringLiteral(" 622 px"),
                                QStringLiteral(" 45.67 % "), QStringLiteral(" 9.87 Pi"), QStringLiteral(" -3.25 "),
                                QStringLiteral("Pi"), QStringLiteral("16"), QStringLiteral("WAVAV Ty"),
                                QStringLiteral(" ")};
        // 4 sizes by 2 weights by 10 texts give 80 rows; each row name carries its size, weight
        // and text, so a failure names its own case.
        for (const int pixels : {1, 8, 11, 24})
            for (const bool bold : {true, false})
                for (const QString& text : texts)
                    QTest::addRow("%dpx %s '%s'", pixels, bold ? "bold" : "regular", qPrintable(text))
                        << text << pixels << bold;
    }

    void textIsDrawnAndMeasuredAsQtDoes()
    {
        QFETCH(QString, text);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        // Both images use this one QFont, so whatever face stands in for Verdana, the canvas and
        // the direct drawing get the same one.
        QFont font(QStringLiteral("Verdana"));
        font.setStyleHint(QFont::SansSerif);
        font.setBold(bold);
        font.setPixelSize(pixels);
        const std::string utf8 = text.toStdString();

        QImage expected(160, 50, QImage::Format_RGB32);
        expected.fill(Qt::white);
        int expectedWidth = 0;
        int expectedHeight = 0;
        {
            QPainter painter(&expected);
            painter.setFont(font);
            // Metrics are bound to the painter's device, so width and height follow the image's
            // resolution, as the canvas's painter does.
            const QFontMetrics metrics(font, painter.device());
            expectedWidth = metrics.horizontalAdvance(text);
            expectedHeight = metrics.height();
            // The opaque background is a box at the text's top-left, as wide as its advance and as
            // high as the font's line height; the baseline then sits ascent below that top.
            painter.fillRect(QRect(7, 5, expectedWidth, expectedHeight), QColor(250, 240, 230));
            painter.setPen(QColor(20, 30, 200));
            painter.drawText(QPoint(7, 5 + metrics.ascent()), text);
        }

        QImage actual(160, 50, QImage::Format_RGB32);
        actual.fill(Qt::white);
        QRect touched;
        {
            QPainter painter(&actual);
            QtCanvas canvas(painter, font);
            // Measured before it is drawn, as the readout does, and after.
            QCOMPARE(canvas.TextWidth(utf8), expectedWidth);
            QCOMPARE(canvas.TextHeight(utf8), expectedHeight);
            canvas.SetBrushColor(RgbColour(250, 240, 230));
            canvas.SetFontColor(RgbColour(20, 30, 200));
            canvas.SetOpaqueText(true);
            // Opaque text in the brush colour must fill the same box that fillRect fills in the
            // expected image.
            canvas.TextOut(7, 5, utf8);
            QCOMPARE(canvas.TextWidth(utf8), expectedWidth);
            touched = canvas.touched();
        }
        // Compared only after the block, once both painters have ended and the images are
        // finished.
        QCOMPARE(actual, expected);
        QCOMPARE(touched, QRect(7, 5, expectedWidth, expectedHeight));
    }

    void anotherTextIsLaidOutAnew()
    {
        QImage image(120, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(11);
        QtCanvas canvas(painter, font);
        const QFontMetrics metrics(font, painter.device());
        // The long text is measured between two measures of the short one, so the third result
        // must be the short text's own width, not the width of whatever was laid out last.
        QCOMPARE(canvas.TextWidth(" 1 in"), metrics.horizontalAdvance(QStringLiteral(" 1 in")));
        QCOMPARE(canvas.TextWidth(" 100.000 in"), metrics.horizontalAdvance(QStringLiteral(" 100.000 in")));
        QCOMPARE(canvas.TextWidth(" 1 in"), metrics.horizontalAdvance(QStringLiteral(" 1 in")));
    }
};

QTEST_MAIN(QtCanvasTest)
#include "tst_qt_canvas.moc"
