// The ruler window on the offscreen platform: what the pointer, the display modes and the paint
// leave on the face, with a fake 1920 x 1080 desktop at 96 dpi.
#include "ruler_fixture.h"
#include "core/settings_record.h"
#include "ruler/ruler_window.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QtTest>

#include <cstring>
#include <memory>
#include <optional>

using namespace quillane;
using quillane::testing::FakeServices;
using quillane::testing::RulerFixture;

namespace {

constexpr QRgb kFace = qRgb(250, 240, 230);

bool isDark(QRgb c) { return qGray(c) < 100; }

QFont readoutFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    font.setPixelSize(8);
    return font;
}

} // namespace

class TestRulerWindow : public RulerFixture {
    Q_OBJECT

private slots:
    void startsAsTheDefaultRuler()
    {
        QCOMPARE(form_->geometry(), QRect(100, 100, 622, 42));
        QVERIFY(form_->isVisible());
        QVERIFY(form_->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(form_->PixelsPerInchX, 96);
        QCOMPARE(form_->Units, ruInch);
        QCOMPARE(form_->GripWidth, 10);
        QCOMPARE(form_->LanguageCode, QStringLiteral("en_GB"));
        QCOMPARE(form_->toolTip(), QStringLiteral("Right-click for options, Esc to exit"));
        const QImage& face = form_->FaceImage();
        QCOMPARE(face.pixel(300, 21), kFace);
        QVERIFY(isDark(face.pixel(0, 21)));   // frame
        QVERIFY(isDark(face.pixel(192, 0)));  // a whole inch: 14 pixels long
        QVERIFY(isDark(face.pixel(192, 13)));
        QCOMPARE(face.pixel(192, 14), kFace);
    }

    // The icon comes on the event loop's first turn, after the first paint, with every size.
    void windowIconArrivesAfterTheFirstPaint()
    {
        QTRY_VERIFY(!form_->windowIcon().isNull());
        QCOMPARE(form_->windowIcon().availableSizes().size(), 7);
    }

    void menuHasItsItemsAndPicturesInOrder()
    {
        const QList<QAction*> items = form_->PopupMenu1->actions();
        QVERIFY(items.size() > 5);
        QCOMPARE(items[0]->text(), QStringLiteral("&Options..."));
        QCOMPARE(items[1]->text(), QStringLiteral("&Help..."));
        QVERIFY(items[2]->isSeparator());
        // The keyboard's commands and measuring between two separators; Exit last.
        QStringList commands;
        for (qsizetype i = 3; i < items.size() - 2; ++i) commands << items[i]->text();
        QCOMPARE(commands, (QStringList{QStringLiteral("&Turn"), QStringLiteral("&Next unit"),
                                        QStringLiteral("&See-through"), QStringLiteral("St&ay on top"),
                                        QStringLiteral("Snap to &edges"), QStringLiteral("&Centre"),
                                        QStringLiteral("Ne&w ruler"), QStringLiteral("&Measure on screen")}));
        QAction* measure = items[items.size() - 3];
        QCOMPARE(measure->shortcut(), QKeySequence(Qt::Key_M));
        QVERIFY(measure->isEnabled());
        QVERIFY(items[items.size() - 2]->isSeparator());
        QAction* exit = items.last();
        QCOMPARE(exit->text(), QStringLiteral("E&xit"));
        QCOMPARE(exit->shortcut(), QKeySequence(Qt::Key_Escape));
        // The pictures are drawn when the menu first opens.
        form_->PopupMenu1->popup(form_->mapToGlobal(QPoint(20, 20)));
        for (QAction* pictured : {items[0], items[1], measure, exit}) QVERIFY(!pictured->icon().isNull());
        form_->PopupMenu1->hide();
        QVERIFY(exit->isEnabled());
    }

    void cursorZonesAndMarker_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("inZone");
        QTest::newRow("9, inside the start zone") << 9 << true;
        QTest::newRow("10, first column outside") << 10 << false;
        QTest::newRow("612, last column outside") << 612 << false;
        QTest::newRow("613, inside the end zone") << 613 << true;
    }
    void cursorZonesAndMarker()
    {
        QFETCH(int, x);
        QFETCH(bool, inZone);
        form_->FormMouseMove(Qt::NoButton, 300, 20);
        form_->FormMouseMove(Qt::NoButton, x, 20);
        QCOMPARE(form_->cursor().shape(), inZone ? Qt::SizeHorCursor : Qt::ArrowCursor);
        QCOMPARE(form_->Marker->geometry(), inZone ? QRect(300, -1, 2, 44) : QRect(x, -1, 2, 44));
        QCOMPARE(form_->Shape1->geometry().topLeft(), QPoint(x - 16, 4));
    }

    // What the window shows: the marker as two black columns over the whole thickness, and the
    // see-through square as the complement of (face xor money green), above the marker.
    void markerAndSquareAreDrawnOverTheFace()
    {
        form_->FormMouseMove(Qt::NoButton, 300, 20);
        QImage shown = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const int row : {0, 21, 41}) {
            QCOMPARE(shown.pixel(300, row), qRgb(0, 0, 0));
            QCOMPARE(shown.pixel(301, row), qRgb(0, 0, 0));
        }
        QCOMPARE(shown.pixel(299, 21), kFace);
        QCOMPARE(shown.pixel(302, 21), kFace);
        QCOMPARE(form_->FaceImage().pixel(300, 21), kFace);

        form_->SetSkeleton(true);
        form_->FormMouseMove(Qt::NoButton, 400, 20);
        // The window's own pixels with their alpha, mask ignored (a grab has no alpha for a widget
        // that paints opaque): the see-through face is transparent, not only outside the shape.
        shown = QImage(form_->size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        form_->render(&shown, QPoint(), QRegion(),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        shown = shown.convertToFormat(QImage::Format_ARGB32);
        const QImage& face = form_->FaceImage();
        const auto notXorGreen = [](QRgb under) {
            return qRgb(255 - (qRed(under) ^ 192), 255 - (qGreen(under) ^ 220), 255 - (qBlue(under) ^ 192));
        };
        // The square spans 384..415 by 4..35, 16 up and left of the pointer, ticks and all.
        for (const QPoint p : {QPoint(384, 4), QPoint(415, 35), QPoint(390, 30), QPoint(397, 8)})
            QCOMPARE(shown.pixel(p), notXorGreen(face.pixel(p)));
        QCOMPARE(face.pixel(416, 21), kFace);
        QCOMPARE(qAlpha(shown.pixel(416, 21)), 0);
        QCOMPARE(shown.pixel(383, 21), face.pixel(383, 21));   // a tick beside the square stays
        QCOMPARE(shown.pixel(192, 5), face.pixel(192, 5));   // a tick stays
        QCOMPARE(shown.pixel(400, 21), notXorGreen(qRgb(0, 0, 0)));   // over the marker
        QCOMPARE(qAlpha(shown.pixel(300, 21)), 0);   // the marker's last place: bare face again
        form_->SetSkeleton(false);
    }

    void verticalMarkerSpansTheWidth()
    {
        form_->SetOrientation(roVertical);
        form_->FormMouseMove(Qt::NoButton, 20, 200);
        QCOMPARE(form_->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form_->Marker->geometry(), QRect(-1, 200, 44, 2));
        form_->FormMouseMove(Qt::NoButton, 20, 5);
        QCOMPARE(form_->cursor().shape(), Qt::SizeVerCursor);
    }

    void readoutAtOneInchInEveryUnit_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("text");
        QTest::newRow("inch") << ruInch << QStringLiteral(" 1.000 in");
        QTest::newRow("centimetre") << ruCentimetre << QStringLiteral(" 2.54 cm");
        QTest::newRow("pixel") << ruPixel << QStringLiteral(" 96 px");
        QTest::newRow("percent") << ruPercent << QStringLiteral(" 5.00 %");
        QTest::newRow("pica") << ruPica << QStringLiteral(" 6.00 Pi");
    }
    void readoutAtOneInchInEveryUnit()
    {
        QFETCH(int, units);
        QFETCH(QString, text);
        form_->SetUnits(units);
        form_->FormMouseMove(Qt::NoButton, 96, 20);

        // The readout box is the drawn text's cell plus one pixel left and above.
        const QFontMetrics metrics(readoutFont());
        const Rect box = form_->ReadoutBoxes_.ReadoutRect;
        QCOMPARE(box.left, 5);
        QCOMPARE(box.right, 6 + metrics.horizontalAdvance(text));
        QCOMPARE(box.bottom - box.top, metrics.height() + 1);

        // Draw the expected text the same way and compare the pixels of the box.
        QImage expected(form_->FaceImage().size(), QImage::Format_RGB32);
        expected.fill(kFace);
        {
            QPainter p(&expected);
            p.setFont(readoutFont());
            p.setPen(Qt::black);
            p.drawText(QPoint(6, box.top + 1 + metrics.ascent()), text);
        }
        const QRect cell(6, box.top + 1, box.right - 6, box.bottom - box.top - 1);
        QCOMPARE(form_->FaceImage().copy(cell), expected.copy(cell));
    }

    void shorterReadoutLeavesNothingOfTheLonger()
    {
        form_->SetUnits(ruPixel);
        form_->FormMouseMove(Qt::NoButton, 500, 20);
        const Rect longer = form_->ReadoutBoxes_.ReadoutRect;
        form_->FormMouseMove(Qt::NoButton, 50, 20);
        const Rect shorter = form_->ReadoutBoxes_.ReadoutRect;
        QVERIFY(shorter.right < longer.right);
        for (int x = shorter.right; x < longer.right; ++x)
            for (int y = longer.top; y < longer.bottom; ++y) QCOMPARE(form_->FaceImage().pixel(x, y), kFace);
    }

    void turningSwapsTheSizeAboutTheTopLeftCorner()
    {
        form_->SetOrientation(roVertical);
        QCOMPARE(form_->geometry(), QRect(100, 100, 42, 622));
        QCOMPARE(form_->FaceImage().size(), QSize(42, 622));
        QVERIFY(isDark(form_->FaceImage().pixel(13, 96)));   // a left inch tick, 14 long
        QCOMPARE(form_->FaceImage().pixel(14, 96), kFace);
        form_->SetOrientation(roVertical);
        QCOMPARE(form_->geometry(), QRect(100, 100, 42, 622));
        form_->SetOrientation(roHorizontal);
        QCOMPARE(form_->geometry(), QRect(100, 100, 622, 42));
    }

    void skeletonMakesExactlyTheFaceColourSeeThrough()
    {
        form_->FormMouseMove(Qt::NoButton, 300, 20);
        form_->SetSkeleton(true);
        QVERIFY(form_->TransparentColor());
        QCOMPARE(form_->TransparentColorValue(), RgbColour(250, 240, 230));
        QVERIFY(form_->Shape1->isVisible());
        const QRegion mask = form_->mask();
        QVERIFY(!mask.contains(QPoint(200, 21)));   // bare face
        QVERIFY(mask.contains(QPoint(192, 5)));     // a tick
        QVERIFY(mask.contains(QPoint(0, 21)));      // the frame
        QVERIFY(mask.contains(QPoint(300, 21)));    // the marker
        QVERIFY(mask.contains(QPoint(290, 10)));    // the square around the pointer

        // The square follows the pointer and the see-through face follows it.
        form_->FormMouseMove(Qt::NoButton, 450, 20);
        QVERIFY(!form_->mask().contains(QPoint(290, 10)));
        QVERIFY(form_->mask().contains(QPoint(440, 10)));

        form_->SetSkeleton(false);
        QVERIFY(form_->mask().isEmpty());
        QVERIFY(!form_->Shape1->isVisible());
    }

    void stayOnTopWidensTheFrame()
    {
        const QImage& face = form_->FaceImage();
        QCOMPARE(face.pixel(1, 21), kFace);
        form_->ToggleStayOnTop();
        QCOMPARE(form_->FormStyle(), fsStayOnTop);
        QVERIFY(form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(isDark(form_->FaceImage().pixel(2, 21)));
        QCOMPARE(form_->FaceImage().pixel(3, 21), kFace);
        QCOMPARE(form_->geometry(), QRect(100, 100, 622, 42));
        form_->ToggleStayOnTop();
        QCOMPARE(form_->FormStyle(), fsNormal);
        QVERIFY(!form_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(form_->FaceImage().pixel(1, 21), kFace);
    }

    void zeroCalibrationNeitherHangsNorDivides()
    {
        form_->PixelsPerInchX = 0;
        form_->PixelsPerPercentX = 0.0;
        for (RulerUnit unit : {ruInch, ruCentimetre, ruPercent, ruPica}) {
            form_->SetUnits(unit);
            form_->FormMouseMove(Qt::NoButton, 200, 20);
        }
        QCOMPARE(form_->FaceImage().pixel(300, 21), kFace);
    }

    // A tiling compositor's own places and sizes (sway's tiles and centred floats) are not the
    // ruler's; a window manager that stacks (on X11, GNOME's, KDE's) moves the ruler at the user's
    // request, and that place is kept.
    void onlyATilingCompositorsGeometryIsNotSaved_data()
    {
        QTest::addColumn<bool>("tiling");
        QTest::addColumn<int>("ownLeft");    // a move of the ruler's own first, or -1
        QTest::addColumn<int>("ownWidth");   // a resize of the ruler's own first, or -1
        QTest::addColumn<QRect>("imposed");  // then the window system's answer, or none
        QTest::addColumn<QRect>("saved");
        QTest::newRow("tiling: a full-screen tile") << true << -1 << -1 << QRect(0, 0, 1920, 1080) << QRect(100, 100, 622, 42);
        QTest::newRow("tiling: a re-centred place") << true << -1 << -1 << QRect(649, 519, 622, 42) << QRect(100, 100, 622, 42);
        QTest::newRow("tiling: own move, then a tile") << true << 300 << -1 << QRect(0, 0, 1920, 1080) << QRect(300, 100, 622, 42);
        QTest::newRow("tiling: own resize, then a tile") << true << -1 << 900 << QRect(0, 0, 1920, 1080) << QRect(100, 100, 900, 42);
        QTest::newRow("tiling: own move alone") << true << 300 << -1 << QRect() << QRect(300, 100, 622, 42);
        QTest::newRow("tiling: own move while hidden") << true << 300 << -1 << QRect() << QRect(300, 100, 622, 42);
        QTest::newRow("stacking: a window manager's move") << false << -1 << -1 << QRect(500, 600, 622, 42) << QRect(500, 600, 622, 42);
        QTest::newRow("stacking: own move, then the window manager's") << false << 300 << -1 << QRect(500, 600, 622, 42) << QRect(500, 600, 622, 42);
        QTest::newRow("stacking: a window manager's resize") << false << -1 << -1 << QRect(100, 100, 900, 42) << QRect(100, 100, 900, 42);
        QTest::newRow("stacking: own move while hidden") << false << 300 << -1 << QRect() << QRect(300, 100, 622, 42);
    }

    void onlyATilingCompositorsGeometryIsNotSaved()
    {
        QFETCH(bool, tiling);
        QFETCH(int, ownLeft);
        QFETCH(int, ownWidth);
        QFETCH(QRect, imposed);
        QFETCH(QRect, saved);
        // The window manager is told apart when the ruler's window is made; without an X server
        // to name it, from the desktop's name. Both compositors run Wayland sessions.
        const auto restore = [](const char* name, const std::optional<QByteArray>& value) {
            if (value) qputenv(name, *value);
            else qunsetenv(name);
        };
        const auto current = [](const char* name) {
            return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        };
        const std::optional<QByteArray> session = current("XDG_SESSION_TYPE");
        const std::optional<QByteArray> desktop = current("XDG_CURRENT_DESKTOP");
        qputenv("XDG_SESSION_TYPE", "wayland");
        qputenv("XDG_CURRENT_DESKTOP", tiling ? "sway" : "GNOME");
        form_.reset();
        form_ = std::make_unique<TForm1>(fakes_->services());
        restore("XDG_SESSION_TYPE", session);
        restore("XDG_CURRENT_DESKTOP", desktop);
        if (QByteArray(QTest::currentDataTag()).endsWith("while hidden")) form_->hide();
        if (ownLeft >= 0) form_->SetLeft(ownLeft);
        if (ownWidth >= 0) form_->SetWidth(ownWidth);
        if (imposed.isValid()) {
            // As a compositor answers: through the platform window, not through the widget.
            form_->windowHandle()->setGeometry(imposed);
            QTRY_COMPARE(form_->geometry(), imposed);
        }
        form_->SaveSettings();
        QFile file(form_->SettingsPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        SettingsRecord record{};
        QCOMPARE(static_cast<std::size_t>(bytes.size()), record.size());
        std::memcpy(record.data(), bytes.constData(), record.size());
        const RulerSettings after = DecodeSettings(record);
        QCOMPARE(QRect(after.Left, after.Top, after.Width, after.Height), saved);
    }

    void closingSavesAndAsksToEnd()
    {
        QSignalSpy ended(form_.get(), &TForm1::closeRequested);
        form_->Exit1Click();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(QFileInfo(form_->SettingsPath()).size(), 72);
    }

};

QTEST_MAIN(TestRulerWindow)
#include "tst_ruler_window.moc"
