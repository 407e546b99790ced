// The Calibrate page beyond its arrows: the values shown and typed, the calibration from the
// monitor's reported size and from a length the user knows.
#include "options_dialog.h"

#include "ui_options_dialog.h"

#include "core/pixel_density.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <iterator>

namespace quillane {

namespace {

// The order of the known length's unit box.
constexpr LengthUnit kLengthUnits[] = {LengthUnit::Millimetre, LengthUnit::Centimetre, LengthUnit::Inch};

QString Number(double value, int decimals)
{
    return InterfaceLocale().toString(value, 'f', decimals);
}

// Why a reported size or a typed length was not taken, and what to do instead.
QString MonitorRefusal(const Density& density, const QSizeF& millimetres)
{
    const QString size = Number(millimetres.width(), 0);
    const QString height = Number(millimetres.height(), 0);
    switch (density.refusal) {
    case DensityRefusal::NoSize:
        return _("The monitor does not report its size. Use a known length instead.");
    case DensityRefusal::Placeholder:
        return _("The monitor reports %1 × %2 mm, a placeholder, not its size. Use a known length instead.")
            .arg(size, height);
    case DensityRefusal::TooSmall:
        return _("The monitor reports %1 × %2 mm, too small to be true. Use a known length instead.").arg(size, height);
    case DensityRefusal::OutOfRange:
        return _("The reported size gives %1 × %2 pixels per inch, outside 50 to 600. Use a known length instead.")
            .arg(density.x)
            .arg(density.y);
    case DensityRefusal::Mismatched:
        return _("The reported size gives %1 pixels per inch across but %2 down. Use a known length instead.")
            .arg(density.x)
            .arg(density.y);
    case DensityRefusal::None:
        break;
    }
    return QString();
}

} // namespace

void TPagesDlg::setUpCalibratePage()
{
    Ui_TPagesDlg& ui = *ui_;
    HorizontalPpiEdit = ui.HorizontalPpiEdit;
    VerticalPpiEdit = ui.VerticalPpiEdit;
    MonitorSizeBtn = ui.MonitorSizeBtn;
    KnownLengthEdit = ui.KnownLengthEdit;
    KnownLengthUnit = ui.KnownLengthUnit;
    KnownLengthSetBtn = ui.KnownLengthSetBtn;
    BankCardBtn = ui.BankCardBtn;
    CalibrationMessage = ui.CalibrationMessage;
    HorizontalPpiEdit->setRange(kTypedCalibrationMin, kTypedCalibrationMax);
    VerticalPpiEdit->setRange(kTypedCalibrationMin, kTypedCalibrationMax);
    // Unit symbols, as the ruler's readout writes them in every language.
    KnownLengthUnit->addItems({QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("in")});
    connect(HorizontalPpiEdit, &QSpinBox::valueChanged, this, &TPagesDlg::HorizontalPpiEditChange);
    connect(VerticalPpiEdit, &QSpinBox::valueChanged, this, &TPagesDlg::VerticalPpiEditChange);
    connect(MonitorSizeBtn, &QPushButton::clicked, this, &TPagesDlg::MonitorSizeBtnClick);
    connect(KnownLengthSetBtn, &QPushButton::clicked, this, &TPagesDlg::KnownLengthSetBtnClick);
    connect(BankCardBtn, &QPushButton::clicked, this, &TPagesDlg::BankCardBtnClick);
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{HorizontalPpiEdit, VerticalPpiEdit, KnownLengthEdit})
        box->installEventFilter(this);
}

bool TPagesDlg::enterInCalibrationBox(QObject* watched, const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    if (watched != HorizontalPpiEdit && watched != VerticalPpiEdit && watched != KnownLengthEdit) return false;
    static_cast<QAbstractSpinBox*>(watched)->interpretText();
    if (watched == KnownLengthEdit) KnownLengthSetBtnClick();
    return true;
}

void TPagesDlg::ShowCalibration()
{
    if (!ui_) return;
    // Showing a value is no edit of it.
    const QSignalBlocker horizontal(HorizontalPpiEdit);
    const QSignalBlocker vertical(VerticalPpiEdit);
    HorizontalPpiEdit->setValue(Form1.PixelsPerInchX);
    VerticalPpiEdit->setValue(Form1.PixelsPerInchY);
}

void TPagesDlg::calibrationChanged()
{
    Form1.FormPaint();
    Form1.RememberCalibration();
    ShowCalibration();
}

// Typed values arrive when the user presses Enter, leaves the box or steps it with its arrows.
void TPagesDlg::HorizontalPpiEditChange()
{
    if (Form1.PixelsPerInchX == HorizontalPpiEdit->value()) return;
    Form1.PixelsPerInchX = HorizontalPpiEdit->value();
    CalibrationMessage->clear();
    calibrationChanged();
}

void TPagesDlg::VerticalPpiEditChange()
{
    if (Form1.PixelsPerInchY == VerticalPpiEdit->value()) return;
    Form1.PixelsPerInchY = VerticalPpiEdit->value();
    CalibrationMessage->clear();
    calibrationChanged();
}

void TPagesDlg::MonitorSizeBtnClick()
{
    const Monitor monitor = Form1.RulerMonitor();
    const Density density = DensityFromPhysicalSize(monitor.geometry.width(), monitor.geometry.height(),
                                                    monitor.physicalSize.width(), monitor.physicalSize.height());
    if (!density.accepted()) {
        CalibrationMessage->setText(MonitorRefusal(density, monitor.physicalSize));
        return;
    }
    Form1.PixelsPerInchX = density.x;
    Form1.PixelsPerInchY = density.y;
    CalibrationMessage->setText(_("Set from the monitor's %1 × %2 mm.")
                                    .arg(Number(monitor.physicalSize.width(), 0), Number(monitor.physicalSize.height(), 0)));
    calibrationChanged();
}

void TPagesDlg::KnownLengthSetBtnClick()
{
    const bool horizontal = Form1.Orientation == roHorizontal;
    const int index = std::clamp(KnownLengthUnit->currentIndex(), 0, static_cast<int>(std::size(kLengthUnits)) - 1);
    const Density density = DensityFromKnownLength(horizontal ? Form1.Width() : Form1.Height(), KnownLengthEdit->value(),
                                                   kLengthUnits[index]);
    if (density.refusal == DensityRefusal::NoSize) {
        CalibrationMessage->setText(_("Type the ruler's real length first."));
        return;
    }
    if (!density.accepted()) {
        CalibrationMessage->setText(
            _("That gives %1 pixels per inch, outside 50 to 600: check the length and the ruler's ends.").arg(density.x));
        return;
    }
    (horizontal ? Form1.PixelsPerInchX : Form1.PixelsPerInchY) = density.x;
    CalibrationMessage->setText(_("Set from the known length."));
    calibrationChanged();
}

void TPagesDlg::BankCardBtnClick()
{
    KnownLengthEdit->setValue(kBankCardMillimetres);
    KnownLengthUnit->setCurrentIndex(0);
    KnownLengthSetBtnClick();
}

} // namespace quillane
