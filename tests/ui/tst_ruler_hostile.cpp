// The ruler against damaged settings files, odd displays and input that arrives in awkward
// orders, on a fake 1920 x 1080 desktop with a 40-pixel panel at the bottom.
#include "ruler_fixture.h"
#include "core/defaults_table.h"
#include "core/settings_record.h"
#include "ruler/ruler_window.h"

#include <QFile>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QWheelEvent>
#include <QtTest>

#include <functional>

using namespace quillane;
using quillane::testing::FakeServices;
using quillane::testing::RulerFixture;

Q_DECLARE_METATYPE(std::function<void(RulerSettings&)>)

using Damage = std::function<void(RulerSettings&)>;

class TestRulerHostile : public RulerFixture {
    Q_OBJECT

private slots:
    void damagedRecordsLoadAsAUsableRuler_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("huge width") << Damage([](RulerSettings& s) { s.Width = 0x7FFFFFFF; })
                                    << QRect(100, 100, 622, 42);
        QTest::newRow("left beyond 16 bits") << Damage([](RulerSettings& s) { s.Left = 0x7FFFFFFF; })
                                             << QRect(100, 100, 622, 42);
        QTest::newRow("vertical with no height") << Damage([](RulerSettings& s) {
            s.Orientation = roVertical;
            s.Width = 42;
            s.Height = 0;
            s.Left = 700;
        }) << QRect(700, 100, 42, 622);
        QTest::newRow("off every screen") << Damage([](RulerSettings& s) {
            s.Left = 30000;
            s.Top = 5000;
        }) << QRect(100, 100, 622, 42);
        QTest::newRow("larger than the desktop") << Damage([](RulerSettings& s) {
            s.Width = 2000;
            s.Height = 1500;
        }) << QRect(100, 100, 622, 42);
        QTest::newRow("saved at the right edge") << Damage([](RulerSettings& s) {
            s.Left = 1900;
            s.Width = 1920;
        }) << QRect(1900, 100, 1920, 42);
    }
    void damagedRecordsLoadAsAUsableRuler()
    {
        QFETCH(Damage, damage);
        QFETCH(QRect, geometry);
        RulerSettings settings = DefaultSettings(StringTable::Builtin());
        damage(settings);
        SettingsRecord record{};
        EncodeSettings(settings, record);
        writeDat(QByteArray(reinterpret_cast<const char*>(record.data()), int(record.size())));
        TForm1 again(fakes_->services());
        QCOMPARE(again.geometry(), geometry);
        QCOMPARE(again.FaceImage().size(), geometry.size());
    }

    // Every field at its largest: see-through on, 32767 x 32767 at 2147483647. Without bounds the
    // face and mask of such a window took a minute and more than a gigabyte.
    void recordOfLargestValuesLoadsTheDefaultSize()
    {
        QByteArray bytes;
        for (int i = 0; i < 18; ++i) bytes.append("\xFF\xFF\xFF\x7F", 4);
        writeDat(bytes);
        TForm1 again(fakes_->services());
        QCOMPARE(again.size(), QSize(42, 622));  // its orientation byte says vertical
        QCOMPARE(again.pos(), QPoint(100, 100));
        QVERIFY(again.Skeleton);
    }

    void languageCodeBytesSurviveASave()
    {
        RulerSettings settings = DefaultSettings(StringTable::Builtin());
        SettingsRecord record{};
        EncodeSettings(settings, record);
        for (int i = 61; i < 68; ++i) record[std::size_t(i)] = 0xE9;
        record[68] = 0;
        const QByteArray stored(reinterpret_cast<const char*>(record.data()), int(record.size()));
        writeDat(stored);
        {
            TForm1 again(fakes_->services());
            again.Exit1Click();
        }
        QFile file(datPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
    }

    // A first start and Reset take the same display value on any display: the monitor's
    // believable size, else the desktop's dots per inch.
    void freshStartAndResetAgreeOnAnyDisplay()
    {
        form_.reset();
        fakes_->desktop.dpiX = 120;
        fakes_->desktop.dpiY = 144;
        {
            // 1920 x 1080 on 508 x 286 mm: 96 pixels per inch, whatever the desktop says.
            TForm1 sized(fakes_->services());
            QCOMPARE(sized.PixelsPerInchX, 96);
            QCOMPARE(sized.PixelsPerInchY, 96);
            sized.ResetCalibration();
            QCOMPARE(sized.PixelsPerInchX, 96);
            QCOMPARE(sized.PixelsPerInchY, 96);
        }
        fakes_->desktop.physicalSize = QSizeF();
        TForm1 again(fakes_->services());
        QCOMPARE(again.PixelsPerInchX, 120);
        QCOMPARE(again.PixelsPerInchY, 144);
        again.ResetCalibration();
        QCOMPARE(again.PixelsPerInchX, 120);
        QCOMPARE(again.PixelsPerInchY, 144);
        QCOMPARE(again.ScreenWidth, 1920);
        QCOMPARE(again.ScreenHeight, 1080);
        QCOMPARE(again.PixelsPerPercentX, 19.2);
        QCOMPARE(again.PixelsPerPercentY, 10.8);
    }

    void loweringCalibrationStopsAt39EachWayOnItsOwn()
    {
        form_->PixelsPerInchX = 40;
        form_->PixelsPerInchY = 77;
        form_->StepCalibration(true, false);
        QCOMPARE(form_->PixelsPerInchX, 39);
        form_->StepCalibration(true, false);
        QCOMPARE(form_->PixelsPerInchX, 39);
        QCOMPARE(form_->PixelsPerInchY, 77);
        form_->StepCalibration(false, false);
        QCOMPARE(form_->PixelsPerInchY, 76);
        QCOMPARE(form_->PixelsPerInchX, 39);
        form_->StepCalibration(true, true);
        QCOMPARE(form_->PixelsPerInchX, 40);
    }

    // The right grip is where the button goes down; a first step far out of it still stretches.
    void dragKindIsDecidedWhereTheButtonWentDown()
    {
        press(619);
        moveHeld(572);
        release(572);
        QCOMPARE(form_->geometry(), QRect(100, 100, 575, 42));
    }

    void trimsAndDragsLeaveAtLeastOnePixelAndHomeRestores()
    {
        form_->FormMouseMove(Qt::NoButton, 0, 20);
        form_->FormDblClick();  // the start side: nothing before column 0
        form_->FormMouseMove(Qt::NoButton, 0, 20);
        form_->FormDblClick();  // the far side at column 0
        QCOMPARE(form_->geometry(), QRect(100, 100, 1, 42));
        QVERIFY(form_->isVisible());
        form_->FormKeyDown(Qt::Key_Home, Qt::NoModifier);
        QCOMPARE(form_->geometry(), QRect(480, 499, 960, 42));

        press(955);  // the far grip, dragged past the start
        moveHeld(-400);
        release(-400);
        QCOMPARE(form_->geometry(), QRect(480, 499, 1, 42));
        form_->FormKeyDown(Qt::Key_Home, Qt::NoModifier);
        press(3);  // the start grip, dragged past the far end: the far edge stays
        moveHeld(1500);
        release(1500);
        QCOMPARE(form_->geometry(), QRect(1439, 499, 1, 42));
    }

    void keysWaitUntilTheDragEnds()
    {
        press(300);
        moveHeld(340);
        QTest::keyClick(form_.get(), Qt::Key_F2);
        QTest::keyClick(form_.get(), Qt::Key_Home, Qt::ControlModifier);
        moveHeld(360);
        QCOMPARE(form_->geometry(), QRect(160, 100, 622, 42));
        release(360);
        QTest::keyClick(form_.get(), Qt::Key_F2);
        QCOMPARE(form_->Orientation, roVertical);
    }

    // Random presses, moves, releases, keys, wheel notches and double-clicks never change how
    // thick the ruler is, and never leave it without a pixel.
    void noInputChangesTheThickness()
    {
        QRandomGenerator random(20261217);
        const int keys[] = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_Home,
                            Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
        const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier};
        bool held = false;
        for (int step = 0; step < 3000; ++step) {
            const int along = random.bounded(-200, 1200);
            switch (random.bounded(7)) {
            case 0:
                if (!held) press(along);
                held = true;
                break;
            case 1:
            case 2:
                if (held) moveHeld(along);
                else form_->FormMouseMove(Qt::NoButton, along, 20);
                break;
            case 3:
                if (held) release(along);
                held = false;
                break;
            case 4:
                QTest::keyClick(form_.get(), Qt::Key(keys[random.bounded(int(std::size(keys)))]),
                                modifiers[random.bounded(3)]);
                break;
            case 5:
                wheel(random.bounded(2) ? 120 : -120);
                break;
            case 6:
                form_->FormDblClick();
                break;
            }
            const int thickness = form_->Orientation == roHorizontal ? form_->height() : form_->width();
            QCOMPARE(thickness, 42);
            QVERIFY(form_->width() >= 1 && form_->height() >= 1);
        }
    }

    // Alt turns the wheel sideways in Qt; it still steps the units.
    void sidewaysWheelStepsTheUnits()
    {
        QWheelEvent event(QPointF(300, 20), QPointF(400, 120), QPoint(), QPoint(120, 0), Qt::NoButton,
                          Qt::AltModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form_.get(), &event);
        QCOMPARE(form_->Units, ruCentimetre);
    }

private:
    QString datPath() const { return fakes_->files.dataFolder() + QStringLiteral("dat"); }

    void writeDat(const QByteArray& content)
    {
        form_.reset();
        QFile file(datPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // A pointer position along the ruler as it lay when the button went down, in the middle of
    // its thickness; the event carries it on the screen and in the window as it lies now.
    void mouse(QEvent::Type type, int along, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPoint inPressedRuler = form_->Orientation == roHorizontal ? QPoint(along, form_->height() / 2)
                                                                         : QPoint(form_->width() / 2, along);
        const QPoint global = pressOrigin_ + inPressedRuler;
        QMouseEvent event(type, global - form_->pos(), global, button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(form_.get(), &event);
    }
    void press(int along)
    {
        pressOrigin_ = form_->pos();
        mouse(QEvent::MouseButtonPress, along, Qt::LeftButton, Qt::LeftButton);
    }
    void moveHeld(int along) { mouse(QEvent::MouseMove, along, Qt::NoButton, Qt::LeftButton); }
    void release(int along) { mouse(QEvent::MouseButtonRelease, along, Qt::LeftButton, Qt::NoButton); }
    void wheel(int delta)
    {
        QWheelEvent event(QPointF(300, 20), QPointF(400, 120), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form_.get(), &event);
    }

    QPoint pressOrigin_;
};

QTEST_MAIN(TestRulerHostile)
#include "tst_ruler_hostile.moc"
