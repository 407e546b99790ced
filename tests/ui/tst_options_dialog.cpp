// The options dialog on a fresh default ruler with fake services: its form, what each control
// does to the ruler at once, and what it shows when opened.
#include "ruler_fixture.h"
#include "options/options_dialog.h"
#include "platform/qt_canvas.h"
#include "ruler/ruler_window.h"

#include <QColorDialog>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <memory>
#include <optional>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::RulerFixture;

namespace {

// The default face colour: a see-through ruler takes it as its key colour, and its complement (5,
// 15, 25) is the default marker pen.
constexpr TColor kDefaultFace = RgbColour(250, 240, 230);
// A horizontal ruler at 100, 100 that is 622 wide and 42 tall; turning it vertical swaps the size
// to 42 by 622.
const QRect kDefaultGeometry(100, 100, 622, 42);

// What the transparency label reads in the user's own number format.
QString opacityText(double percent)
{
    // Two decimals: an alpha of 128 is 128 / 255 = 50.196 %, shown as "50.20% Opaque", which
    // opacityText(50.2) reproduces.
    return QString::number(percent, 'f', 2) + QStringLiteral("% Opaque");
}

} // namespace

class TestOptionsDialog : public RulerFixture {
    Q_OBJECT

private:
    // Rebuilt for every test on the form_ that RulerFixture::init provides.
    std::unique_ptr<TPagesDlg> dlg_;

    // Answers the colour chooser that the next colour button opens: picks the colour, or moves
    // to another colour and cancels.
    void answerColourChooser(const QColor& colour, bool confirm)
    {
        // The zero-delay timer fires from the event loop the chooser runs while the click is still
        // being delivered, so the chooser is already visible; tying the call to the dialog drops
        // it if the dialog is gone.
        QTimer::singleShot(0, dlg_.get(), [this, colour, confirm] {
            QColorDialog* chooser = dlg_->ColorDialog1;
            QVERIFY(chooser && chooser->isVisible());
            chooser->setCurrentColor(colour);
            if (confirm) chooser->accept();
            else chooser->reject();
        });
    }

    // Hiding and showing again makes the dialog reload its controls from the ruler, as a user
    // reopening it would.
    void reopen()
    {
        dlg_->hide();
        dlg_->show();
    }

private slots:
    void init()
    {
        RulerFixture::init();
        // The dialog takes the ruler by reference, so cleanup resets it before
        // RulerFixture::cleanup.
        dlg_ = std::make_unique<TPagesDlg>(*form_);
    }
    void cleanup()
    {
        dlg_.reset();
        RulerFixture::cleanup();
    }

    // ---- The form ------------------------------------------------------------------------

    void frameAndPages()
    {
        // Building the dialog registers it on the ruler as PagesDlg without showing it.
        QCOMPARE(form_->PagesDlg, dlg_.get());
        QVERIFY(!dlg_->isVisible());
        // EnsureForm builds the controls so their sizes and texts can be read without showing the
        // dialog.
        dlg_->EnsureForm();
        QCOMPARE(dlg_->windowTitle(), QStringLiteral("Options Dialogue"));
        // As wide as designed; the Calibrate page's length and message lines make it taller, but it
        // stays well within a small laptop's screen.
        QCOMPARE(dlg_->width(), 538);
        // The height lies between the designed 389 and 768 - 64 = 704 pixels; on failure the
        // message prints the actual height.
        QVERIFY2(dlg_->height() >= 389 && dlg_->height() <= 768 - 64, qPrintable(QString::number(dlg_->height())));
        // Equal minimum and maximum sizes fix the dialog so the user cannot resize it.
        QCOMPARE(dlg_->minimumSize(), dlg_->maximumSize());
        QCOMPARE(dlg_->pos(), QPoint(320, 250));
        const QStringList tabs{QStringLiteral("&Appearance"), QStringLiteral("&Calibrate"), QStringLiteral("Up&date"),
                               QStringLiteral("La&nguage"), QStringLiteral("&Licence")};
        // Sheet names do not follow tab order: Calibrate is TabSheet3, Language is TabSheet6 and
        // Licence is TabSheet5.
        const QStringList sheets{QStringLiteral("TabSheet1"), QStringLiteral("TabSheet3"), QStringLiteral("TabSheet4"),
                                 QStringLiteral("TabSheet6"), QStringLiteral("TabSheet5")};
        QCOMPARE(dlg_->PageControl1->count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(dlg_->PageControl1->tabText(i), tabs[i]);
            QCOMPARE(dlg_->PageControl1->widget(i)->objectName(), sheets[i]);
        }
        // Appearance, the first page, is current on creation.
        QCOMPARE(dlg_->PageControl1->currentIndex(), 0);
        QVERIFY(dlg_->OKBtn->isDefault());
        // Both version labels are disabled, so they are drawn greyed.
        QVERIFY(!dlg_->Label1->isEnabled());
        QVERIFY(!dlg_->Label2->isEnabled());
        // Every header strip holds its 52 x 52 picture.
        for (const char* image : {"Image10", "Image6", "Image1", "Image3", "Image2"}) {
            // Each header picture is found by object name across all pages, whether or not its
            // page is current.
            const auto* picture = dlg_->findChild<QLabel*>(QString::fromLatin1(image));
            QVERIFY2(picture, image);
            QCOMPARE(picture->pixmap().size(), QSize(52, 52));
        }
    }

    void controlsByName_data()
    {
        // Each row's tag is the control's object name, which controlsByName looks up; an empty
        // parent name skips the parent check, and an empty hint skips the status tip check.
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("hint");
        const QString none;
        QTest::newRow("OKBtn") << u"Panel2"_s << QRect(259, 4, 75, 25) << none << none;
        QTest::newRow("Button1") << u"Panel2"_s << QRect(348, 4, 75, 25) << none << none;
        QTest::newRow("HelpBtn") << u"Panel2"_s << QRect(438, 4, 75, 25) << none << none;
        QTest::newRow("GroupBox1") << u"TabSheet1"_s << QRect(16, 60, 237, 117) << none << none;
        QTest::newRow("BGBtn") << u"GroupBox1"_s << QRect(14, 24, 24, 24) << none << u"Change background colour"_s;
        QTest::newRow("BorderBtn") << u"GroupBox1"_s << QRect(14, 72, 24, 24) << none << u"Change border colour"_s;
        QTest::newRow("TickBtn") << u"GroupBox1"_s << QRect(135, 24, 24, 24) << none << u"Change tick colour"_s;
        QTest::newRow("FontBtn") << u"GroupBox1"_s << QRect(135, 72, 24, 24) << none << u"Change font colour"_s;
        QTest::newRow("GroupBox3") << u"TabSheet1"_s << QRect(268, 60, 121, 117) << none << none;
        QTest::newRow("RadioButton3") << u"GroupBox3"_s << QRect(16, 24, 95, 17) << none << none;
        QTest::newRow("RadioButton4") << u"GroupBox3"_s << QRect(16, 76, 95, 17) << none << none;
        // The reset-to-defaults button sits in GroupBox7, a group whose own row is not checked
        // here.
        QTest::newRow("SpeedButton5") << u"GroupBox7"_s << QRect(19, 21, 78, 78) << u"Reset all values to defaults"_s << none;
        QTest::newRow("GroupBox5") << u"TabSheet1"_s << QRect(16, 180, 500, 125) << none << none;
        // As wide as "Skeletonize" needs, which 78 pixels cut: the track bar starts that much later.
        QTest::newRow("SpeedButton1") << u"GroupBox5"_s << QRect(14, 30, 85, 78) << u"Skeletonize"_s << none;
        QTest::newRow("TrackBar1") << u"GroupBox5"_s << QRect(101, 56, 302, 40) << u"Set transparency"_s << none;
        QTest::newRow("SpeedButton4") << u"GroupBox5"_s << QRect(402, 30, 78, 78) << u"Opaque"_s << none;
        QTest::newRow("GroupBox9") << u"TabSheet3"_s << QRect(16, 60, 500, 58) << none << none;
        // Wide enough for "Centimetre" in the fonts found here; each ends short of the next.
        QTest::newRow("RadioButton1") << u"GroupBox9"_s << QRect(14, 25, 97, 17) << none << u"Centimetre"_s;
        QTest::newRow("RadioButton7") << u"GroupBox9"_s << QRect(410, 25, 97, 17) << none << u"Pica"_s;
        // Taller by the ruler's length line and a message line of its own.
        QTest::newRow("GroupBox4") << u"TabSheet3"_s << QRect(16, 124, 500, 277) << none << none;
        // As wide as the known length's row below it needs.
        QTest::newRow("Memo2") << u"GroupBox4"_s << QRect(16, 24, 329, 50) << u"Help on Calibration"_s << none;
        QTest::newRow("HUpDown") << u"GroupBox4"_s << QRect(352, 24, 78, 42) << u"Change horizontal calibration"_s << none;
        QTest::newRow("VUpDown") << u"GroupBox4"_s << QRect(448, 83, 42, 78) << u"Change vertical calibration"_s << none;
        QTest::newRow("SpeedButton2") << u"GroupBox4"_s << QRect(352, 83, 78, 78) << u"Reset to the monitor's reported size, else the desktop's pixels per inch"_s << none;
        // Down to the page's bottom: the height of 245 is its least.
        QTest::newRow("Memo3") << u"TabSheet5"_s << QRect(12, 60, 500, 245) << none << u"Licence agreement for this programme"_s;
        // The five header strips share one geometry, spanning a page's full width; their parents
        // are not checked.
        for (const char* panel : {"Panel6", "Panel4", "Panel1", "Panel3", "Panel7"})
            QTest::newRow(panel) << QString() << QRect(0, 0, 530, 54) << none << none;
    }
    void controlsByName()
    {
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, toolTip);
        QFETCH(QString, hint);
        dlg_->show();
        // currentDataTag returns the row name from controlsByName_data, used here as the object
        // name.
        const auto* control = dlg_->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(control);
        // A page is laid out when it is shown.
        for (const QWidget* page = control; page; page = page->parentWidget()) {
            // Each ancestor that is a page of PageControl1 is made current and pending events are
            // processed, so that page's layout has run before its geometry is read.
            if (dlg_->PageControl1->indexOf(const_cast<QWidget*>(page)) >= 0) {
                dlg_->PageControl1->setCurrentWidget(const_cast<QWidget*>(page));
                QApplication::processEvents();
            }
        }
        if (!parentName.isEmpty()) QCOMPARE(control->parentWidget()->objectName(), parentName);
        // Laid out by the form's layouts: within a few pixels of the places the form was designed with.
        const QRect actual = control->geometry();
        // A scroll box alone on its page takes the page's free height, never less than designed.
        if (qobject_cast<const QPlainTextEdit*>(control) && dlg_->PageControl1->indexOf(control->parentWidget()) >= 0)
            geometry.setHeight(std::max(geometry.height(), control->parentWidget()->height() - geometry.y()));
        // The same 5-pixel tolerance holds for x, y, width and height; for Memo3 at y 60 on a page
        // 330 high, the expected height becomes max(245, 330 - 60) = 270.
        constexpr int kFewPixels = 5;
        QVERIFY2(std::abs(actual.x() - geometry.x()) <= kFewPixels && std::abs(actual.y() - geometry.y()) <= kFewPixels
                     && std::abs(actual.width() - geometry.width()) <= kFewPixels
                     && std::abs(actual.height() - geometry.height()) <= kFewPixels,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(actual.x()).arg(actual.y()).arg(actual.width()).arg(actual.height())));
        // An empty toolTip column demands no tooltip at all.
        QCOMPARE(control->toolTip(), toolTip);
        // A hint the user is not shown as a tooltip.
        if (!hint.isEmpty()) QCOMPARE(control->statusTip(), hint);
    }

    void memosHoldOnePlaceholderALine()
    {
        dlg_->EnsureForm();
        // The memos hold placeholder keys, one per line, with empty lines between paragraphs; any
        // change to the memo text breaks this line-by-line comparison.
        QCOMPARE(dlg_->Memo2->toPlainText().split(QLatin1Char('\n')),
                 QStringList({u"Memo2Line1"_s, u""_s, u"Memo2Line2"_s, u""_s, u"Memo2Line3"_s, u""_s, u"Memo2Line4"_s}));
        QCOMPARE(dlg_->Memo3->toPlainText().split(QLatin1Char('\n')),
                 QStringList({u"Memo3Line1"_s, u"Memo3Line2"_s, u""_s, u"Memo3Line3"_s, u""_s, u"Memo3Line4"_s,
                              u"Memo3Line5"_s, u"Memo3Line6"_s, u""_s, u"Memo3Line7"_s}));
        // Both are read-only, so the user cannot edit the help or the licence.
        QVERIFY(dlg_->Memo2->isReadOnly());
        QVERIFY(dlg_->Memo3->isReadOnly());
    }

    // ---- Showing -------------------------------------------------------------------------

    void showingSetsTheTrackBarAndRaisesAFaintRuler_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("percent");
        QTest::newRow("opaque") << 255 << 255 << 100.0;
        QTest::newRow("half") << 128 << 128 << 50.2;
        QTest::newRow("faintest") << 35 << 35 << 13.73;
        // An opacity of 26 lies below the track bar's least, 35, so showing raises both the bar
        // and the ruler to 35; 35 / 255 = 13.725 % shows as 13.73.
        QTest::newRow("below the track bar") << 26 << 35 << 13.73;
    }
    void showingSetsTheTrackBarAndRaisesAFaintRuler()
    {
        QFETCH(int, opacity);
        QFETCH(int, position);
        QFETCH(double, percent);
        form_->SetAlphaBlendValue(static_cast<std::uint8_t>(opacity));
        dlg_->show();
        QCOMPARE(dlg_->TrackBar1->value(), position);
        // The ruler's own alpha is changed by showing, not only the bar, and its window opacity
        // follows as position / 255.
        QCOMPARE(int(form_->AlphaBlendValue()), position);
        QCOMPARE(form_->windowOpacity(), position / 255.0);
        QCOMPARE(dlg_->Label3->text(), opacityText(percent));
    }

    void showingChecksTheRulersUnit_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("checked");
        // Unit radios map as RadioButton2 inch, 1 centimetre, 5 pixel, 6 percent and 7 pica.
        QTest::newRow("inch") << int(ruInch) << u"RadioButton2"_s;
        QTest::newRow("centimetre") << int(ruCentimetre) << u"RadioButton1"_s;
        QTest::newRow("pixel") << int(ruPixel) << u"RadioButton5"_s;
        QTest::newRow("percent") << int(ruPercent) << u"RadioButton6"_s;
        QTest::newRow("pica") << int(ruPica) << u"RadioButton7"_s;
    }
    void showingChecksTheRulersUnit()
    {
        QFETCH(int, unit);
        QFETCH(QString, checked);
        form_->SetUnits(unit);
        // A vertical ruler must check RadioButton4, not RadioButton3, whatever the unit.
        form_->SetOrientation(roVertical);
        dlg_->show();
        for (QRadioButton* radio : {dlg_->RadioButton1, dlg_->RadioButton2, dlg_->RadioButton5, dlg_->RadioButton6,
                                    dlg_->RadioButton7})
            QCOMPARE(radio->isChecked(), radio->objectName() == checked);
        QVERIFY(dlg_->RadioButton4->isChecked());
        QVERIFY(!dlg_->RadioButton3->isChecked());
    }

    void calibrationControlsFollowUnitAndOrientation_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("horizontalUpDown");
        QTest::addColumn<bool>("verticalUpDown");
        QTest::addColumn<bool>("reset");
        // Each arrow is enabled only for a physical unit and its own orientation; the reset button
        // follows the unit alone, and pixel and percent disable all three.
        QTest::newRow("inch, horizontal") << int(ruInch) << int(roHorizontal) << true << false << true;
        QTest::newRow("centimetre, vertical") << int(ruCentimetre) << int(roVertical) << false << true << true;
        QTest::newRow("pica, vertical") << int(ruPica) << int(roVertical) << false << true << true;
        QTest::newRow("pixel, horizontal") << int(ruPixel) << int(roHorizontal) << false << false << false;
        QTest::newRow("percent, vertical") << int(ruPercent) << int(roVertical) << false << false << false;
    }
    void calibrationControlsFollowUnitAndOrientation()
    {
        QFETCH(int, unit);
        QFETCH(int, orientation);
        QFETCH(bool, horizontalUpDown);
        QFETCH(bool, verticalUpDown);
        QFETCH(bool, reset);
        form_->SetUnits(unit);
        form_->SetOrientation(static_cast<RulerOrientation>(orientation));
        dlg_->show();
        QCOMPARE(dlg_->HUpDown->isEnabled(), horizontalUpDown);
        QCOMPARE(dlg_->VUpDown->isEnabled(), verticalUpDown);
        QCOMPARE(dlg_->SpeedButton2->isEnabled(), reset);
    }

    void showingPutsTheVersionBesideItsLabel()
    {
        dlg_->show();
        QCOMPARE(dlg_->Label1->text(), QStringLiteral("Version "));
        QCOMPARE(dlg_->Label2->text(), QStringLiteral("2.2.0.0"));
        // Label2 starts 10 pixels right of Label1's right edge, so it moves with the width of the
        // label's text.
        QCOMPARE(dlg_->Label2->x(), dlg_->Label1->x() + dlg_->Label1->width() + 10);
    }

    void skeletonStates()
    {
        form_->SetSkeleton(true);
        dlg_->show();
        // With skeleton on, the opacity controls rest disabled; each click on SpeedButton1 flips
        // Skeleton, the ruler's transparent-colour flag and those controls together.
        QVERIFY(dlg_->SpeedButton1->isChecked());
        for (QWidget* resting : {static_cast<QWidget*>(dlg_->TrackBar1), static_cast<QWidget*>(dlg_->Label3),
                                 static_cast<QWidget*>(dlg_->SpeedButton4)})
            QVERIFY(!resting->isEnabled());
        QTest::mouseClick(dlg_->SpeedButton1, Qt::LeftButton);
        QVERIFY(!form_->Skeleton);
        QVERIFY(!form_->TransparentColor());
        QVERIFY(!dlg_->SpeedButton1->isChecked());
        QVERIFY(dlg_->TrackBar1->isEnabled() && dlg_->Label3->isEnabled() && dlg_->SpeedButton4->isEnabled());
        QTest::mouseClick(dlg_->SpeedButton1, Qt::LeftButton);
        QVERIFY(form_->Skeleton);
        QVERIFY(form_->TransparentColor());
        QVERIFY(!dlg_->TrackBar1->isEnabled());
    }

    void theLastPageStaysOpenAcrossShowings()
    {
        dlg_->show();
        // Page 4 is Licence; OK hides the dialog and the next show keeps that page current.
        dlg_->PageControl1->setCurrentIndex(4);
        QTest::mouseClick(dlg_->OKBtn, Qt::LeftButton);
        QVERIFY(!dlg_->isVisible());
        dlg_->show();
        QCOMPARE(dlg_->PageControl1->currentIndex(), 4);
    }

    // ---- Closing -------------------------------------------------------------------------

    void cancelKeepsAChange()
    {
        dlg_->show();
        // Press and release are sent separately because the radio acts on the press.
        QTest::mousePress(dlg_->RadioButton4, Qt::LeftButton);
        QTest::mouseRelease(dlg_->RadioButton4, Qt::LeftButton);
        dlg_->TrackBar1->setValue(100);
        // Button1 rejects the dialog, yet every change stays because each was applied at once:
        // vertical swaps the size to 42 by 622, and the alpha stays 100.
        QTest::mouseClick(dlg_->Button1, Qt::LeftButton);
        QVERIFY(!dlg_->isVisible());
        QCOMPARE(dlg_->result(), int(QDialog::Rejected));
        QCOMPARE(form_->Orientation, roVertical);
        QCOMPARE(form_->size(), QSize(42, 622));
        QCOMPARE(int(form_->AlphaBlendValue()), 100);
    }

    void escapeClosesAsOkDoes()
    {
        dlg_->show();
        dlg_->TrackBar1->setValue(200);
        // Escape closes with Accepted, whereas a plain QDialog rejects on Escape.
        QTest::keyClick(dlg_->TrackBar1, Qt::Key_Escape);
        QVERIFY(!dlg_->isVisible());
        QCOMPARE(dlg_->result(), int(QDialog::Accepted));
        QCOMPARE(int(form_->AlphaBlendValue()), 200);
    }

    // ---- Appearance ----------------------------------------------------------------------

    void radioButtonsActOnAMousePress_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("unit");
        // Right-button presses act as well. The orientation rows keep the unit at inch, and the
        // unit rows keep the ruler horizontal.
        const int left = Qt::LeftButton;
        const int right = Qt::RightButton;
        QTest::newRow("Vertical") << u"RadioButton4"_s << left << int(roVertical) << int(ruInch);
        QTest::newRow("Vertical, right button") << u"RadioButton4"_s << right << int(roVertical) << int(ruInch);
        QTest::newRow("Centimetre") << u"RadioButton1"_s << left << int(roHorizontal) << int(ruCentimetre);
        QTest::newRow("Pixel") << u"RadioButton5"_s << left << int(roHorizontal) << int(ruPixel);
        QTest::newRow("Percent, right button") << u"RadioButton6"_s << right << int(roHorizontal) << int(ruPercent);
        QTest::newRow("Pica") << u"RadioButton7"_s << left << int(roHorizontal) << int(ruPica);
    }
    void radioButtonsActOnAMousePress()
    {
        QFETCH(QString, radio);
        QFETCH(int, button);
        QFETCH(int, orientation);
        QFETCH(int, unit);
        form_->SetUnits(ruInch);
        dlg_->show();
        // Orientation radios sit on Appearance and unit radios on Calibrate; the rows that keep
        // inch are the orientation ones, and their page is made current so the press lands on a
        // visible button.
        dlg_->PageControl1->setCurrentWidget(unit == ruInch ? dlg_->TabSheet1 : dlg_->TabSheet3);
        auto* target = dlg_->findChild<QRadioButton*>(radio);
        QVERIFY(target);
        // The press alone acts, before any release could check the button.
        QTest::mousePress(target, Qt::MouseButton(button));
        QCOMPARE(int(form_->Orientation), orientation);
        QCOMPARE(form_->Units, unit);
        QTest::mouseRelease(target, Qt::MouseButton(button));
        // The calibration controls follow at once.
        const bool calibrated = unit != ruPixel && unit != ruPercent;
        // For Pixel or Percent the reset button and HUpDown end disabled; for Centimetre or Pica
        // only the horizontal arrow is on.
        QCOMPARE(dlg_->SpeedButton2->isEnabled(), calibrated);
        QCOMPARE(dlg_->HUpDown->isEnabled(), calibrated && orientation == roHorizontal);
    }

    void aRadioButtonCheckedByKeyboardDoesNotAct()
    {
        dlg_->show();
        // The dialog is made active so the key goes to the focused radio; Down moves the check
        // within the group, but only a mouse press acts, so the ruler stays horizontal at 622 by
        // 42.
        QApplication::setActiveWindow(dlg_.get());
        dlg_->RadioButton3->setFocus();
        QTest::keyClick(dlg_->RadioButton3, Qt::Key_Down);
        QVERIFY(dlg_->RadioButton4->isChecked());
        QCOMPARE(form_->Orientation, roHorizontal);
        QCOMPARE(form_->size(), QSize(622, 42));
        // A press on the button that is already checked still acts.
        QTest::mousePress(dlg_->RadioButton4, Qt::LeftButton);
        QCOMPARE(form_->Orientation, roVertical);
    }

    void showingDoesNotActThroughTheRadioButtons()
    {
        form_->SetUnits(ruPica);
        form_->SetOrientation(roVertical);
        const QRect before = form_->geometry();
        dlg_->show();
        // Showing checks RadioButton7 to match pica without applying it again; the geometry is
        // unchanged, so the ruler was not laid out anew.
        QVERIFY(dlg_->RadioButton7->isChecked());
        QCOMPARE(form_->Units, ruPica);
        QCOMPARE(form_->geometry(), before);
    }

    void colourButtonsSetTheirColour_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("field");
        QTest::newRow("background") << u"BGBtn"_s << 0;
        QTest::newRow("border") << u"BorderBtn"_s << 1;
        QTest::newRow("tick") << u"TickBtn"_s << 2;
        QTest::newRow("font") << u"FontBtn"_s << 3;
    }
    void colourButtonsSetTheirColour()
    {
        QFETCH(QString, button);
        QFETCH(int, field);
        // The four colour fields are indexed by the row's field column, in the order BGBtn,
        // BorderBtn, TickBtn, FontBtn.
        TColor* const fields[] = {&form_->BackgroundColor, &form_->BorderColor, &form_->TickColor, &form_->FontColor};
        TColor* target = fields[field];
        const TColor before = *target;
        dlg_->show();

        // Cancel comes first: the chooser moves to the new colour, but rejecting leaves the field
        // as it was.
        answerColourChooser(QColor(12, 34, 56), false);
        QTest::mouseClick(dlg_->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(*target, before);

        answerColourChooser(QColor(12, 34, 56), true);
        QTest::mouseClick(dlg_->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(*target, RgbColour(12, 34, 56));
        // The chooser opened on the colour in force and offers no transparency.
        QCOMPARE(dlg_->ColorDialog1->currentColor(), QColor(12, 34, 56));
        QVERIFY(!dlg_->ColorDialog1->testOption(QColorDialog::ShowAlphaChannel));
        // No other field took the new colour.
        for (int other = 0; other < 4; ++other)
            if (other != field) QVERIFY(*fields[other] != RgbColour(12, 34, 56));
    }

    void aNewBackgroundRepaintsAndSetsTheMarkersComplement()
    {
        dlg_->show();
        answerColourChooser(QColor(10, 200, 40), true);
        QTest::mouseClick(dlg_->BGBtn, Qt::LeftButton);
        // Point (300, 21) lies inside the 622 by 42 face. The marker pen is the complement, each
        // channel 255 minus the background's: 255 - 10 = 245, 255 - 200 = 55 and 255 - 40 = 215.
        QCOMPARE(form_->FaceImage().pixelColor(300, 21), QColor(10, 200, 40));
        QCOMPARE(form_->Marker->penColour, RgbColour(245, 55, 215));
    }

    void aNewBackgroundWhileSeeThroughKeepsTheOldKey()
    {
        form_->SetSkeleton(true);
        // With skeleton on, the key colour is the face colour in force, here the default.
        QCOMPARE(form_->TransparentColorValue(), kDefaultFace);
        dlg_->show();
        answerColourChooser(QColor(10, 200, 40), true);
        QTest::mouseClick(dlg_->BGBtn, Qt::LeftButton);
        QCOMPARE(form_->BackgroundColor, RgbColour(10, 200, 40));
        // The key colour stays the old face colour until skeleton is turned off and on again,
        // which picks up the new background.
        QCOMPARE(form_->TransparentColorValue(), kDefaultFace);
        // The new face is painted, and it is not the see-through colour.
        QCOMPARE(form_->FaceImage().pixelColor(300, 21), QColor(10, 200, 40));
        form_->SetSkeleton(false);
        form_->SetSkeleton(true);
        QCOMPARE(form_->TransparentColorValue(), RgbColour(10, 200, 40));
    }

    void trackBarAndOpaqueSetTheOpacity()
    {
        dlg_->show();
        // 128 reads as 50.20 %; Opaque then sets 255 on the ruler and moves the bar to match,
        // giving 100.00 %.
        dlg_->TrackBar1->setValue(128);
        QCOMPARE(int(form_->AlphaBlendValue()), 128);
        QCOMPARE(dlg_->Label3->text(), opacityText(50.2));
        QTest::mouseClick(dlg_->SpeedButton4, Qt::LeftButton);
        QCOMPARE(int(form_->AlphaBlendValue()), 255);
        QCOMPARE(dlg_->TrackBar1->value(), 255);
        QCOMPARE(dlg_->Label3->text(), opacityText(100.0));
    }

    // ---- Calibrate -----------------------------------------------------------------------

    void upDownsStepTheCalibrationOfTheirOrientation()
    {
        dlg_->show();
        dlg_->PageControl1->setCurrentWidget(dlg_->TabSheet3);
        // Each step is a press and a release on the arrow: from the default 96, one up gives 97
        // and two downs give 95.
        QTest::mousePress(dlg_->HUpDown->upButton(), Qt::LeftButton);
        QTest::mouseRelease(dlg_->HUpDown->upButton(), Qt::LeftButton);
        QCOMPARE(form_->PixelsPerInchX, 97);
        QTest::mousePress(dlg_->HUpDown->downButton(), Qt::LeftButton);
        QTest::mouseRelease(dlg_->HUpDown->downButton(), Qt::LeftButton);
        QTest::mousePress(dlg_->HUpDown->downButton(), Qt::LeftButton);
        QTest::mouseRelease(dlg_->HUpDown->downButton(), Qt::LeftButton);
        QCOMPARE(form_->PixelsPerInchX, 95);
        // The vertical arrows do nothing to a horizontal ruler, even when called directly.
        dlg_->VUpDown->Press(true);
        // Press(true) steps up as the up arrow would, but a horizontal ruler ignores the vertical
        // arrow.
        QCOMPARE(form_->PixelsPerInchY, 96);

        form_->SetOrientation(roVertical);
        dlg_->VUpDown->Press(true);
        QCOMPARE(form_->PixelsPerInchY, 97);
        dlg_->HUpDown->Press(true);
        // Once the ruler is vertical, the horizontal arrow is ignored and X stays at 95.
        QCOMPARE(form_->PixelsPerInchX, 95);
    }

    void theFaceShowsANewCalibrationAtOnce()
    {
        dlg_->show();
        const QImage before = form_->FaceImage();
        dlg_->HUpDown->Press(true);
        // Any step repaints the face, so the image differs from the one taken before.
        QVERIFY(form_->FaceImage() != before);
    }

    void anUpDownAtTheEndOfItsRangeLowers_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("positionAfter");
        // A press toward the end the position already sits on (10000 up, 0 down) lowers X from 96
        // to 95 and leaves the position where it is; from 9999, up moves the position to 10000 and
        // raises X to 97.
        QTest::newRow("up at the top end") << 10000 << true << 95 << 10000;
        QTest::newRow("down at the bottom end") << 0 << false << 95 << 0;
        QTest::newRow("up inside the range") << 9999 << true << 97 << 10000;
    }
    void anUpDownAtTheEndOfItsRangeLowers()
    {
        QFETCH(int, position);
        QFETCH(bool, up);
        QFETCH(int, expected);
        QFETCH(int, positionAfter);
        dlg_->EnsureForm();
        dlg_->HUpDown->Position = position;
        dlg_->HUpDown->Press(up);
        QCOMPARE(form_->PixelsPerInchX, expected);
        QCOMPARE(dlg_->HUpDown->Position, positionAfter);
    }

    void calibrationResetMeasuresTheDisplayAgain()
    {
        dlg_->EnsureForm();
        // One step away from the measured value first, so the reset has something to undo.
        dlg_->HUpDown->Press(true);
        fakes_->desktop.dpiX = 110;
        fakes_->desktop.dpiY = 120;
        // A monitor that reports no size of its own: the desktop's dots per inch.
        fakes_->desktop.physicalSize = QSizeF();
        dlg_->show();
        QTest::mouseClick(dlg_->SpeedButton2, Qt::LeftButton);
        // With no reported size, the desktop's 110 and 120 dots per inch are taken, one per axis.
        QCOMPARE(form_->PixelsPerInchX, 110);
        QCOMPARE(form_->PixelsPerInchY, 120);
        // One that reports a believable size: that size.
        fakes_->desktop.physicalSize = QSizeF(309, 174);
        QTest::mouseClick(dlg_->SpeedButton2, Qt::LeftButton);
        // With 309 by 174 millimetres reported, both axes get the same 158.
        QCOMPARE(form_->PixelsPerInchX, 158);
        QCOMPARE(form_->PixelsPerInchY, 158);
    }

    // ---- Defaults ------------------------------------------------------------------------

    void defaultsWithTheDialogOpenLeaveItsControlsUntilShownAgain()
    {
        // Writing the settings file first lets the reset be seen to remove it.
        form_->SaveSettings();
        dlg_->show();
        QTest::mousePress(dlg_->RadioButton4, Qt::LeftButton);
        QTest::mouseRelease(dlg_->RadioButton4, Qt::LeftButton);
        QTest::mousePress(dlg_->RadioButton5, Qt::LeftButton);
        QTest::mouseRelease(dlg_->RadioButton5, Qt::LeftButton);
        dlg_->TrackBar1->setValue(90);
        QTest::mouseClick(dlg_->SpeedButton1, Qt::LeftButton);
        QVERIFY(QFile::exists(form_->SettingsPath()));

        // SpeedButton5 restores the defaults: the file is removed; geometry, orientation, units,
        // opacity and skeleton return to default; the ruler stays shown; and the marker pen is the
        // default face's complement.
        QTest::mouseClick(dlg_->SpeedButton5, Qt::LeftButton);
        QVERIFY(!QFile::exists(form_->SettingsPath()));
        QCOMPARE(form_->geometry(), kDefaultGeometry);
        QCOMPARE(form_->Orientation, roHorizontal);
        QCOMPARE(form_->Units, ruInch);
        QCOMPARE(int(form_->AlphaBlendValue()), 255);
        QVERIFY(!form_->Skeleton);
        QVERIFY(form_->isVisible());
        QCOMPARE(form_->Marker->penColour, ComplementColour(kDefaultFace));
        // The dialog still shows what was in force before.
        QVERIFY(dlg_->RadioButton4->isChecked());
        QVERIFY(dlg_->RadioButton5->isChecked());
        QCOMPARE(dlg_->TrackBar1->value(), 90);
        QVERIFY(dlg_->SpeedButton1->isChecked());

        // Reopening reloads the controls from the ruler, so they now show the defaults.
        reopen();
        QVERIFY(dlg_->RadioButton3->isChecked());
        QVERIFY(dlg_->RadioButton2->isChecked());
        QCOMPARE(dlg_->TrackBar1->value(), 255);
        QVERIFY(!dlg_->SpeedButton1->isChecked());
        QVERIFY(dlg_->TrackBar1->isEnabled());
    }

    void defaultsKeepAReadOnlySettingsFileAndLoadItAgain()
    {
        form_->SetOrientation(roVertical);
        form_->SetUnits(ruPica);
        form_->SaveSettings();
        // The file is read-only for everyone, so the reset keeps it and loads it back: the saved
        // vertical pica return over the unsaved horizontal pixel.
        QVERIFY(QFile::setPermissions(form_->SettingsPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        form_->SetOrientation(roHorizontal);
        form_->SetUnits(ruPixel);

        // Calls the button's click handler directly, without showing the dialog.
        dlg_->SpeedButton5Click();
        QVERIFY(QFile::exists(form_->SettingsPath()));
        QCOMPARE(form_->Orientation, roVertical);
        QCOMPARE(form_->Units, ruPica);
        QVERIFY(form_->isVisible());
    }

    void ctrlDOnTheRulerRestoresTheDefaultsWhileTheDialogIsHidden()
    {
        form_->SetUnits(ruPercent);
        form_->SetSkeleton(true);
        form_->SetAlphaBlendValue(60);
        // Moving the ruler makes its return to 100, 100 visible after the reset.
        form_->SetLeft(700);
        // Ctrl+D goes to the ruler's key handler directly; the dialog stays hidden and shows the
        // defaults once opened.
        form_->FormKeyDown(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!dlg_->isVisible());
        QCOMPARE(form_->geometry(), kDefaultGeometry);
        QCOMPARE(form_->Units, ruInch);
        QVERIFY(!form_->Skeleton);
        QCOMPARE(int(form_->AlphaBlendValue()), 255);
        dlg_->show();
        QVERIFY(dlg_->RadioButton2->isChecked());
        QVERIFY(!dlg_->SpeedButton1->isChecked());
        QCOMPARE(dlg_->TrackBar1->value(), 255);
    }

    void dKeysWithoutCtrlDoNothing()
    {
        form_->SetUnits(ruPercent);
        // Only Ctrl with D resets; plain D and Alt+D leave the percent unit as it was.
        form_->FormKeyDown(Qt::Key_D, Qt::NoModifier);
        form_->FormKeyDown(Qt::Key_D, Qt::AltModifier);
        QCOMPARE(form_->Units, ruPercent);
    }
};

QTEST_MAIN(TestOptionsDialog)
#include "tst_options_dialog.moc"
