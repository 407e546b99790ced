#pragma once

#include "core/colour.h"
#include "core/readout.h"
#include "core/ruler_types.h"
#include "core/scale_painter.h"
#include "core/settings_record.h"
#include "platform/monitor_calibration_file.h"
#include "platform/platform_services.h"
#include "ruler/ruler_shape.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QMenu;

namespace quillane {

class MeasureOverlay;
struct MeasureProblem;
class TPagesDlg;

// The hidden command-line option by which Ctrl+N tells the new ruler its orientation and place.
QString CompanionOption();
// What that option said, for the ruler about to be made.
void HandCompanionStart(const QString& given);

enum TFormStyle : std::uint8_t { fsNormal = 0, fsStayOnTop = 3 };
enum TCloseAction : std::uint8_t { caNone = 0, caHide = 1, caFree = 2, caMinimize = 3 };

// The ruler window: a frameless top-level whose whole face is the scale.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(PlatformServices services = PlatformServices::Real(), QWidget* parent = nullptr);
    ~TForm1() override;

    // Handlers.
    void FormPaint();
    void FormMouseMove(Qt::MouseButtons buttons, int X, int Y);
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormMouseWheelUp();
    void FormMouseWheelDown();
    void FormDblClick();
    bool FormCanResize(int newWidth, int newHeight);
    void FormCreate();
    void FormClose(TCloseAction& action);
    void Exit1Click();
    void Options1Click();
    void Help1Click();
    // Opens the address of a command text (one space, then the address) in the user's browser.
    void OpenWebPage(const QString& commandText);

    // Operations.
    void StepCalibration(bool horizontal, bool up);
    void ResetCalibration();
    void SetOrientation(RulerOrientation value);
    void SetUnits(RulerUnit value);
    void SetSkeleton(bool value);
    void ToggleStayOnTop();
    void PaintReadout();
    // The Defaults button keeps the language shown and the calibration in force.
    void LoadSettings(bool keepLanguageAndCalibration = false);
    void SaveSettings();
    // The record SaveSettings would write now.
    SettingsRecord EncodedSettings() const;
    // Writes the monitors' calibrations this ruler changed; true when nothing was left unwritten.
    // Touches nothing of Qt: it may run while the program ends through exit().
    bool SaveMonitorCalibrations();
    void ApplyDefaults();
    // Starts another copy of the program file as this ruler is now, then turns this one; the copy
    // keeps the orientation this one had and stands beside it.
    void StartSecondRuler();
    // Paints the whole face and shows it before returning.
    void Repaint();
    // The monitor that holds the ruler's top-left corner, else the nearest one.
    Monitor RulerMonitor() const;
    // The ruler's calibration with the percent of its monitor, as the scale and readout use it.
    AxisCalibration Calibration() const;
    // Covers the screen with the measuring overlay; one at a time.
    void MeasureOnScreen();
    // Monitors came, went or changed: a ruler left on none returns to the primary one, and the
    // screen measures follow the ruler's monitor.
    void MonitorsChanged();
    // Keeps the calibration in force as the ruler's monitor's own and writes the file at once:
    // other rulers and the overlay alone measure with it from then on.
    void RememberCalibration();
    // Takes another ruler's newer calibration for this monitor, if the file changed since it was
    // read; a look at the file's status otherwise.
    void followStoredCalibration();
    // The file of each monitor's calibration, beside the settings file.
    QString MonitorCalibrationPath() const;

    // Window properties, named as the settings know them.
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    std::uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(std::uint8_t value);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int points);
    bool TransparentColor() const { return transparentColor_; }
    TColor TransparentColorValue() const { return transparentColorValue_; }

    // The path of the settings file.
    QString SettingsPath() const;
    // The help site's base address, ending in "/".
    QString HelpSiteUrl() const;
    // The platform services this window was made with; the options dialog uses the same.
    const PlatformServices& Services() const { return services_; }
    // The face as last painted, without the marker and the square.
    const QImage& FaceImage() const { return face_; }

    // The marker line and the pointer square, drawn over the face; then the children.
    const std::unique_ptr<RulerShape> Marker = std::make_unique<RulerShape>(*this);
    const std::unique_ptr<RulerShape> Shape1 = std::make_unique<RulerShape>(*this);
    QMenu* PopupMenu1 = nullptr;
    QAction* Options1 = nullptr;
    QAction* Help1 = nullptr;
    QAction* Measure1 = nullptr;
    QAction* N2 = nullptr;
    // The keyboard's commands in the menu: F2, F3, F4, F5, F6, Home, Ctrl+N.
    QAction* Turn1 = nullptr;
    QAction* NextUnit1 = nullptr;
    QAction* SeeThrough1 = nullptr;
    QAction* StayOnTop1 = nullptr;
    QAction* SnapToEdges1 = nullptr;
    QAction* Centre1 = nullptr;
    QAction* NewRuler1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    // The options dialog, made hidden right after this window; it attaches itself here.
    TPagesDlg* PagesDlg = nullptr;

    // Ruler state.
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int PixelsPerInchX = 0;
    int PixelsPerInchY = 0;
    double PixelsPerPercentX = 0.0;
    double PixelsPerPercentY = 0.0;
    RulerOrientation Orientation = roHorizontal;
    TColor BackgroundColor = 0;
    TColor BorderColor = 0;
    TColor TickColor = 0;
    TColor FontColor = 0;
    bool Skeleton = false;
    bool CheckUpdatesOnStartup = false;
    RulerUnit Units = ruInch;
    int GripWidth = 0;
    int PointerX = 0;
    int PointerY = 0;
    ReadoutBoxes ReadoutBoxes_;
    int FramePenWidth = 0;
    QString ProgramPath;
    bool TrimPhase = false;
    bool ScreenSnap = false;
    SettingsRecord SettingsBuffer{};
    TCloseAction ExitCloseAction = caNone;
    std::array<std::function<void(Canvas&)>, 10> ScalePainters;
    QString LanguageCode;

signals:
    // The settings are saved and the program should end with exit code 0.
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The overlay is open, or why not (empty: the user cancelled).
    void MeasureOpened(MeasureOverlay* overlay, const MeasureProblem& problem);
    // The desktop asks the user something first: said until the answer comes.
    void MeasureWaits(const QString& notice);
    enum class DragKind { None, Move, SizeStart, SizeEnd };

    void buildMenu();
    // A ruler started by Ctrl+N takes the orientation and place its starter chose for it.
    void takeCompanionStart();
    // The box the readout may take on this ruler turned and sized so.
    Rect readoutCellAs(RulerOrientation orientation, QSize size) const;
    const QFont& rulerFont() const;
    ReadoutInput readoutInput() const;
    // The desktop's text size on the ruler's monitor over 96 dpi.
    double textScale() const;
    // How far from its ends a press stretches the ruler instead of moving it.
    int gripZone() const;
    // How wide the marker's line is drawn.
    int markerLine() const;
    void renderFace();
    void updateSkeletonMask(const QRect& changed);
    void applyMask();
    DragKind dragKindAt(int X, int Y) const;
    void beginDrag(const QPoint& global, DragKind kindHere);
    void followDrag(const QPoint& global);
    void moveKeepingSize(int left, int top);
    // The pointer at `global` over the ruler whose window starts at `windowPlace`.
    void followPointer(const QPoint& global, const QPoint& windowPlace);
    void measureMonitor();
    void watchScreens();
    // The ruler is on this monitor now: its stored calibration, if it has one, takes over.
    void followMonitorCalibration(const Monitor& monitor);
    void takeStoredCalibration(const Monitor& monitor);
    MonitorCalibrationMemory& monitorCalibrations();

    PlatformServices services_;
    // Made when first asked for, never at start-up.
    QPointer<QWidget> measureOverlay_;
    // The desktop's screenshot is on its way (Wayland sessions): M waits for it.
    bool measurePending_ = false;
    QImage face_;
    QRegion faceMask_;
    std::uint8_t alphaBlendValue_ = 255;
    TFormStyle formStyle_ = fsNormal;
    int fontSize_ = 6;
    int fontDpi_ = 96;
    mutable std::optional<QFont> rulerFont_;
    // Where the readout may go on the face being drawn: the scale writes no number there.
    Rect readoutCell_{};
    bool transparentColor_ = false;
    TColor transparentColorValue_ = 8454143;
    std::int64_t wheelDelta_ = 0;
    bool closing_ = false;
    bool faceStale_ = true;
    bool iconRequested_ = false;
    // Read when first needed, never before the first paint.
    std::unique_ptr<MonitorCalibrationMemory> monitorCalibrations_;
    // The monitor whose calibration PixelsPerInchX and PixelsPerInchY hold.
    std::string calibratedMonitor_;

    DragKind drag_ = DragKind::None;
    QPoint pressGlobal_;
    // The place and size the ruler last asked for. A window manager may answer with others (a
    // tiling compositor's full-screen tile, a re-centred place); those are not the ruler's own
    // and are never saved as such.
    std::optional<QPoint> askedPlace_;
    // Under a tiling window manager, each X window of the ruler asks it to float it.
    std::optional<bool> asksToFloat_;
    std::optional<QSize> askedSize_;
    QRect pressGeometry_;
    DragKind pressKind_ = DragKind::None;
    bool leftPressed_ = false;
    // Ctrl was already down when the ruler took the keyboard: a Ctrl+N arriving before it goes
    // up belongs to a press made elsewhere (a copy just started takes the keyboard while the
    // key that started it still repeats), so it starts nothing.
    bool ctrlHeldSinceFocus_ = false;
    // The server's time of the last release of N: a repeat sends a release and a press of the
    // same time, which tells a repeat even when Qt has not marked it as one.
    std::optional<quint64> lastNRelease_;
};

} // namespace quillane
