// The Calibrate page's values, the calibration from the monitor's size and from a known length,
// and each monitor keeping its own calibration, on fake monitors of chosen physical sizes.
#include "ruler_fixture.h"
#include "options/options_dialog.h"
#include "ruler/ruler_window.h"

#include <QComboBox>
#include <QLocale>
#include <QDir>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <memory>

#include <sys/stat.h>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::RulerFixture;

namespace {

// A second monitor of the primary's pixel size to its right: percent and pixel scales match on
// both, so only the inch can move.
Monitor secondMonitor(QSizeF millimetres)
{
    // With these 406 x 229 mm passed in, 1920 pixels across 406 / 25.4 = 15.98 inches comes to 120
    // pixels per inch. The three strings after the size come back as the key "edid:GSM/LG/SERIAL2"
    // in the stored calibration file. The rectangle starts at x = 1920, so any ruler moved past
    // that column lands on this monitor.
    return Monitor{QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1080), 96, 96, millimetres, u"GSM"_s, u"LG"_s,
                   u"SERIAL2"_s, u"RIGHT"_s};
}

// A face pixel counts as ink when its grey level is below 64 of 255, so the light background and
// anti-aliased edges do not count.
bool dark(const QImage& face, int x, int y)
{
    return qGray(face.pixel(x, y)) < 64;
}

// Only whole inches (and picas) reach this row of a horizontal face.
bool wholeInchTickAt(const QImage& face, int x)
{
    // Callers pass the expected pixels per inch as x, so a dark pixel there is the first
    // whole-inch mark after the ruler's start. At 150 pixels per inch the first inch falls at x =
    // 150, and at 96 nothing should be found at x = 120.
    return dark(face, x, 13);
}

} // namespace

// Each test function gets the fixture's fresh ruler and a new options dialog built on it, so
// calibrations, lengths and messages never carry over between tests.
class TestCalibratePage : public RulerFixture {
    Q_OBJECT

private:
    // Built on a reference to the fixture's ruler, so it must be destroyed before that ruler.
    // Tests that rebuild the ruler reset it first.
    std::unique_ptr<TPagesDlg> dlg_;

    // The dialog is shown before the tab is chosen, so checks such as isVisible on the page's
    // controls see a window that is really on screen.
    void showCalibratePage()
    {
        dlg_->show();
        dlg_->PageControl1->setCurrentWidget(dlg_->TabSheet3);
    }

    // Presses the ruler's far end through the dialog, which holds the pointer in the stretch step,
    // and drags it along the ruler's length.
    void dragRulerEnd(int by)
    {
        // The press point is 2 pixels inside the far edge, halfway across the ruler's thickness. A
        // horizontal 622-pixel ruler dragged by -93 ends 529 pixels long.
        const bool horizontal = form_->Orientation == roHorizontal;
        const QPoint end = form_->geometry().topLeft()
                           + (horizontal ? QPoint(form_->width() - 2, form_->height() / 2) : QPoint(form_->width() / 2, form_->height() - 2));
        const QPoint to = end + (horizontal ? QPoint(by, 0) : QPoint(0, by));
        // Events go to the dialog, which holds the pointer during the stretch step, so global
        // points are mapped into its coordinates.
        QTest::mousePress(dlg_.get(), Qt::LeftButton, {}, dlg_->mapFromGlobal(end));
        // A move to the midpoint before the last one gives the ruler a drag that goes through a
        // middle position rather than a single jump.
        QTest::mouseMove(dlg_.get(), dlg_->mapFromGlobal((end + to) / 2));
        QTest::mouseMove(dlg_.get(), dlg_->mapFromGlobal(to));
        QTest::mouseRelease(dlg_.get(), Qt::LeftButton, {}, dlg_->mapFromGlobal(to));
    }

    // The box's old text is selected first so the keys replace it rather than append to it, and
    // Return commits the value as a user would.
    void typeInto(QAbstractSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

private slots:
    void init()
    {
        // The fixture's ruler must exist before the dialog, which is built on it.
        RulerFixture::init();
        dlg_ = std::make_unique<TPagesDlg>(*form_);
    }
    void cleanup()
    {
        // The dialog is dropped before the fixture frees the ruler it refers to.
        dlg_.reset();
        RulerFixture::cleanup();
    }

    void showsBothValuesLiveWhileTheArrowsStep()
    {
        // The vertical value is set straight on the ruler to check that the page reads both axes
        // when it is shown, not only the defaults.
        form_->PixelsPerInchY = 101;
        showCalibratePage();
        QCOMPARE(dlg_->HorizontalPpiEdit->value(), 96);
        QCOMPARE(dlg_->VerticalPpiEdit->value(), 101);
        // One step of the horizontal arrows moves the horizontal value from 96 to 97 and leaves
        // the vertical one alone.
        dlg_->HUpDown->Press(true);
        QCOMPARE(dlg_->HorizontalPpiEdit->value(), 97);
        // Both axes go back to the display's own value, which is 96 on the fake primary, including
        // the vertical 101 set directly.
        dlg_->SpeedButton2->click();
        QCOMPARE(dlg_->HorizontalPpiEdit->value(), 96);
        QCOMPARE(dlg_->VerticalPpiEdit->value(), 96);
    }

    void aTypedValueCalibratesAtOnce()
    {
        showCalibratePage();
        const QImage before = form_->FaceImage();
        // Typing alone calibrates: the first whole-inch mark moves to x = 150 and the face is
        // redrawn.
        typeInto(dlg_->HorizontalPpiEdit, u"150"_s);
        QCOMPARE(form_->PixelsPerInchX, 150);
        QVERIFY(wholeInchTickAt(form_->FaceImage(), 150));
        QVERIFY(form_->FaceImage() != before);
        // 2000 is the top of the accepted range and is taken as typed.
        typeInto(dlg_->VerticalPpiEdit, u"2000"_s);
        QCOMPARE(form_->PixelsPerInchY, 2000);
    }

    void aTypedValueOutsideTheRangeIsNotTaken_data()
    {
        QTest::addColumn<QString>("typed");
        // Whether the range is given: keys that can make no number are refused as they are typed.
        QTest::addColumn<bool>("said");
        QTest::newRow("below 20") << u"19"_s << true;
        QTest::newRow("ten") << u"10"_s << true;
        QTest::newRow("above 2000") << u"2001"_s << true;
        QTest::newRow("far above") << u"5000"_s << true;
        QTest::newRow("nine digits") << u"999999999"_s << true;
        QTest::newRow("negative") << u"-96"_s << false;
        QTest::newRow("not a number") << u"abc"_s << false;
    }
    // Whatever is typed, the ruler keeps a value from 20 to 2000, and the box shows the ruler's
    // value again. For refused numbers the message names the range, the typed text and "stays 96".
    void aTypedValueOutsideTheRangeIsNotTaken()
    {
        QFETCH(QString, typed);
        QFETCH(bool, said);
        showCalibratePage();
        typeInto(dlg_->HorizontalPpiEdit, typed);
        QVERIFY(form_->PixelsPerInchX >= 20 && form_->PixelsPerInchX <= 2000);
        QCOMPARE(dlg_->HorizontalPpiEdit->value(), form_->PixelsPerInchX);
        QCOMPARE(dlg_->HorizontalPpiEdit->text(), QString::number(form_->PixelsPerInchX));
        const QString message = dlg_->CalibrationMessage->text();
        QCOMPARE(message.contains(u"20 to 2000"_s), said);
        if (said) QVERIFY2(message.contains(typed) && message.contains(u"stays 96"_s), qPrintable(message));
    }

    // A length is typed with a point or a comma whatever the language's own decimal sign.
    void aLengthTakesEitherDecimalSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        const QLocale french(QLocale::French, QLocale::France);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("French, point") << french << u"85.6"_s << 85.6;
        QTest::newRow("French, comma") << french << u"85,6"_s << 85.6;
        QTest::newRow("English, point") << english << u"85.6"_s << 85.6;
        QTest::newRow("English, comma") << english << u"85,6"_s << 85.6;
        QTest::newRow("English, whole") << english << u"131"_s << 131.0;
        QTest::newRow("French, two decimals") << french << u"5.18"_s << 5.18;
    }
    void aLengthTakesEitherDecimalSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, typed);
        QFETCH(double, expected);
        showCalibratePage();
        // The locale is set on the box itself, so the parse follows it rather than the process
        // locale.
        dlg_->KnownLengthEdit->setLocale(locale);
        // The box starts at 1, a value different from every expected length, so a refused entry
        // cannot pass as the right value.
        dlg_->KnownLengthEdit->setValue(1);
        typeInto(dlg_->KnownLengthEdit, typed);
        QCOMPARE(dlg_->KnownLengthEdit->value(), expected);
    }

    void aLengthBeyondItsRangeIsRefusedWithTheRange()
    {
        showCalibratePage();
        dlg_->KnownLengthEdit->setValue(85.6);
        // The box takes keys only while the text stays within its maximum. "2000" is taken, and
        // the last "0" is refused, so 2000 remains. The calibration stays at 96 and the message
        // gives the box's range of 0 to 10000.
        typeInto(dlg_->KnownLengthEdit, u"20000"_s);
        // The box follows the keys, so the last length it could take stays: 2000.
        QCOMPARE(dlg_->KnownLengthEdit->value(), 2000.0);
        QCOMPARE(form_->PixelsPerInchX, 96);
        QVERIFY2(dlg_->CalibrationMessage->text().contains(u"outside 0 to 10000"_s), qPrintable(dlg_->CalibrationMessage->text()));
    }

    void fromTheMonitorsSize_data()
    {
        QTest::addColumn<QSizeF>("millimetres");
        QTest::addColumn<int>("expected");
        // 1920 pixels across 531 mm is 48768 / 531 = 91.8, which becomes 92. 1080 pixels down 299
        // mm is 91.7, which also becomes 92.
        QTest::newRow("24-inch 1920 x 1080") << QSizeF(531, 299) << 92;
        // 48768 / 309 = 157.8 across and 27432 / 174 = 157.7 down, so both axes become 158.
        QTest::newRow("14-inch 1920 x 1080") << QSizeF(309, 174) << 158;
    }
    void fromTheMonitorsSize()
    {
        QFETCH(QSizeF, millimetres);
        QFETCH(int, expected);
        // The fake desktop reports this physical size for the monitor the ruler is on.
        fakes_->desktop.physicalSize = millimetres;
        showCalibratePage();
        dlg_->MonitorSizeBtn->click();
        QCOMPARE(form_->PixelsPerInchX, expected);
        QCOMPARE(form_->PixelsPerInchY, expected);
        QCOMPARE(dlg_->HorizontalPpiEdit->value(), expected);
        QVERIFY(wholeInchTickAt(form_->FaceImage(), expected));
        QVERIFY(!dlg_->CalibrationMessage->text().isEmpty());
    }

    void fromTheMonitorsSizeRefusesWhatCannotBeTrue_data()
    {
        QTest::addColumn<QSizeF>("millimetres");
        QTest::addColumn<QString>("why");
        // A missing size and a zero size are told apart from a made-up one. Each row's reason is a
        // phrase the message must contain.
        QTest::newRow("no size") << QSizeF() << u"does not report"_s;
        QTest::newRow("zero") << QSizeF(0, 0) << u"does not report"_s;
        QTest::newRow("16:9 placeholder") << QSizeF(160, 90) << u"placeholder"_s;
        QTest::newRow("pixel count in mm") << QSizeF(1920, 1080) << u"placeholder"_s;
        QTest::newRow("tiny") << QSizeF(95, 53) << u"too small"_s;
        QTest::newRow("wall") << QSizeF(5000, 2812) << u"outside 50 to 600"_s;
        QTest::newRow("mismatched axes") << QSizeF(531, 400) << u"across but"_s;
    }
    void fromTheMonitorsSizeRefusesWhatCannotBeTrue()
    {
        QFETCH(QSizeF, millimetres);
        QFETCH(QString, why);
        fakes_->desktop.physicalSize = millimetres;
        showCalibratePage();
        const QImage before = form_->FaceImage();
        dlg_->MonitorSizeBtn->click();
        // A refused size changes nothing: both values stay 96 and the face is pixel for pixel the
        // same. The message points to calibrating with a known length instead.
        QCOMPARE(form_->PixelsPerInchX, 96);
        QCOMPARE(form_->PixelsPerInchY, 96);
        QVERIFY(form_->FaceImage() == before);
        const QString message = dlg_->CalibrationMessage->text();
        QVERIFY2(message.contains(why), qPrintable(message));
        QVERIFY2(message.contains(u"known length"_s), qPrintable(message));
    }

    void fromAKnownLengthOnTheLongAxis_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("oneAxis");
        QTest::addColumn<int>("expectedX");
        QTest::addColumn<int>("expectedY");
        // The default ruler is 622 pixels long. Pixels are square: both axes unless asked.
        QTest::newRow("horizontal, 10 cm") << int(roHorizontal) << 10.0 << 1 << false << 158 << 158;
        // 622 / 5.18 = 120.08, which becomes 120. Vertical rulers are 622 long too.
        QTest::newRow("vertical, 5.18 in") << int(roVertical) << 5.18 << 2 << false << 120 << 120;
        QTest::newRow("horizontal, 10 cm, its axis only") << int(roHorizontal) << 10.0 << 1 << true << 158 << 96;
        // 622 x 25.4 / 131.7 = 119.96, which becomes 120. With one axis only, the other axis keeps
        // 96.
        QTest::newRow("horizontal, 131.7 mm, its axis only") << int(roHorizontal) << 131.7 << 0 << true << 120 << 96;
        QTest::newRow("vertical, 5.18 in, its axis only") << int(roVertical) << 5.18 << 2 << true << 96 << 120;
    }
    void fromAKnownLengthOnTheLongAxis()
    {
        QFETCH(int, orientation);
        QFETCH(double, length);
        QFETCH(int, unit);
        QFETCH(bool, oneAxis);
        QFETCH(int, expectedX);
        QFETCH(int, expectedY);
        form_->SetOrientation(static_cast<RulerOrientation>(orientation));
        showCalibratePage();
        // The box is visible only because the page is shown, and it starts unchecked, so both axes
        // change unless a row asks otherwise.
        QVERIFY(dlg_->OneAxisBox->isVisible());
        QVERIFY(!dlg_->OneAxisBox->isChecked());
        dlg_->OneAxisBox->setChecked(oneAxis);
        dlg_->KnownLengthEdit->setValue(length);
        dlg_->KnownLengthUnit->setCurrentIndex(unit);
        dlg_->KnownLengthSetBtn->click();
        QCOMPARE(form_->PixelsPerInchX, expectedX);
        QCOMPARE(form_->PixelsPerInchY, expectedY);
        QCOMPARE(dlg_->HorizontalPpiEdit->value(), expectedX);
        QCOMPARE(dlg_->VerticalPpiEdit->value(), expectedY);
    }

    // The card gives the length only; nothing is set until the ruler spans the card and Set is pressed.
    void theBankCardSetsNothingUntilTheRulerIsStretchedAndSet()
    {
        showCalibratePage();
        // The card only fills in its 85.60 mm and starts the stretch step. The ruler's calibration
        // is untouched.
        dlg_->BankCardBtn->click();
        QCOMPARE(dlg_->KnownLengthEdit->value(), 85.60);
        QVERIFY(dlg_->Stretching());
        QCOMPARE(form_->PixelsPerInchX, 96);
        QVERIFY2(dlg_->CalibrationMessage->text().contains(u"85.60 mm"_s), qPrintable(dlg_->CalibrationMessage->text()));
        // 622 pixels as a card's 85.60 mm would be 185 pixels per inch: said, not set.
        QVERIFY2(dlg_->RulerLengthLbl->text().contains(u"622 pixels"_s), qPrintable(dlg_->RulerLengthLbl->text()));
        QVERIFY(dlg_->RulerLengthLbl->text().contains(u"185"_s));
        dragRulerEnd(-93);  // a card's 85.60 mm on a 157-pixels-per-inch panel
        QTest::keyClick(dlg_.get(), Qt::Key_Return);
        QVERIFY(!dlg_->Stretching());
        // 622 - 93 = 529 pixels, and 529 x 25.4 / 85.6 = 156.97 gives the 157 shown. The label
        // also gives the current 96 values for comparison.
        QCOMPARE(form_->Width(), 529);
        QCOMPARE(form_->PixelsPerInchX, 96);
        const QString before = dlg_->RulerLengthLbl->text();
        QVERIFY2(before.contains(u"529 pixels"_s) && before.contains(u"85.60 mm"_s) && before.contains(u"157"_s)
                     && before.contains(u"(now 96 across, 96 down)"_s),
                 qPrintable(before));
        // Only Set turns the shown 157 into the calibration.
        dlg_->KnownLengthSetBtn->click();
        QCOMPARE(form_->PixelsPerInchX, 157);
        // One card calibrates both axes: a square box then reads square.
        QCOMPARE(form_->PixelsPerInchY, 157);
        const QString after = dlg_->CalibrationMessage->text();
        QVERIFY2(after.contains(u"85.60 mm"_s) && after.contains(u"529 pixels"_s) && after.contains(u"157 pixels per inch"_s)
                     && after.contains(u"was 96"_s),
                 qPrintable(after));
    }

    // While the step lasts the dialog holds the pointer and keys; the ruler gets what is meant for it.
    void theStretchStepHandsThePointerAndKeysToTheRuler_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("dragBy");
        QTest::addColumn<int>("arrows");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("expected");
        // The dragBy and arrows columns set the expected length. For example, 622 - 93 = 529, 622
        // + 120 = 742, 622 + 3 arrows = 625, 622 - 2 shifted steps of 10 = 602. Esc undoes both a
        // 50-pixel drag and 2 arrows, back to 622.
        QTest::newRow("drag the end, Enter") << int(roHorizontal) << -93 << 0 << u"enter"_s << 529;
        QTest::newRow("drag longer, click on the page") << int(roHorizontal) << 120 << 0 << u"click"_s << 742;
        QTest::newRow("arrows, click on a button of the page") << int(roHorizontal) << 0 << 3 << u"button"_s << 625;
        QTest::newRow("shift arrows shorter, Enter") << int(roHorizontal) << 0 << -20 << u"enter"_s << 602;
        QTest::newRow("drag and arrows, Esc") << int(roHorizontal) << 50 << 2 << u"escape"_s << 622;
        QTest::newRow("vertical, drag the end") << int(roVertical) << -22 << 0 << u"enter"_s << 600;
        QTest::newRow("vertical, arrows") << int(roVertical) << 0 << 1 << u"click"_s << 623;
    }
    void theStretchStepHandsThePointerAndKeysToTheRuler()
    {
        QFETCH(int, orientation);
        QFETCH(int, dragBy);
        QFETCH(int, arrows);
        QFETCH(QString, ending);
        QFETCH(int, expected);
        form_->SetOrientation(static_cast<RulerOrientation>(orientation));
        // The stretch moves only the far end, so the ruler's position must be the same afterwards.
        const QPoint place = form_->pos();
        showCalibratePage();
        dlg_->StretchBtn->click();
        QVERIFY(dlg_->Stretching());
        QVERIFY(!dlg_->CalibrationMessage->text().isEmpty());
        if (dragBy) dragRulerEnd(dragBy);
        const bool vertical = orientation == roVertical;
        // Ten at a time with Shift.
        const int shifted = std::abs(arrows) >= 10 ? arrows / 10 : 0;
        // Right or Down lengthens and Left or Up shortens. For -20 this gives shifted = -2, two
        // Shift+Left presses, 20 pixels shorter.
        for (int i = 0; i < std::abs(shifted); ++i)
            QTest::keyClick(dlg_.get(), shifted > 0 ? (vertical ? Qt::Key_Down : Qt::Key_Right) : (vertical ? Qt::Key_Up : Qt::Key_Left),
                            Qt::ShiftModifier);
        // What remains after the tens goes one pixel at a time. For 3 that is three presses, and
        // for -20 it is none.
        const int single = arrows - shifted * 10;
        for (int i = 0; i < std::abs(single); ++i)
            QTest::keyClick(dlg_.get(), single > 0 ? (vertical ? Qt::Key_Down : Qt::Key_Right) : (vertical ? Qt::Key_Up : Qt::Key_Left));
        const int length = vertical ? form_->Height() : form_->Width();
        // While the step lasts the label follows the ruler's current length.
        QVERIFY2(dlg_->RulerLengthLbl->text().contains(u"%1 pixels"_s.arg(length)), qPrintable(dlg_->RulerLengthLbl->text()));
        // The "click" ending presses near the dialog's bottom-left corner, on the page. The
        // "button" ending clicks Set itself, which must only end the step.
        if (ending == u"enter"_s) QTest::keyClick(dlg_.get(), Qt::Key_Return);
        else if (ending == u"escape"_s) QTest::keyClick(dlg_.get(), Qt::Key_Escape);
        else if (ending == u"click"_s) QTest::mouseClick(dlg_.get(), Qt::LeftButton, {}, QPoint(5, dlg_->height() - 5));
        else QTest::mouseClick(dlg_->KnownLengthSetBtn, Qt::LeftButton);
        QVERIFY(!dlg_->Stretching());
        QVERIFY(dlg_->isVisible());
        QCOMPARE(vertical ? form_->Height() : form_->Width(), expected);
        QCOMPARE(form_->pos(), place);
        // Ending the step sets nothing, not even through the button it was ended on.
        QCOMPARE(form_->PixelsPerInchX, 96);
        QCOMPARE(form_->PixelsPerInchY, 96);
        // The message reports the length the step ended with, for Esc the restored 622.
        QVERIFY2(dlg_->CalibrationMessage->text().contains(u"%1 pixels"_s.arg(expected)),
                 qPrintable(dlg_->CalibrationMessage->text()));
        // The pointer is the page's again.
        QTest::mouseClick(dlg_->KnownLengthSetBtn, Qt::LeftButton);
        // The length box was never filled, so Set answers as it does for a length of 0. This shows
        // the click reached the button rather than a grab.
        QVERIFY(dlg_->CalibrationMessage->text().contains(u"real length first"_s));
    }

    void closingTheDialogEndsTheStretchStep()
    {
        showCalibratePage();
        dlg_->StretchBtn->click();
        QVERIFY(dlg_->Stretching());
        // Hiding the dialog must release both the pointer grab and the keyboard grab, or other
        // windows would stay blocked.
        dlg_->hide();
        QVERIFY(!dlg_->Stretching());
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    }

    void aKnownLengthOutOfRangeIsRefused_data()
    {
        QTest::addColumn<double>("millimetres");
        QTest::addColumn<QString>("why");
        // A length of 0 is reported as not given yet, not as out of range.
        QTest::newRow("none typed") << 0.0 << u"real length first"_s;
        QTest::newRow("far too short") << 1.0 << u"outside 50 to 600"_s;
        QTest::newRow("far too long") << 9000.0 << u"outside 50 to 600"_s;
    }
    void aKnownLengthOutOfRangeIsRefused()
    {
        QFETCH(double, millimetres);
        QFETCH(QString, why);
        showCalibratePage();
        dlg_->KnownLengthEdit->setValue(millimetres);
        dlg_->KnownLengthUnit->setCurrentIndex(0);
        dlg_->KnownLengthSetBtn->click();
        QCOMPARE(form_->PixelsPerInchX, 96);
        QVERIFY2(dlg_->CalibrationMessage->text().contains(why), qPrintable(dlg_->CalibrationMessage->text()));
    }

    void controlsFollowWhetherTheUnitIsCalibrated()
    {
        showCalibratePage();
        // The page is refreshed by hand after each unit change.
        form_->SetUnits(ruPixel);
        dlg_->UpdateCalibrationControls();
        // In pixels, every way of calibrating is disabled, and the length label says why.
        for (QWidget* control : std::initializer_list<QWidget*>{dlg_->HorizontalPpiEdit, dlg_->VerticalPpiEdit,
                                                                dlg_->MonitorSizeBtn, dlg_->KnownLengthSetBtn, dlg_->BankCardBtn,
                                                                dlg_->StretchBtn})
            QVERIFY(!control->isEnabled());
        // Why, on the page itself and in sight.
        QVERIFY(dlg_->RulerLengthLbl->isVisible());
        QVERIFY2(dlg_->RulerLengthLbl->text().contains(u"do not depend on the calibration"_s), qPrintable(dlg_->RulerLengthLbl->text()));
        // With a calibrated unit the controls come back, and the label shows the ruler's length
        // again.
        form_->SetUnits(ruCentimetre);
        dlg_->UpdateCalibrationControls();
        QVERIFY(dlg_->MonitorSizeBtn->isEnabled());
        QVERIFY(dlg_->VerticalPpiEdit->isEnabled());
        QVERIFY(dlg_->StretchBtn->isEnabled());
        QVERIFY(dlg_->RulerLengthLbl->text().contains(u"622 pixels"_s));
    }

    // ---- Each monitor its own calibration ------------------------------------------------

    void theRulerTakesEachMonitorsStoredCalibration()
    {
        fakes_->desktop.others = {secondMonitor(QSizeF(406, 229))};  // 120 pixels per inch
        // The ruler is told the monitor list changed, so it learns of the new monitor.
        form_->MonitorsChanged();
        showCalibratePage();
        // The fake primary is 1920 pixels over 508 mm, which gives exactly 96, so this click
        // leaves the value as it is.
        dlg_->MonitorSizeBtn->click();
        QCOMPARE(form_->PixelsPerInchX, 96);

        // x = 2000 lies past 1920, so the ruler is now on the second monitor.
        form_->move(2000, 100);
        // Nothing stored for this monitor yet: the calibration stays as it is.
        QCOMPARE(form_->PixelsPerInchX, 96);
        dlg_->MonitorSizeBtn->click();
        QCOMPARE(form_->PixelsPerInchX, 120);
        QVERIFY(wholeInchTickAt(form_->FaceImage(), 120));

        // Pixel and percent faces do not depend on the inch. They are kept to compare with the
        // primary, whose pixel size is the same.
        form_->SetUnits(ruPixel);
        const QImage pixelsOnSecond = form_->FaceImage();
        form_->SetUnits(ruPercent);
        const QImage percentOnSecond = form_->FaceImage();
        form_->SetUnits(ruInch);

        // Back on the primary, its own stored 96 returns and the face has no inch at 120.
        form_->move(100, 100);
        QCOMPARE(form_->PixelsPerInchX, 96);
        QCOMPARE(form_->PixelsPerInchY, 96);
        QVERIFY(wholeInchTickAt(form_->FaceImage(), 96));
        QVERIFY(!wholeInchTickAt(form_->FaceImage(), 120));
        form_->SetUnits(ruPixel);
        QVERIFY(form_->FaceImage() == pixelsOnSecond);
        form_->SetUnits(ruPercent);
        QVERIFY(form_->FaceImage() == percentOnSecond);
        form_->SetUnits(ruInch);

        form_->move(2100, 300);
        QCOMPARE(form_->PixelsPerInchX, 120);
        QVERIFY(wholeInchTickAt(form_->FaceImage(), 120));
    }

    void everyWayOfCalibratingIsStoredForTheMonitor()
    {
        fakes_->desktop.others = {secondMonitor(QSizeF(406, 229))};
        form_->MonitorsChanged();
        showCalibratePage();
        form_->move(2000, 100);
        // Moving away and back makes the ruler reload this monitor's stored values, so only what
        // was stored survives.
        const auto roundTrip = [this] {
            form_->move(100, 100);
            form_->move(2000, 100);
            return std::pair{form_->PixelsPerInchX, form_->PixelsPerInchY};
        };
        dlg_->HUpDown->Press(true);
        QCOMPARE(roundTrip(), std::pair(97, 96));
        typeInto(dlg_->VerticalPpiEdit, u"130"_s);
        QCOMPARE(roundTrip(), std::pair(97, 130));
        dlg_->SpeedButton2->click();
        // The display's own value: this monitor's believable 406 x 229 mm.
        QCOMPARE(roundTrip(), std::pair(120, 120));
        dlg_->KnownLengthEdit->setValue(10);
        dlg_->KnownLengthUnit->setCurrentIndex(1);
        dlg_->KnownLengthSetBtn->click();
        // 10 cm over the default 622 pixels gives 158 on both axes, and this is stored like the
        // other ways.
        QCOMPARE(roundTrip(), std::pair(158, 158));

        form_->move(100, 100);
        typeInto(dlg_->HorizontalPpiEdit, u"140"_s);
        QCOMPARE(form_->PixelsPerInchX, 140);
        // The defaults move the ruler back to the primary, which keeps its own 140, while the
        // second monitor keeps 158.
        dlg_->SpeedButton5Click();
        QCOMPARE(form_->pos(), QPoint(100, 100));  // the defaults' place, on the primary
        // Defaults leave the calibration alone: only Reset changes it.
        QCOMPARE(form_->PixelsPerInchX, 140);
        form_->move(2000, 100);
        QCOMPARE(form_->PixelsPerInchX, 158);
        form_->move(100, 100);
        QCOMPARE(form_->PixelsPerInchX, 140);
    }

    void enterInTheLengthBoxSetsAndKeepsTheDialogOpen()
    {
        showCalibratePage();
        // The unit starts as millimetres here: 131.7 mm over 622 pixels gives 120 at once, with no
        // Set click.
        typeInto(dlg_->KnownLengthEdit, u"131.7"_s);
        QCOMPARE(form_->PixelsPerInchX, 120);
        QVERIFY(dlg_->isVisible());
    }

    // Written when the ruler closes, next to the settings file, and found by the next ruler.
    void theCalibrationsOutliveTheRuler()
    {
        fakes_->desktop.others = {secondMonitor(QSizeF(406, 229))};
        form_->MonitorsChanged();
        showCalibratePage();
        // The primary gets 96 from its 508 mm and the second monitor gets 120 from its 406 mm, so
        // two monitors are stored.
        dlg_->MonitorSizeBtn->click();
        form_->move(2000, 100);
        dlg_->MonitorSizeBtn->click();
        form_->move(100, 100);
        // The dialog goes before the ruler closes, and closing is what writes the file.
        dlg_.reset();
        TCloseAction action = caFree;
        form_->FormClose(action);
        QFile file(form_->MonitorCalibrationPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 4);  // the header, two monitors, the end
        // The second monitor is keyed by its three strings. The primary, which has none here, is
        // keyed by its output name, pixel size and millimetres.
        QCOMPARE(lines[1], "120 120 edid:GSM/LG/SERIAL2"_ba);
        QCOMPARE(lines[2], "96 96 output:PRIMARY/1920x1080/508x286"_ba);

        // A new ruler on the same fake files starts at 96 on the primary and finds the second
        // monitor's 120 once moved there.
        form_ = std::make_unique<TForm1>(fakes_->services());
        QCOMPARE(form_->PixelsPerInchX, 96);
        form_->move(2000, 100);
        QCOMPARE(form_->PixelsPerInchX, 120);
    }

    // A ruler started on a monitor other than the one its settings were saved on takes that
    // monitor's calibration once its first paint is out.
    void aRulerStartedOnAnotherMonitorTakesItsCalibrationAfterTheFirstPaint()
    {
        QFile file(form_->MonitorCalibrationPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file holds separate values per axis for the primary, so the test can tell that both
        // were read.
        file.write("150 151 output:PRIMARY/1920x1080/508x286\n");
        file.close();
        dlg_.reset();
        form_ = std::make_unique<TForm1>(fakes_->services());
        // Right after construction the values are still the settings' 96. The stored ones arrive
        // only after the first paint, which QTRY_COMPARE waits for.
        QCOMPARE(form_->PixelsPerInchX, 96);
        QTRY_COMPARE(form_->PixelsPerInchX, 150);
        QCOMPARE(form_->PixelsPerInchY, 151);
        QVERIFY(wholeInchTickAt(form_->FaceImage(), 150));
    }

    // Whatever lies where the file belongs, the ruler starts, calibrates and closes as usual.
    void aFifoOrFolderInPlaceOfTheFileNeverStopsTheRuler_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("FIFO") << true;
        QTest::newRow("folder") << false;
    }
    void aFifoOrFolderInPlaceOfTheFileNeverStopsTheRuler()
    {
        QFETCH(bool, fifo);
        const QString path = form_->MonitorCalibrationPath();
        // A FIFO with no writer would block a plain read of it. A folder cannot be opened as a
        // file at all.
        if (fifo) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else QVERIFY(QDir().mkdir(path));
        dlg_.reset();
        form_ = std::make_unique<TForm1>(fakes_->services());
        dlg_ = std::make_unique<TPagesDlg>(*form_);
        // This gives the event loop time for the first paint, when the stored calibrations are
        // read.
        QTest::qWait(50);
        showCalibratePage();
        dlg_->MonitorSizeBtn->click();
        QCOMPARE(form_->PixelsPerInchX, 96);
        typeInto(dlg_->HorizontalPpiEdit, u"110"_s);
        QCOMPARE(form_->PixelsPerInchX, 110);
        dlg_.reset();
        TCloseAction action = caFree;
        form_->FormClose(action);
        // What was in place is still there: the folder stays a folder and the FIFO is not turned
        // into one. The settings file is still written.
        QCOMPARE(QFileInfo(path).isDir(), !fifo);
        QVERIFY(QFile::exists(form_->SettingsPath()));
    }
};

// QTEST_MAIN creates the application that the widgets need and runs each private slot, with its
// _data rows, between init and cleanup.
QTEST_MAIN(TestCalibratePage)
#include "tst_calibrate_page.moc"
