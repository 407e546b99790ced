#pragma once

#include "core/colour.h"
#include "options/up_down.h"
#include "options/typed_boxes.h"
#include "options/update_check.h"

#include <QDialog>

#include <memory>

class QColorDialog;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;
class QToolButton;

class Ui_TPagesDlg;

namespace quillane {

// The height `label`'s text takes wrapped at `width`.
int WrappedHeight(const QLabel& label, int width);

class TForm1;
class VersionDownload;

// The options dialog. It keeps no copy of the settings: every control acts on the ruler at once,
// and OK, Cancel, Esc and the close box only close it. Made once, hidden, right after the ruler;
// its controls are built when it is first shown (or asked for them), so that making it at
// start-up does not delay the ruler's first paint.
class TPagesDlg : public QDialog {
    Q_OBJECT

public:
    explicit TPagesDlg(TForm1& form1, QWidget* parent = nullptr);
    ~TPagesDlg() override;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void BGBtnClick();
    void BorderBtnClick();
    void TickBtnClick();
    void FontBtnClick();
    void RadioButton3MouseDown();
    void RadioButton4MouseDown();
    void SpeedButton5Click();
    void SpeedButton1Click();
    void TrackBar1Change();
    void SpeedButton4Click();
    void RadioButton2MouseDown();
    void RadioButton1MouseDown();
    void RadioButton5MouseDown();
    void RadioButton6MouseDown();
    void RadioButton7MouseDown();
    void HUpDownChangingEx(TUpDownDirection direction);
    void VUpDownChangingEx(TUpDownDirection direction);
    void SpeedButton2Click();
    void HorizontalPpiEditChange();
    void VerticalPpiEditChange();
    void MonitorSizeBtnClick();
    void KnownLengthSetBtnClick();
    void BankCardBtnClick();
    // Hands the pointer and the arrow keys to the ruler until Enter, a click on the page or Esc.
    void StretchBtnClick();
    bool Stretching() const { return stretching_; }
    void HelpBtnClick();
    void ListBox1Click();
    void FormPaint();
    void SpeedButton3Click();
    void Timer1Timer();
    void CheckBox1Click();

    // Operations.
    // Builds the controls, in the dialog's language, if they are not there yet. Until then every
    // control pointer below is null.
    void EnsureForm();
    void UpdateCalibrationControls();
    // The ruler's pixels per inch of both axes into the value boxes.
    void ShowCalibration();
    // The program's own version as "%d.%d.%d.%d", into VersionText.
    void ThisVersion();
    // Fixes the dialog's size at what its pages need in the present language, fonts and dpi, and
    // never below the size it was designed at.
    void fitToContents();
    // How wide the calibration's message lines are in a dialog that wide.
    int messageWidth(int dialogWidth) const;

    // The ruler this dialog edits.
    TForm1& Form1;
    QString VersionText;

    // Controls, named as the form names them.
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* HelpBtn = nullptr;
    QToolButton* BGBtn = nullptr;
    QToolButton* BorderBtn = nullptr;
    QToolButton* TickBtn = nullptr;
    QToolButton* FontBtn = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QSlider* TrackBar1 = nullptr;
    QLabel* Label3 = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton5 = nullptr;
    QRadioButton* RadioButton6 = nullptr;
    QRadioButton* RadioButton7 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    UpDown* HUpDown = nullptr;
    UpDown* VUpDown = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    PpiBox* HorizontalPpiEdit = nullptr;
    PpiBox* VerticalPpiEdit = nullptr;
    QPushButton* MonitorSizeBtn = nullptr;
    LengthBox* KnownLengthEdit = nullptr;
    QComboBox* KnownLengthUnit = nullptr;
    QPushButton* KnownLengthSetBtn = nullptr;
    QPushButton* BankCardBtn = nullptr;
    QPushButton* StretchBtn = nullptr;
    // A known length sets both axes unless the user asks for the ruler's axis alone.
    QCheckBox* OneAxisBox = nullptr;
    // The ruler's length in pixels and what the typed length makes of it, or why the unit needs
    // no calibration.
    QLabel* RulerLengthLbl = nullptr;
    // Why a calibration was refused, or what it was set from.
    QLabel* CalibrationMessage = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QGroupBox* GroupBox8 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    QGroupBox* GroupBox6 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    // One tick, 2000 ms after a check starts; made with the update page.
    QTimer* Timer1 = nullptr;
    // The update server (scheme, host, optional port, no final "/") the build was configured with.
    QString UpdateServerUrl = ConfiguredUpdateServerUrl();
    // The download of the check whose tick has not come yet, or null.
    VersionDownload* DownloadProcess = nullptr;
    // A language was chosen; the next paint of the dialog retranslates both windows.
    bool RetranslatePending = false;
    // The colour chooser, made when a colour button is first used.
    QColorDialog* ColorDialog1 = nullptr;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void bindControls();
    void decorate();
    void connectHandlers();
    // Lets the user pick a colour for one of the ruler's colour fields; a cancelled choice keeps it.
    void pickColour(TColor& field);
    // The language page's controls: bound, drawn and connected.
    void setUpLanguagePage();
    // Selects LanguageCode's entry in both language lists, or none when it is not one of them.
    void selectLanguage();
    // The calibrate page's own controls beyond the form's: bound and connected.
    void setUpCalibratePage();
    // The ruler's calibration changed here: drawn, kept for its monitor and shown.
    void calibrationChanged();
    // Shown on the page; the dialog's size follows it.
    void showCalibrationMessage(const QString& text);
    // Sets a wrapped line of the page, and lets the dialog grow when the text needs it.
    void showWrapped(QLabel* label, const QString& text);
    // A typed pixels-per-inch value beyond the range, and the value kept.
    void refusedPpi(const QString& typed, int now);
    // The ruler's length and what the known length would make of it, or why it does not matter.
    void showRulerLength();
    // The known length as typed, with its unit: "85.60 mm".
    QString knownLengthText() const;
    // The stretch step: the dialog holds the pointer and keys and passes them to the ruler.
    void startStretch(const QString& instructions);
    void endStretch(bool keep);
    bool stretchEvent(QObject* watched, QEvent* event);
    // Enter in a value or length box takes what was typed and keeps the dialog open.
    bool enterInCalibrationBox(QObject* watched, const QKeyEvent& key);
    // The update page's controls and its timer: bound, drawn and connected.
    void setUpUpdatePage();
    // Puts the captions of the controls that the memos' lines name into those lines, in the
    // language in force.
    void nameControlsInMemos();
    // Adds one line to Memo1.
    void addMemoLine(const QString& line);

    std::unique_ptr<Ui_TPagesDlg> ui_;
    bool stretching_ = false;
    // A press on the ruler during the stretch step: its drag goes to the ruler wherever it leads.
    bool draggingRuler_ = false;
    bool forwarding_ = false;
    // What was typed in a box was refused when Enter took it: Enter then sets nothing.
    bool typingRefused_ = false;
    // Where the ruler was when the stretch step began; Esc puts it back.
    QRect stretchStart_;
};

} // namespace quillane
