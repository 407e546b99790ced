// The Calibrate page beyond its arrows: the values shown and typed, the calibration from the
// monitor's reported size and from a length the user knows (the stretch step is in stretch_step.cpp).
#include "options_dialog.h"

#include "ui_options_dialog.h"

#include "options/typed_boxes.h"

#include "core/pixel_density.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include <QCheckBox>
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

// Formats with a fixed number of decimals in the interface locale, so 85.6 with 2 decimals reads
// "85.60" or "85,60" depending on the language.
QString Number(double value, int decimals)
{
    return InterfaceLocale().toString(value, 'f', decimals);
}

// Why a reported size or a typed length was not taken, and what to do instead.
QString MonitorRefusal(const Density& density, const QSizeF& millimetres)
{
    // Reported millimetres are shown rounded to whole numbers; `size` holds the width.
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
    // Reached for `DensityRefusal::None`, giving an empty text.
    return QString();
}

} // namespace

// Copies the page's widget pointers out of `ui_` into the members that every other calibrate
// handler uses, so this must run before any of them. It also installs the dialog as event filter
// on the three typing boxes.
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
    StretchBtn = ui.StretchBtn;
    OneAxisBox = ui.OneAxisBox;
    RulerLengthLbl = ui.RulerLengthLbl;
    CalibrationMessage = ui.CalibrationMessage;
    // Height-for-width is turned off on the two labels whose text `showWrapped` sets; that method
    // decides when the dialog grows.
    for (QLabel* message : {RulerLengthLbl, CalibrationMessage}) {
        QSizePolicy policy = message->sizePolicy();
        policy.setHeightForWidth(false);
        message->setSizePolicy(policy);
    }
    // Typed calibrations are held to this range; a value outside it comes back through the
    // `refused` signal instead.
    HorizontalPpiEdit->setRange(kTypedCalibrationMin, kTypedCalibrationMax);
    VerticalPpiEdit->setRange(kTypedCalibrationMin, kTypedCalibrationMax);
    // Unit symbols, as the ruler's readout writes them in every language.
    KnownLengthUnit->addItems({QStringLiteral("mm"), QStringLiteral("cm"), QStringLiteral("in")});
    connect(HorizontalPpiEdit, &QSpinBox::valueChanged, this, &TPagesDlg::HorizontalPpiEditChange);
    connect(VerticalPpiEdit, &QSpinBox::valueChanged, this, &TPagesDlg::VerticalPpiEditChange);
    // The current calibration is passed along, so the message can say which value stays.
    connect(HorizontalPpiEdit, &PpiBox::refused, this, [this](const QString& typed) { refusedPpi(typed, Form1.PixelsPerInchX); });
    connect(VerticalPpiEdit, &PpiBox::refused, this, [this](const QString& typed) { refusedPpi(typed, Form1.PixelsPerInchY); });
    // Setting `typingRefused_` keeps an Enter in the length box from going on to apply the length.
    connect(KnownLengthEdit, &LengthBox::refused, this, [this](const QString& typed) {
        typingRefused_ = true;
        showCalibrationMessage(_("%1 is outside 0 to %2: the length stays %3.")
                                   .arg(typed, Number(KnownLengthEdit->maximum(), 0), Number(KnownLengthEdit->value(), 2)));
    });
    // The preview under the length box follows the length, its unit and the one-axis choice as
    // they change.
    connect(KnownLengthEdit, &QDoubleSpinBox::valueChanged, this, &TPagesDlg::showRulerLength);
    connect(KnownLengthUnit, &QComboBox::currentIndexChanged, this, &TPagesDlg::showRulerLength);
    connect(OneAxisBox, &QCheckBox::toggled, this, &TPagesDlg::showRulerLength);
    connect(MonitorSizeBtn, &QPushButton::clicked, this, &TPagesDlg::MonitorSizeBtnClick);
    connect(KnownLengthSetBtn, &QPushButton::clicked, this, &TPagesDlg::KnownLengthSetBtnClick);
    connect(BankCardBtn, &QPushButton::clicked, this, &TPagesDlg::BankCardBtnClick);
    connect(StretchBtn, &QPushButton::clicked, this, &TPagesDlg::StretchBtnClick);
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{HorizontalPpiEdit, VerticalPpiEdit, KnownLengthEdit})
        box->installEventFilter(this);
}

void TPagesDlg::showCalibrationMessage(const QString& text)
{
    showWrapped(CalibrationMessage, text);
}

void TPagesDlg::showWrapped(QLabel* label, const QString& text)
{
    label->setText(text);
    // A text that needs more lines than the label has makes the dialog taller; a shorter one
    // leaves it as it is rather than make it jump.
    if (WrappedHeight(*label, messageWidth(width())) > label->minimumHeight()) fitToContents();
}

// For example, typing 900 reports that 900 is outside the range and that the value stays at the
// current calibration.
void TPagesDlg::refusedPpi(const QString& typed, int now)
{
    typingRefused_ = true;
    showCalibrationMessage(_("%1 is outside %2 to %3 pixels per inch: the value stays %4.")
                               .arg(typed)
                               .arg(kTypedCalibrationMin)
                               .arg(kTypedCalibrationMax)
                               .arg(now));
}

QString TPagesDlg::knownLengthText() const
{
    // `currentIndex()` is -1 when nothing is selected; the clamp turns that into 0 (millimetres),
    // so `kLengthUnits` is never read out of range.
    const int index = std::clamp(KnownLengthUnit->currentIndex(), 0, static_cast<int>(std::size(kLengthUnits)) - 1);
    // For example, a value of 85.6 with 2 decimals in the first unit gives "85.60 mm".
    return Number(KnownLengthEdit->value(), KnownLengthEdit->decimals()) + QLatin1Char(' ') + KnownLengthUnit->itemText(index);
}

// Previews what Set would do with the typed length, without changing the calibration.
void TPagesDlg::showRulerLength()
{
    // Returns early while `ui_` is null, because the widget pointers read below would not be set
    // yet.
    if (!ui_) return;
    // Pixel and percent units ignore pixels per inch, so no length can calibrate them.
    if (Form1.Units == ruPixel || Form1.Units == ruPercent) {
        showWrapped(RulerLengthLbl, _("Pixels and percent of the screen do not depend on the calibration: choose inch, "
                                      "centimetre or pica to calibrate."));
        return;
    }
    const bool horizontal = Form1.Orientation == roHorizontal;
    // The length that counts is the one along the ruler: its width when horizontal, its height
    // otherwise.
    const int length = horizontal ? Form1.Width() : Form1.Height();
    const int index = std::clamp(KnownLengthUnit->currentIndex(), 0, static_cast<int>(std::size(kLengthUnits)) - 1);
    const Density density = DensityFromKnownLength(length, KnownLengthEdit->value(), kLengthUnits[index]);
    // `NoSize` is read here as no length typed yet.
    if (density.refusal == DensityRefusal::NoSize) {
        showWrapped(RulerLengthLbl, _("The ruler is %1 pixels long. Type the real length it spans.").arg(length));
    } else if (!density.accepted()) {
        // The refused density is still shown, so the user can see how far off the length is.
        showWrapped(RulerLengthLbl, _("The ruler is %1 pixels long: as %2 that would be %3 pixels per inch, outside 50 to 600.")
                                        .arg(length)
                                        .arg(knownLengthText())
                                        .arg(density.x));
    } else if (!OneAxisBox->isChecked()) {
        // Both axes take the same across value.
        showWrapped(RulerLengthLbl, _("The ruler is %1 pixels long: as %2 it makes both calibrations %3 pixels per inch "
                                      "(now %4 across, %5 down).")
                                        .arg(length)
                                        .arg(knownLengthText())
                                        .arg(density.x)
                                        .arg(Form1.PixelsPerInchX)
                                        .arg(Form1.PixelsPerInchY));
    } else {
        // In one-axis mode only the calibration along the ruler's orientation changes.
        const QString text = horizontal
            ? _("The ruler is %1 pixels long: as %2 it makes the horizontal calibration %3 pixels per inch (now %4).")
            : _("The ruler is %1 pixels long: as %2 it makes the vertical calibration %3 pixels per inch (now %4).");
        showWrapped(
            RulerLengthLbl, text.arg(length).arg(knownLengthText()).arg(density.x).arg(horizontal ? Form1.PixelsPerInchX : Form1.PixelsPerInchY));
    }
}

bool TPagesDlg::enterInCalibrationBox(QObject* watched, const QKeyEvent& key)
{
    // Returning true consumes Enter, so it does not also reach the dialog's default button.
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    if (watched != HorizontalPpiEdit && watched != VerticalPpiEdit && watched != KnownLengthEdit) return false;
    // Cleared first, so only a refusal raised by this `interpretText` call blocks the Set below.
    typingRefused_ = false;
    // Commits the typed text now, which emits either `valueChanged` or `refused`.
    static_cast<QAbstractSpinBox*>(watched)->interpretText();
    // For the PPI boxes the `valueChanged` handlers already apply the value; only the length box
    // needs Enter to act as Set.
    if (watched == KnownLengthEdit && !typingRefused_) KnownLengthSetBtnClick();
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
    // Repaints the ruler and stores the calibration before the boxes and the preview are
    // refreshed, so the "now" values they show are the new ones.
    Form1.FormPaint();
    Form1.RememberCalibration();
    ShowCalibration();
    showRulerLength();
}

// Typed values arrive when the user presses Enter, leaves the box or steps it with its arrows.
void TPagesDlg::HorizontalPpiEditChange()
{
    // A `valueChanged` carrying the value already held does nothing.
    if (Form1.PixelsPerInchX == HorizontalPpiEdit->value()) return;
    Form1.PixelsPerInchX = HorizontalPpiEdit->value();
    // A value was accepted, so any earlier refusal message is out of date.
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
    // Uses the monitor the ruler is on: its pixel size against the millimetres it reports.
    const Monitor monitor = Form1.RulerMonitor();
    const Density density = DensityFromPhysicalSize(monitor.geometry.width(), monitor.geometry.height(),
                                                    monitor.physicalSize.width(), monitor.physicalSize.height());
    // When refused, the calibration is left as it was and only the reason is shown.
    if (!density.accepted()) {
        showCalibrationMessage(MonitorRefusal(density, monitor.physicalSize));
        return;
    }
    // Each axis gets its own value here, so the two may differ.
    Form1.PixelsPerInchX = density.x;
    Form1.PixelsPerInchY = density.y;
    showCalibrationMessage(_("Set from the monitor's %1 × %2 mm.")
                               .arg(Number(monitor.physicalSize.width(), 0), Number(monitor.physicalSize.height(), 0)));
    calibrationChanged();
}

void TPagesDlg::KnownLengthSetBtnClick()
{
    const bool horizontal = Form1.Orientation == roHorizontal;
    const int length = horizontal ? Form1.Width() : Form1.Height();
    const int index = std::clamp(KnownLengthUnit->currentIndex(), 0, static_cast<int>(std::size(kLengthUnits)) - 1);
    // Works through the same cases as `showRulerLength`, so the preview and the result agree.
    const Density density = DensityFromKnownLength(length, KnownLengthEdit->value(), kLengthUnits[index]);
    if (density.refusal == DensityRefusal::NoSize) {
        showCalibrationMessage(_("Type the ruler's real length first."));
        return;
    }
    if (!density.accepted()) {
        showCalibrationMessage(
            _("That gives %1 pixels per inch, outside 50 to 600: check the length and the ruler's ends.").arg(density.x));
        return;
    }
    if (OneAxisBox->isChecked()) {
        // Refers to the calibration along the ruler, so the assignment below changes only that
        // axis.
        int& calibration = horizontal ? Form1.PixelsPerInchX : Form1.PixelsPerInchY;
        const int was = calibration;
        calibration = density.x;
        showCalibrationMessage(_("Set from %1 over %2 pixels: %3 pixels per inch, was %4.")
                                   .arg(knownLengthText())
                                   .arg(length)
                                   .arg(density.x)
                                   .arg(was));
    } else {
        // Pixels are square on nearly every screen: one length calibrates both axes.
        const int wasX = Form1.PixelsPerInchX;
        const int wasY = Form1.PixelsPerInchY;
        Form1.PixelsPerInchX = density.x;
        // Both axes take the across value.
        Form1.PixelsPerInchY = density.x;
        showCalibrationMessage(_("Set from %1 over %2 pixels: %3 pixels per inch on both axes, was %4 across, %5 down.")
                                   .arg(knownLengthText())
                                   .arg(length)
                                   .arg(density.x)
                                   .arg(wasX)
                                   .arg(wasY));
    }
    // Reached only after a value was set; every refusal returns before it.
    calibrationChanged();
}

// Fills in the card's length without calibrating anything; the stretch step applies it once the
// ruler matches a real card.
void TPagesDlg::BankCardBtnClick()
{
    // The card's length only: the ruler must be stretched along a card before anything is set.
    KnownLengthEdit->setValue(kBankCardMillimetres);
    // Index 0 is millimetres, both in `kLengthUnits` and in the unit box's item order.
    KnownLengthUnit->setCurrentIndex(0);
    startStretch(_("Hold a bank card's long side (85.60 mm) against the screen and stretch the ruler to match, by its "
                   "ends or with the arrow keys; then press Enter or click this page. Esc puts the ruler back."));
}

} // namespace quillane
