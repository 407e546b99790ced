#include "options_dialog.h"

#include "ui_options_dialog.h"

#include "core/ruler_sizes.h"
#include "options/dialog_pictures.h"
#include "core/number_format.h"
#include "options/form_scale.h"
#include "options/reading_box.h"
#include "platform/exception_display.h"
#include "platform/help_launcher.h"
#include "platform/qt_canvas.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"
#include "version.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <exception>

namespace quillane {

namespace {

// The grey of the pages' header strips.
const QColor kHeaderStrip(247, 247, 247);
// The dialog's size when its texts fit at 96 dpi; larger texts make it grow.
constexpr QSize kDesignSize(538, 389);
constexpr int kDesignExplanationHeight = 50;

// A file the user took every write permission from is kept, as a read-only file is elsewhere.
bool MarkedReadOnly(const QString& path)
{
    // The file's own mode bits: whether this user may write is another matter (root always may).
    const QFileDevice::Permissions write = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return QFile::exists(path) && !(QFile::permissions(path) & write);
}

// The form gives some controls and groups the size they were designed at, and Qt's layouts take an
// explicit minimum size as final: a longer text, a larger font or a higher dpi raises it to what
// the text needs. Children first, so that a group's need includes its controls' raised sizes.
// At some dpis the style's size hint allows for a smaller arrow than it draws, and the choice
// is cut: the box is widened until the field the text is drawn in holds the longest one.
int ComboWidthForItems(const QComboBox& combo, int width)
{
    int longest = 0;
    for (int i = 0; i < combo.count(); ++i) longest = std::max(longest, combo.fontMetrics().horizontalAdvance(combo.itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.frame = combo.hasFrame();
    option.rect = QRect(0, 0, width, std::max(1, combo.sizeHint().height()));
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // The label is drawn one pixel in from each side of the field.
    return width + std::max(0, longest + 2 - field.width());
}

void RaiseDesignMinimums(QWidget* widget)
{
    static const char* const kDesignMinimum = "quillaneDesignMinimum";
    for (QObject* child : widget->children())
        if (auto* control = qobject_cast<QWidget*>(child); control && !control->isWindow()) RaiseDesignMinimums(control);
    // A wrapped text's height is set where its width is known (fitToContents).
    if (auto* label = qobject_cast<QLabel*>(widget); label && label->wordWrap()) return;
    // What a memo or a list holds scrolls; its designed size is enough.
    if (qobject_cast<QAbstractScrollArea*>(widget)) return;
    QVariant design = widget->property(kDesignMinimum);
    if (!design.isValid()) {
        design = widget->minimumSize();
        widget->setProperty(kDesignMinimum, design);
    }
    const QSize designed = design.toSize();
    const int room = widget->property(kTrailingRoom).toInt();
    if (designed.isNull() && room == 0) return;
    const QSizePolicy policy = widget->sizePolicy();
    QSize needed = widget->minimumSizeHint().expandedTo(QSize(0, 0));
    // A control that may not shrink below its size hint needs the whole hint (a button's text).
    // So does a box that shows a value or a choice.
    const bool showsValue = qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QComboBox*>(widget);
    if (showsValue || !(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag))
        needed.setWidth(std::max(needed.width(), widget->sizeHint().width()));
    if (!(policy.verticalPolicy() & QSizePolicy::ShrinkFlag)) needed.setHeight(std::max(needed.height(), widget->sizeHint().height()));
    if (auto* combo = qobject_cast<QComboBox*>(widget)) needed.setWidth(ComboWidthForItems(*combo, needed.width()));
    // A choice in a row keeps room after its text, so the next choice does not follow at once.
    if (room > 0) needed.setWidth(std::max(needed.width(), widget->sizeHint().width()) + room);
    widget->setMinimumSize(designed.expandedTo(needed));
}

} // namespace

int WrappedHeight(const QLabel& label, int width)
{
    const QRect bounds(0, 0, std::max(1, width - label.contentsMargins().left() - label.contentsMargins().right()), QWIDGETSIZE_MAX);
    const int measured = label.fontMetrics().boundingRect(bounds, Qt::TextWordWrap, label.text()).height()
                         + label.contentsMargins().top() + label.contentsMargins().bottom();
    // The label breaks its lines by its own layout, which at some widths needs a line more.
    return std::max(measured, label.heightForWidth(width));
}

TPagesDlg::TPagesDlg(TForm1& form1, QWidget* parent) : QDialog(parent), Form1(form1)
{
    setObjectName(QStringLiteral("PagesDlg"));
    // A fixed dialog border, sized to what the pages hold (see fitToContents); no maximising.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kDesignSize);
    move(320, 250);
    setWindowIcon(Form1.windowIcon());
    Form1.PagesDlg = this;
    FormCreate();
}

TPagesDlg::~TPagesDlg()
{
    if (Form1.PagesDlg == this) Form1.PagesDlg = nullptr;
}

void TPagesDlg::bindControls()
{
    Ui_TPagesDlg& ui = *ui_;
    PageControl1 = ui.PageControl1;
    TabSheet1 = ui.TabSheet1;
    TabSheet3 = ui.TabSheet3;
    TabSheet4 = ui.TabSheet4;
    TabSheet6 = ui.TabSheet6;
    TabSheet5 = ui.TabSheet5;
    Panel2 = ui.Panel2;
    Label1 = ui.Label1;
    Label2 = ui.Label2;
    OKBtn = ui.OKBtn;
    Button1 = ui.Button1;
    HelpBtn = ui.HelpBtn;
    BGBtn = ui.BGBtn;
    BorderBtn = ui.BorderBtn;
    TickBtn = ui.TickBtn;
    FontBtn = ui.FontBtn;
    RadioButton3 = ui.RadioButton3;
    RadioButton4 = ui.RadioButton4;
    SpeedButton5 = ui.SpeedButton5;
    SpeedButton1 = ui.SpeedButton1;
    TrackBar1 = ui.TrackBar1;
    Label3 = ui.Label3;
    SpeedButton4 = ui.SpeedButton4;
    RadioButton1 = ui.RadioButton1;
    RadioButton2 = ui.RadioButton2;
    RadioButton5 = ui.RadioButton5;
    RadioButton6 = ui.RadioButton6;
    RadioButton7 = ui.RadioButton7;
    Memo2 = ui.Memo2;
    HUpDown = ui.HUpDown;
    VUpDown = ui.VUpDown;
    SpeedButton2 = ui.SpeedButton2;
    Memo3 = ui.Memo3;
}

void TPagesDlg::decorate()
{
    Ui_TPagesDlg& ui = *ui_;
    const std::pair<QFrame*, QLabel*> headers[] = {
        {ui.Panel6, ui.Image10}, {ui.Panel4, ui.Image6}, {ui.Panel1, ui.Image1}, {ui.Panel3, ui.Image3}, {ui.Panel7, ui.Image2}};
    const PagePicture pictures[] = {PagePicture::Appearance, PagePicture::Calibrate, PagePicture::Update,
                                    PagePicture::Language, PagePicture::Licence};
    for (std::size_t i = 0; i < std::size(headers); ++i) {
        QPalette strip = headers[i].first->palette();
        strip.setColor(QPalette::Window, kHeaderStrip);
        headers[i].first->setPalette(strip);
        headers[i].second->setPixmap(HeaderPicture(pictures[i], headers[i].second->maximumWidth()));
    }
    BGBtn->setIcon(ColourGlyph(ColourRole::Background));
    BorderBtn->setIcon(ColourGlyph(ColourRole::Border));
    TickBtn->setIcon(ColourGlyph(ColourRole::Tick));
    FontBtn->setIcon(ColourGlyph(ColourRole::Font));
    SpeedButton5->setIcon(DefaultsGlyph());
    SpeedButton1->setIcon(SkeletonGlyph());
    SpeedButton4->setIcon(OpaqueGlyph());
    SpeedButton2->setIcon(CalibrationResetGlyph());
    // The read-only texts lie flat on the dialog's own colour.
    for (QPlainTextEdit* memo : {Memo2, Memo3}) {
        QPalette flat = memo->palette();
        flat.setColor(QPalette::Base, flat.color(QPalette::Window));
        memo->setPalette(flat);
    }
}

void TPagesDlg::connectHandlers()
{
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TPagesDlg::HelpBtnClick);
    connect(BGBtn, &QToolButton::clicked, this, &TPagesDlg::BGBtnClick);
    connect(BorderBtn, &QToolButton::clicked, this, &TPagesDlg::BorderBtnClick);
    connect(TickBtn, &QToolButton::clicked, this, &TPagesDlg::TickBtnClick);
    connect(FontBtn, &QToolButton::clicked, this, &TPagesDlg::FontBtnClick);
    connect(SpeedButton5, &QToolButton::clicked, this, &TPagesDlg::SpeedButton5Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TPagesDlg::SpeedButton1Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TPagesDlg::SpeedButton4Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TPagesDlg::SpeedButton2Click);
    connect(TrackBar1, &QSlider::valueChanged, this, &TPagesDlg::TrackBar1Change);
    // The position above the thumb while it is dragged.
    connect(TrackBar1, &QSlider::sliderMoved, this, [this](int position) {
        QStyleOptionSlider option;
        option.initFrom(TrackBar1);
        option.orientation = TrackBar1->orientation();
        option.minimum = TrackBar1->minimum();
        option.maximum = TrackBar1->maximum();
        option.sliderPosition = position;
        option.sliderValue = position;
        option.tickPosition = TrackBar1->tickPosition();
        const QRect thumb = TrackBar1->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, TrackBar1);
        QToolTip::showText(TrackBar1->mapToGlobal(QPoint(thumb.center().x(), thumb.top() - 24)),
                           QString::number(position), TrackBar1);
    });
    connect(HUpDown, &UpDown::ChangingEx, this, &TPagesDlg::HUpDownChangingEx);
    connect(VUpDown, &UpDown::ChangingEx, this, &TPagesDlg::VUpDownChangingEx);
    // Radio buttons act on a press of any mouse button, never on a change of their checked state.
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6,
                                RadioButton7})
        radio->installEventFilter(this);
}

bool TPagesDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (stretching_ && stretchEvent(watched, event)) return true;
    if (event->type() == QEvent::KeyPress && enterInCalibrationBox(watched, *static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return QDialog::eventFilter(watched, event);
    const std::pair<QObject*, void (TPagesDlg::*)()> handlers[] = {
        {RadioButton3, &TPagesDlg::RadioButton3MouseDown}, {RadioButton4, &TPagesDlg::RadioButton4MouseDown},
        {RadioButton2, &TPagesDlg::RadioButton2MouseDown}, {RadioButton1, &TPagesDlg::RadioButton1MouseDown},
        {RadioButton5, &TPagesDlg::RadioButton5MouseDown}, {RadioButton6, &TPagesDlg::RadioButton6MouseDown},
        {RadioButton7, &TPagesDlg::RadioButton7MouseDown}};
    for (const auto& [radio, handler] : handlers) {
        if (radio == watched) {
            (this->*handler)();
            break;
        }
    }
    // The button still takes the press and checks itself as usual.
    return false;
}

// ---- Creation and showing ----------------------------------------------------------------

void TPagesDlg::FormCreate()
{
    // Qt paints every widget double-buffered already.
    UseLanguage(Form1.LanguageCode.isEmpty() ? QStringLiteral("default") : Form1.LanguageCode);
    // Translating the controls and setting the calibration controls wait for the controls.
    ThisVersion();
    // The pages are built now only for a check that starts with the program: its lines wait in
    // Memo1, and a start without the check stays as quick as before.
    if (Form1.CheckUpdatesOnStartup) {
        EnsureForm();
        Timer1->stop();
        CheckBox1->setChecked(Form1.CheckUpdatesOnStartup);
        if (CheckBox1->isChecked()) SpeedButton3Click();
    }
}

void TPagesDlg::EnsureForm()
{
    if (ui_) return;
    // Building, polishing and translating the pages costs more than the ruler's whole first paint.
    ui_ = std::make_unique<Ui_TPagesDlg>();
    ui_->setupUi(this);
    ScaleFormPixels(this, TextScale(Form1.RulerMonitor().dpiY));
    bindControls();
    decorate();
    connectHandlers();
    setUpCalibratePage();
    setUpLanguagePage();
    setUpUpdatePage();
    TranslateComponent(this);
    nameControlsInMemos();
    // The number fields write numbers as the interface language does, not as the desktop does.
    setLocale(InterfaceLocale());
    selectLanguage();
    UpdateCalibrationControls();
    fitToContents();
}

void TPagesDlg::fitToContents()
{
    if (!ui_) return;
    // The language list shows its longest name whole, without a sideways scroll bar.
    const int listWidth = ListBox2->sizeHintForColumn(0) + 2 * ListBox2->frameWidth()
                          + ListBox2->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListBox2) + 8;
    ListBox2->setMinimumWidth(std::max(200, listWidth));
    // Lifted first, or the old fixed size would be all the layout can report.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The calibration's two message lines wrap across the page's width. Qt's layouts do not carry a
    // wrapped text's height up to a fixed dialog, so each keeps two lines (a short message does
    // not make the dialog jump) and more where its text needs them at the width it will have.
    // The explanation beside the arrows shows three lines at any text size before it scrolls, and
    // more where the page has room.
    Memo2->setMinimumHeight(std::max(kDesignExplanationHeight, ui_->Memo2->heightForLines(3)));
    const std::initializer_list<QLabel*> messages{RulerLengthLbl, CalibrationMessage};
    for (QLabel* message : messages) message->setMinimumHeight(2 * message->fontMetrics().lineSpacing());
    // Layouts keep what they measured, and the hidden pages are not told of a change within them.
    const auto forgetMeasures = [this] {
        for (QWidget* widget : findChildren<QWidget*>()) widget->updateGeometry();
        for (QLayout* each : findChildren<QLayout*>()) each->invalidate();
    };
    const auto needed = [&] {
        forgetMeasures();
        RaiseDesignMinimums(PageControl1);
        RaiseDesignMinimums(Panel2);
        forgetMeasures();
        return layout()->totalMinimumSize().expandedTo(kDesignSize);
    };
    const int width = messageWidth(needed().width());
    for (QLabel* message : messages)
        message->setMinimumHeight(std::max(message->minimumHeight(), WrappedHeight(*message, width)));
    const QSize want = needed();
    setFixedSize(want);
}

int TPagesDlg::messageWidth(int dialogWidth) const
{
    // The message lines span the calibration group: the dialog less the tab pane's frame, the
    // page's margins, the group's frame and title, and the group's own margins.
    QWidget* group = CalibrationMessage->parentWidget();
    group->ensurePolished();
    QStyleOptionTabWidgetFrame tabs;
    tabs.initFrom(PageControl1);
    tabs.lineWidth = PageControl1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, PageControl1);
    tabs.shape = PageControl1->tabBar()->shape();
    tabs.tabBarSize = PageControl1->tabBar()->sizeHint();
    tabs.rect = QRect(0, 0, std::max(dialogWidth, 1), QWIDGETSIZE_MAX / 2);
    const int pane = tabs.rect.width() - PageControl1->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &tabs, PageControl1).width();
    const QMargins page = ui_->CalibrationRow->contentsMargins();
    const QMargins frame = group->contentsMargins();
    const QMargins grid = group->layout()->contentsMargins();
    return dialogWidth - pane - page.left() - page.right() - frame.left() - frame.right() - grid.left() - grid.right();
}

void TPagesDlg::setVisible(bool visible)
{
    // The pointer and the keys go back before the dialog goes.
    if (!visible && ui_) endStretch(true);
    if (visible) {
        EnsureForm();
        // The memos' context menus and the colour chooser are Qt's.
        EnsureQtTranslations();
    }
    QDialog::setVisible(visible);
}

void TPagesDlg::showEvent(QShowEvent* event)
{
    // Not for a window that comes back from being minimised: that is no new showing.
    if (!event->spontaneous()) FormShow();
    QDialog::showEvent(event);
}

void TPagesDlg::FormShow()
{
    TrackBar1->setValue(Form1.AlphaBlendValue());
    SpeedButton1->setChecked(Form1.Skeleton);
    Label3->setEnabled(!Form1.Skeleton);
    TrackBar1->setEnabled(!Form1.Skeleton);
    SpeedButton4->setEnabled(!Form1.Skeleton);
    if (Form1.Orientation == roHorizontal) RadioButton3->setChecked(true);
    if (Form1.Orientation == roVertical) RadioButton4->setChecked(true);
    QRadioButton* const unitButtons[] = {RadioButton2, RadioButton1, RadioButton5, RadioButton6, RadioButton7};
    if (Form1.Units >= ruInch && Form1.Units <= ruPica) unitButtons[Form1.Units]->setChecked(true);
    // Raises an opacity below the track bar's least position to that position.
    TrackBar1Change();
    CalibrationMessage->clear();
    UpdateCalibrationControls();

    ThisVersion();
    Label1->setText(_("Version "));
    Label2->setText(VersionText);
    CheckBox1->setChecked(Form1.CheckUpdatesOnStartup);
}

void TPagesDlg::ThisVersion()
{
    VersionText = QStringLiteral("%1.%2.%3.%4").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionPatch).arg(kVersionBuild);
}

void TPagesDlg::keyPressEvent(QKeyEvent* event)
{
    FormKeyDown(event->key(), event->modifiers());
    // Esc has closed the dialog through OK already; the base class would close it once more as Cancel.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void TPagesDlg::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) OKBtn->click();
    else if (key == Qt::Key_F1) HelpBtn->click();
}

void TPagesDlg::HelpBtnClick()
{
    Form1.OpenWebPage(HelpPageCommand(Form1.HelpSiteUrl(), QStringLiteral("welcome/")));
}

// ---- Appearance ------------------------------------------------------------------------------

void TPagesDlg::pickColour(TColor& field)
{
    EnsureQtTranslations();
    if (!ColorDialog1) {
        ColorDialog1 = new QColorDialog(this);
        ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
        // Qt's own chooser on every desktop: it always shows the custom colours, and without the
        // alpha channel it offers solid colours only.
        ColorDialog1->setOptions(QColorDialog::DontUseNativeDialog);
    }
    // Qt retranslates the chooser's controls at a language switch but not its title.
    ColorDialog1->setWindowTitle(QColorDialog::tr("Select Color"));
    ColorDialog1->setCurrentColor(ToQColor(field));
    if (ColorDialog1->exec() == QDialog::Accepted) field = FromQColor(ColorDialog1->selectedColor());
}

void TPagesDlg::BGBtnClick()
{
    pickColour(Form1.BackgroundColor);
    // The marker stays visible on any face.
    Form1.Marker->setPenColour(ComplementColour(Form1.BackgroundColor));
    Form1.Repaint();
}

void TPagesDlg::BorderBtnClick()
{
    pickColour(Form1.BorderColor);
    Form1.Repaint();
}

void TPagesDlg::TickBtnClick()
{
    pickColour(Form1.TickColor);
    Form1.Repaint();
}

void TPagesDlg::FontBtnClick()
{
    pickColour(Form1.FontColor);
    Form1.Repaint();
}

void TPagesDlg::RadioButton3MouseDown()
{
    Form1.SetOrientation(roHorizontal);
    UpdateCalibrationControls();
}

void TPagesDlg::RadioButton4MouseDown()
{
    Form1.SetOrientation(roVertical);
    UpdateCalibrationControls();
}

void TPagesDlg::SpeedButton5Click()
{
    const QString path = Form1.SettingsPath();
    // A file that cannot go is simply loaded again.
    if (!MarkedReadOnly(path)) QFile::remove(path);
    try {
        // Colours, modes, size, place and unit as a first start has them; the language shown
        // and the calibration stay.
        Form1.LoadSettings(true);
    } catch (const std::exception& e) {
        // The ruler hides itself while it applies settings; it must not stay hidden after a failure.
        Form1.setVisible(true);
        ShowException(QString::fromUtf8(e.what()));
        return;
    }
    Form1.Marker->setPenColour(ComplementColour(Form1.BackgroundColor));
    Form1.Repaint();
    // The kept calibration (or another ruler's newer one, taken as the settings loaded) stays
    // the monitor's own.
    Form1.RememberCalibration();
    if (ui_) ShowCalibration();
}

void TPagesDlg::SpeedButton1Click()
{
    Form1.SetSkeleton(!Form1.Skeleton);
    Label3->setEnabled(!Form1.Skeleton);
    TrackBar1->setEnabled(!Form1.Skeleton);
    SpeedButton4->setEnabled(!Form1.Skeleton);
}

void TPagesDlg::TrackBar1Change()
{
    const int position = TrackBar1->value();
    Form1.SetAlphaBlendValue(static_cast<std::uint8_t>(position));
    const NumberStyle& style = CurrentNumberStyle();
    const QString percent = QString::fromStdString(FormatFixed(position * 100.0 / 255.0, 2, style) +
                                                   style.beforePercentInSentence) +
                            QLatin1Char('%');
    Label3->setText(_("%1 Opaque").arg(percent));
}

void TPagesDlg::SpeedButton4Click()
{
    Form1.SetAlphaBlendValue(255);
    TrackBar1->setValue(Form1.AlphaBlendValue());
}

// ---- Calibrate -------------------------------------------------------------------------------

void TPagesDlg::RadioButton2MouseDown()
{
    Form1.SetUnits(ruInch);
    UpdateCalibrationControls();
}

void TPagesDlg::RadioButton1MouseDown()
{
    Form1.SetUnits(ruCentimetre);
    UpdateCalibrationControls();
}

void TPagesDlg::RadioButton5MouseDown()
{
    Form1.SetUnits(ruPixel);
    UpdateCalibrationControls();
}

void TPagesDlg::RadioButton6MouseDown()
{
    Form1.SetUnits(ruPercent);
    UpdateCalibrationControls();
}

void TPagesDlg::RadioButton7MouseDown()
{
    Form1.SetUnits(ruPica);
    UpdateCalibrationControls();
}

void TPagesDlg::UpdateCalibrationControls()
{
    // Controls not built yet are set when they are.
    if (!ui_) return;
    // Pixels and percent of the screen do not depend on the calibration.
    const bool calibrated = Form1.Units != ruPixel && Form1.Units != ruPercent;
    for (QWidget* control : std::initializer_list<QWidget*>{HorizontalPpiEdit, VerticalPpiEdit, MonitorSizeBtn, KnownLengthEdit,
                                                            KnownLengthUnit, KnownLengthSetBtn, BankCardBtn, StretchBtn, OneAxisBox})
        control->setEnabled(calibrated);
    ShowCalibration();
    showRulerLength();
    if (!calibrated) {
        HUpDown->setEnabled(false);
        VUpDown->setEnabled(false);
        SpeedButton2->setEnabled(false);
        return;
    }
    HUpDown->setEnabled(Form1.Orientation == roHorizontal);
    VUpDown->setEnabled(Form1.Orientation == roVertical);
    SpeedButton2->setEnabled(true);
}

void TPagesDlg::HUpDownChangingEx(TUpDownDirection direction)
{
    if (Form1.Orientation != roHorizontal) return;
    Form1.StepCalibration(true, direction == updUp);
    calibrationChanged();
}

void TPagesDlg::VUpDownChangingEx(TUpDownDirection direction)
{
    if (Form1.Orientation != roVertical) return;
    Form1.StepCalibration(false, direction == updUp);
    calibrationChanged();
}

void TPagesDlg::SpeedButton2Click()
{
    Form1.ResetCalibration();
    calibrationChanged();
}

} // namespace quillane
