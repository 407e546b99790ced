// The program's window icon is the one drawing in data/, rendered at every hicolor size.

#include "ruler/icons.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

#include <cstdlib>

class AppIconTest : public QObject {
    Q_OBJECT

private slots:
    void hasEveryHicolorSize()
    {
        const QList<QSize> sizes = quillane::AppIcon().availableSizes();
        const QList<QSize> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
        QCOMPARE(sizes, expected);
    }

    void everySizeIsTheSourceDrawing_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }

    void everySizeIsTheSourceDrawing()
    {
        QFETCH(int, size);
        QSvgRenderer source(QStringLiteral(QUILLANE_ICON_SOURCE));
        QVERIFY(source.isValid());
        QImage expected(size, size, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            source.render(&painter, QRectF(0, 0, size, size));
        }
        const QImage actual =
            quillane::AppIcon().pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(actual.size(), QSize(size, size));
        // Storing as PNG un-premultiplies the colours; a unit or two of rounding is all it may change.
        int worst = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb a = actual.pixel(x, y);
                const QRgb e = expected.pixel(x, y);
                for (const int d : {qRed(a) - qRed(e), qGreen(a) - qGreen(e), qBlue(a) - qBlue(e), qAlpha(a) - qAlpha(e)})
                    worst = std::max(worst, std::abs(d));
            }
        }
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("a channel differs by %1").arg(worst)));
        // Not an empty picture: the ruler's face is there.
        QVERIFY(expected.pixelColor(size / 2, size / 2).alpha() > 0);
    }
};

QTEST_MAIN(AppIconTest)
#include "tst_app_icon.moc"
