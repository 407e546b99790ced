// A calibration as every ruler and the overlay alone see it: written the moment it is set, taken
// by the other rulers, and the display's own value one rule for a first start, Defaults and Reset.
#include "ruler_fixture.h"
#include "measure/measure_launcher.h"
#include "options/options_dialog.h"
#include "platform/monitor_calibration_file.h"
#include "ruler/ruler_window.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEnterEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <optional>
#include <utility>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::RulerFixture;

namespace {

// Only whole inches (and picas) reach this row of a horizontal face.
bool wholeInchTickAt(const QImage& face, int x)
{
    return qGray(face.pixel(x, 13)) < 64;
}

} // namespace

class TestCalibrationShared : public RulerFixture {
    Q_OBJECT

private:
    std::unique_ptr<TPagesDlg> dlg_;

    void showCalibratePage()
    {
        dlg_->show();
        dlg_->PageControl1->setCurrentWidget(dlg_->TabSheet3);
    }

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
        RulerFixture::init();
        dlg_ = std::make_unique<TPagesDlg>(*form_);
    }
    void cleanup()
    {
        dlg_.reset();
        RulerFixture::cleanup();
    }

    // Every way of setting it reaches the file at once: the overlay alone and the other rulers
    // of the user measure with it while this ruler is still open.
    void aCalibrationReachesTheFileAndTheOtherRulersAtOnce_data()
    {
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("expectedX");
        QTest::addColumn<int>("expectedY");
        QTest::newRow("arrow") << 0 << 97 << 96;
        QTest::newRow("typed") << 1 << 106 << 96;
        QTest::newRow("known length") << 2 << 158 << 158;
        QTest::newRow("monitor's size") << 3 << 158 << 158;
        QTest::newRow("reset") << 4 << 96 << 96;
    }
    void aCalibrationReachesTheFileAndTheOtherRulersAtOnce()
    {
        QFETCH(int, way);
        QFETCH(int, expectedX);
        QFETCH(int, expectedY);
        // The monitor's reported size is part of its name: set before either ruler looks.
        if (way == 3) fakes_->desktop.physicalSize = QSizeF(309, 174);
        form_->MonitorsChanged();
        TForm1 other(fakes_->services());
        QTest::qWait(20);
        showCalibratePage();
        if (way == 4) typeInto(dlg_->HorizontalPpiEdit, u"150"_s);
        switch (way) {
        case 0: dlg_->HUpDown->Press(true); break;
        case 1: typeInto(dlg_->HorizontalPpiEdit, u"106"_s); break;
        case 2:
            dlg_->KnownLengthEdit->setValue(10);
            dlg_->KnownLengthUnit->setCurrentIndex(1);
            dlg_->KnownLengthSetBtn->click();
            break;
        case 3: dlg_->MonitorSizeBtn->click(); break;
        default: dlg_->SpeedButton2->click(); break;
        }
        QCOMPARE(form_->PixelsPerInchX, expectedX);
        QCOMPARE(form_->PixelsPerInchY, expectedY);

        const MeasureSettings alone = ReadMeasureSettings(fakes_->files, &fakes_->desktop);
        const std::optional<MonitorCalibration> stored =
            FindMonitorCalibrationOf(alone.monitorCalibrations, fakes_->desktop.monitors().front());
        QVERIFY(stored.has_value());
        QCOMPARE(std::pair(stored->x, stored->y), std::pair(expectedX, expectedY));

        // The other ruler measures with it as soon as the pointer comes to it.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), other.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&other, &enter);
        QCOMPARE(std::pair(other.PixelsPerInchX, other.PixelsPerInchY), std::pair(expectedX, expectedY));
        QVERIFY(wholeInchTickAt(other.FaceImage(), expectedX));
    }

    // The display's own value is one rule for a first start, the Defaults button and Reset: the
    // monitor's believable size, else the desktop's dots per inch.
    void firstStartDefaultsAndResetAgree_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSizeF>("millimetres");
        QTest::addColumn<int>("expected");
        QTest::newRow("96 dpi, 96-dpi size") << 96 << QSizeF(508, 286) << 96;
        QTest::newRow("192 dpi, no size") << 192 << QSizeF() << 192;
        QTest::newRow("192 dpi, placeholder size") << 192 << QSizeF(160, 90) << 192;
        QTest::newRow("192 dpi, 192-dpi size") << 192 << QSizeF(254, 143) << 192;
        QTest::newRow("96 dpi, 14-inch size") << 96 << QSizeF(309, 174) << 158;
    }
    void firstStartDefaultsAndResetAgree()
    {
        QFETCH(int, dpi);
        QFETCH(QSizeF, millimetres);
        QFETCH(int, expected);
        dlg_.reset();
        form_.reset();
        fakes_->desktop.dpiX = dpi;
        fakes_->desktop.dpiY = dpi;
        fakes_->desktop.physicalSize = millimetres;
        form_ = std::make_unique<TForm1>(fakes_->services());
        dlg_ = std::make_unique<TPagesDlg>(*form_);
        QCOMPARE(std::pair(form_->PixelsPerInchX, form_->PixelsPerInchY), std::pair(expected, expected));
        QCOMPARE(ReadMeasureSettings(fakes_->files, &fakes_->desktop).calibration.pixelsPerInchX, expected);
        showCalibratePage();
        typeInto(dlg_->HorizontalPpiEdit, u"300"_s);
        dlg_->SpeedButton2->click();
        QCOMPARE(std::pair(form_->PixelsPerInchX, form_->PixelsPerInchY), std::pair(expected, expected));
        dlg_->SpeedButton5Click();
        QCOMPARE(std::pair(form_->PixelsPerInchX, form_->PixelsPerInchY), std::pair(expected, expected));
    }
};

QTEST_MAIN(TestCalibrationShared)
#include "tst_calibration_shared.moc"
