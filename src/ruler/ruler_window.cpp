#include "ruler_window.h"

#include "core/defaults_table.h"
#include "core/monitor_layout.h"
#include "core/window_snap.h"
#include "options/options_dialog.h"
#include "platform/help_launcher.h"
#include "platform/qt_canvas.h"
#include "platform/translation.h"
#include "ruler/icons.h"

#include <QAction>
#include <QBitmap>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quillane {

namespace {

// A window of no pixels is unmapped and loses the keyboard, and the keys that would bring it
// back could no longer reach it; X itself takes nothing larger than 16 bits.
int WindowSize(int value) { return std::clamp(value, 1, kLargestWindowSize); }
int WindowPlace(int value) { return std::clamp(value, kSmallestWindowPlace, kLargestWindowPlace); }

// Applies stored or default settings to the window in the order both rely on.
class WindowSettingsTarget final : public SettingsTarget {
public:
    explicit WindowSettingsTarget(TForm1& form) : form_(form) {}

    void SetColours(TColor background, TColor border, TColor tick, TColor font) override
    {
        form_.BackgroundColor = background;
        form_.BorderColor = border;
        form_.TickColor = tick;
        form_.FontColor = font;
    }
    void SetSkeleton(bool value) override { form_.SetSkeleton(value); }
    void SetStayOnTop(bool value) override { form_.SetFormStyle(value ? fsStayOnTop : fsNormal); }
    void SetOrientation(std::uint8_t value) override { form_.SetOrientation(value); }
    void SetAlphaBlendValue(std::uint8_t value) override { form_.SetAlphaBlendValue(value); }
    void SetUnits(std::int32_t value) override { form_.SetUnits(value); }
    void SetHeight(int value) override { form_.SetHeight(value); }
    void SetWidth(int value) override { form_.SetWidth(value); }
    void SetTop(int value) override { form_.SetTop(value); }
    void SetLeft(int value) override { form_.SetLeft(value); }
    void SetFontSize(int value) override { form_.SetFontSize(value); }
    void SetGripWidth(int value) override { form_.GripWidth = value; }
    void SetCalibration(int x, int y) override
    {
        form_.PixelsPerInchX = x;
        form_.PixelsPerInchY = y;
    }
    void SetCheckUpdatesOnStartup(bool value) override { form_.CheckUpdatesOnStartup = value; }
    // Latin-1 maps each byte to one character and back, so the stored bytes survive a save.
    void SetLanguageCode(const std::string& code) override
    {
        form_.LanguageCode = QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size()));
    }

private:
    TForm1& form_;
};

} // namespace

TForm1::TForm1(PlatformServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), services_(services)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillane"));
    // The face image covers every pixel, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(N_("Right-click for options, Esc to exit"));
    resize(817, 42);

    Marker = new ShapeWidget(this);
    Marker->setObjectName(QStringLiteral("Marker"));
    Marker->setGeometry(0, -1, 2, 44);

    Shape1 = new ShapeWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(4, 4, 32, 32);
    Shape1->penColour = clMoneyGreen;
    Shape1->brushColour = clMoneyGreen;
    Shape1->notXor = true;
    Shape1->hide();

    buildMenu();

    ResetCalibration();
    for (std::size_t i = 0; i < ScalePainters.size(); ++i) {
        ScalePainters[i] = [this, i](Canvas& canvas) {
            kScalePainters[i](canvas, ScaleInput{Width(), Height(), PixelsPerInchX, PixelsPerInchY,
                                                 PixelsPerPercentX, PixelsPerPercentY});
        };
    }
    LoadSettings();
    watchScreens();
    ExitCloseAction = caFree;
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Options1 = PopupMenu1->addAction(OptionsIcon(), N_("&Options..."), this, &TForm1::Options1Click);
    Options1->setObjectName(QStringLiteral("Options1"));
    Help1 = PopupMenu1->addAction(HelpIcon(), N_("&Help..."), this, &TForm1::Help1Click);
    Help1->setObjectName(QStringLiteral("Help1"));
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = PopupMenu1->addAction(ExitIcon(), N_("E&xit"), this, &TForm1::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    // Shown in the menu; the key itself reaches FormKeyDown like every other key.
    Exit1->setShortcut(QKeySequence(Qt::Key_Escape));
    Exit1->setShortcutContext(Qt::WidgetShortcut);
    Exit1->setShortcutVisibleInContextMenu(true);
}

// ---- Start-up and shutdown --------------------------------------------------------------

void TForm1::FormCreate()
{
    if (LanguageCode.isEmpty()) LanguageCode = QStringLiteral("default");
    UseLanguage(LanguageCode);
    TranslateComponent(this);
}

void TForm1::FormClose(TCloseAction&)
{
    SaveSettings();
    emit closeRequested();
}

void TForm1::Exit1Click()
{
    FormClose(ExitCloseAction);
}

void TForm1::Options1Click()
{
    if (!PagesDlg) return;
    // Kept above the ruler, which may itself stay on top of everything else.
    PagesDlg->winId();
    if (QWindow* dialogWindow = PagesDlg->windowHandle()) dialogWindow->setTransientParent(windowHandle());
    PagesDlg->exec();
}

void TForm1::Help1Click()
{
    OpenWebPage(HelpPageCommand(HelpSiteUrl(), QStringLiteral("welcome/")));
}

void TForm1::OpenWebPage(const QString& commandText)
{
    LaunchBrowser(commandText, services_);
}

QString TForm1::HelpSiteUrl() const
{
    return quillane::HelpSiteUrl(*services_.files);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    TCloseAction action = caFree;
    FormClose(action);
    event->accept();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu takes the pointer, so the left button's release may never reach the ruler.
    leftPressed_ = false;
    drag_ = DragKind::None;
    PopupMenu1->exec(event->globalPos());
}

// ---- Calibration -------------------------------------------------------------------------

void TForm1::StepCalibration(bool horizontal, bool up)
{
    int& value = horizontal ? PixelsPerInchX : PixelsPerInchY;
    value = StepCalibrationValue(value, up);
}

void TForm1::ResetCalibration()
{
    const Monitor monitor = RulerMonitor();
    PixelsPerInchX = monitor.dpiX;
    PixelsPerInchY = monitor.dpiY;
    ScreenWidth = monitor.geometry.width();
    ScreenHeight = monitor.geometry.height();
    PixelsPerPercentX = ScreenWidth * 0.01;
    PixelsPerPercentY = ScreenHeight * 0.01;
    if (monitor.dpiY > 0) fontDpi_ = monitor.dpiY;
}

// ---- Monitors ----------------------------------------------------------------------------

namespace {

std::vector<Rect> MonitorRects(const std::vector<Monitor>& monitors)
{
    std::vector<Rect> rects;
    for (const Monitor& m : monitors) {
        const QRect g = m.geometry;
        rects.push_back(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    return rects;
}

} // namespace

Monitor TForm1::RulerMonitor() const
{
    const std::vector<Monitor> monitors = services_.desktop->monitors();
    if (monitors.empty()) return Monitor{};
    return monitors[MonitorIndexAt(Left(), Top(), MonitorRects(monitors))];
}

// The percent scale measures the monitor the ruler is on; the calibration in pixels per inch is
// the user's and stays as it is.
void TForm1::measureMonitor()
{
    const Monitor monitor = RulerMonitor();
    const QSize size = monitor.geometry.size();
    const int dpi = monitor.dpiY > 0 ? monitor.dpiY : fontDpi_;
    if (size == QSize(ScreenWidth, ScreenHeight) && dpi == fontDpi_) return;
    ScreenWidth = size.width();
    ScreenHeight = size.height();
    PixelsPerPercentX = ScreenWidth * 0.01;
    PixelsPerPercentY = ScreenHeight * 0.01;
    fontDpi_ = dpi;
    if (!face_.isNull()) Repaint();
}

void TForm1::MonitorsChanged()
{
    const std::vector<Monitor> monitors = services_.desktop->monitors();
    const Rect ruler{Left(), Top(), Left() + Width(), Top() + Height()};
    if (!monitors.empty() && !ShowsOnSomeMonitor(ruler, MonitorRects(monitors))) {
        // As at a start whose monitor is gone: the default place, on the primary monitor.
        const RulerSettings defaults = DefaultSettings(StringTable::Builtin());
        const QPoint origin = monitors.front().geometry.topLeft();
        move(WindowPlace(origin.x() + defaults.Left), WindowPlace(origin.y() + defaults.Top));
    }
    measureMonitor();
}

void TForm1::watchScreens()
{
    // A screen that is going away is still listed while its signal runs: look once it is gone.
    const auto later = [this] { QTimer::singleShot(0, this, &TForm1::MonitorsChanged); };
    const auto watch = [this, later](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, later);
        connect(screen, &QScreen::availableGeometryChanged, this, later);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [watch, later](QScreen* screen) {
        watch(screen);
        later();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, later);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, later);
}

void TForm1::moveEvent(QMoveEvent*)
{
    measureMonitor();
}

// ---- Window properties -------------------------------------------------------------------

void TForm1::moveKeepingSize(int left, int top)
{
    if (ScreenSnap) {
        // The work area of the monitor the ruler is moving onto.
        const std::vector<Monitor> monitors = services_.desktop->monitors();
        if (!monitors.empty()) {
            const QRect area = monitors[MonitorIndexAt(left, top, MonitorRects(monitors))].workArea;
            left = SnapAxis(left, Width(), area.left(), area.width());
            top = SnapAxis(top, Height(), area.top(), area.height());
        }
    }
    move(WindowPlace(left), WindowPlace(top));
}

void TForm1::SetLeft(int value) { moveKeepingSize(value, Top()); }
void TForm1::SetTop(int value) { moveKeepingSize(Left(), value); }

void TForm1::SetWidth(int value)
{
    value = WindowSize(value);
    if (FormCanResize(value, Height())) resize(value, Height());
}

void TForm1::SetHeight(int value)
{
    value = WindowSize(value);
    if (FormCanResize(Width(), value)) resize(Width(), value);
}

bool TForm1::FormCanResize(int, int)
{
    return true;
}

void TForm1::SetAlphaBlendValue(std::uint8_t value)
{
    alphaBlendValue_ = value;
    setWindowOpacity(value / 255.0);
}

void TForm1::SetFormStyle(TFormStyle style)
{
    formStyle_ = style;
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
    if (flags == windowFlags()) return;
    if (QWindow* window = windowHandle()) {
        // Telling the existing window keeps it where it is, mapped and unmoved.
        overrideWindowFlags(flags);
        window->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
}

void TForm1::SetFontSize(int points)
{
    fontSize_ = points;
}

QFont TForm1::rulerFont() const
{
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    const int dpi = fontDpi_;
    // Points to pixels as the display counts them, whatever the image's own resolution.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize_ * dpi / 72.0))));
    return font;
}

QString TForm1::SettingsPath() const
{
    return services_.files->dataFolder() + QStringLiteral("dat");
}

// ---- Display modes -----------------------------------------------------------------------

void TForm1::SetOrientation(RulerOrientation value)
{
    if (value == Orientation) return;
    const int SavedWidth = Width();
    const int SavedHeight = Height();
    // One request for both sides: a window passing through a square as long as the ruler may be
    // moved or resized by the window manager on its way, and its answer would outlast the turn.
    if (FormCanResize(SavedHeight, SavedWidth)) resize(WindowSize(SavedHeight), WindowSize(SavedWidth));
    Orientation = value;
    Repaint();
}

void TForm1::SetUnits(RulerUnit value)
{
    Units = WrapUnits(value);
    Repaint();
}

void TForm1::SetSkeleton(bool value)
{
    if (value) {
        transparentColorValue_ = BackgroundColor;
        transparentColor_ = true;
    } else {
        transparentColor_ = false;
    }
    Shape1->setVisible(transparentColor_);
    Skeleton = value;
    Repaint();
}

void TForm1::ToggleStayOnTop()
{
    if (formStyle_ == fsNormal) {
        SetFormStyle(fsStayOnTop);
        FramePenWidth = 3;
    } else {
        SetFormStyle(fsNormal);
        FramePenWidth = 1;
    }
    Repaint();
}

// ---- Painting ----------------------------------------------------------------------------

void TForm1::renderFace()
{
    faceStale_ = false;
    const QSize size(std::max(1, Width()), std::max(1, Height()));
    if (face_.size() != size) face_ = QImage(size, QImage::Format_RGB32);
    {
        QPainter painter(&face_);
        QtCanvas canvas(painter, rulerFont());
        PaintFace(canvas, Width(), Height(),
                  FaceStyle{BackgroundColor, BorderColor, TickColor, FontColor, FramePenWidth});
        ScalePainters[ScalePainterIndex(Units, Orientation)](canvas);
        // The whole face is fresh: nothing of an earlier vertical readout is left to erase.
        ReadoutBoxes_.verticalRect = {};
        quillane::PaintReadout(canvas, readoutInput(), ReadoutBoxes_);
    }
    if (transparentColor_) updateSkeletonMask(face_.rect());
    applyMask();
}

void TForm1::FormPaint()
{
    renderFace();
    update();
}

void TForm1::Repaint()
{
    // A hidden ruler (while settings are applied) is painted once, when it shows again.
    if (!isVisible()) {
        faceStale_ = true;
        return;
    }
    renderFace();
    repaint();
}

ReadoutInput TForm1::readoutInput() const
{
    return ReadoutInput{Units, Orientation, PointerX, PointerY, Width(), Height(),
                        PixelsPerInchX, PixelsPerInchY, PixelsPerPercentX, PixelsPerPercentY};
}

void TForm1::PaintReadout()
{
    if (face_.isNull()) return;
    QRect changed;
    {
        QPainter painter(&face_);
        QtCanvas canvas(painter, rulerFont());
        // The colours the full paint leaves on the canvas.
        canvas.SetBrushColor(BackgroundColor);
        canvas.SetFontColor(FontColor);
        canvas.SetOpaqueText(true);
        quillane::PaintReadout(canvas, readoutInput(), ReadoutBoxes_);
        changed = canvas.touched() & face_.rect();
    }
    // Also carries the marker and square of a pointer move into the mask: one mask per move.
    if (transparentColor_) {
        if (!changed.isEmpty()) updateSkeletonMask(changed);
        applyMask();
    }
    if (!changed.isEmpty()) update(changed);
}

void TForm1::updateSkeletonMask(const QRect& changed)
{
    const QImage part = face_.copy(changed);
    const QColor key(RedOf(transparentColorValue_), GreenOf(transparentColorValue_), BlueOf(transparentColorValue_));
    // MaskInColor marks every pixel that is not the key colour: those stay visible.
    const QRegion visible = QRegion(QBitmap::fromImage(part.createMaskFromColor(key.rgb(), Qt::MaskInColor)))
                                .translated(changed.topLeft());
    faceMask_ = faceMask_.subtracted(QRegion(changed)).united(visible);
}

void TForm1::applyMask()
{
    if (!transparentColor_) {
        if (!mask().isEmpty()) clearMask();
        return;
    }
    QRegion region = faceMask_.united(Marker->geometry());
    if (Shape1->isVisibleTo(this)) region = region.united(Shape1->geometry());
    setMask(region);
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), face_, event->rect());
    if (!iconRequested_) {
        iconRequested_ = true;
        // Decoding the icon and handing every size to the window manager would hold up the
        // first paint; the taskbar can wait until the ruler shows.
        QTimer::singleShot(0, this, [this] { setWindowIcon(AppIcon()); });
    }
}

void TForm1::resizeEvent(QResizeEvent*)
{
    // A size from the window system (a drag at the ends) needs the face drawn anew.
    if (face_.size() != size()) renderFace();
}

// ---- Pointer -----------------------------------------------------------------------------

TForm1::DragKind TForm1::dragKindAt(int X, int Y) const
{
    const bool horizontal = Orientation == roHorizontal;
    const int c = horizontal ? X : Y;
    const int length = horizontal ? Width() : Height();
    if (c < GripWidth) return DragKind::SizeStart;
    if (c > length - GripWidth) return DragKind::SizeEnd;
    return DragKind::Move;
}

void TForm1::FormMouseMove(Qt::MouseButtons buttons, int X, int Y)
{
    PointerX = X;
    PointerY = Y;
    const bool horizontal = Orientation == roHorizontal;
    const bool inZone = dragKindAt(X, Y) != DragKind::Move;
    if (inZone) {
        setCursor(horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    } else {
        unsetCursor();
        if (horizontal) Marker->setGeometry(X, -1, 2, Height() + 2);
        else Marker->setGeometry(-1, Y, Width() + 2, 2);
    }
    Shape1->move(X - Shape1->width() / 2, Y - Shape1->height() / 2);
    if (buttons & Qt::LeftButton) beginDrag(mapToGlobal(QPoint(X, Y)), dragKindAt(X, Y));
    PaintReadout();
}

void TForm1::beginDrag(const QPoint& global, DragKind kindHere)
{
    // What the drag does is decided where the button went down: a large first step must not
    // turn a stretch into a move.
    if (!leftPressed_) {
        pressGlobal_ = global;
        pressGeometry_ = geometry();
        pressKind_ = kindHere;
    }
    // The program drags the window itself rather than handing it to the window system's move
    // loop: that loop takes its start point from where the pointer was last seen inside the
    // window, so the travel between the press and the first move would be lost whenever the
    // window's start edge moves.
    drag_ = pressKind_;
    followDrag(global);
}

void TForm1::followDrag(const QPoint& global)
{
    const QPoint d = global - pressGlobal_;
    const QRect g = pressGeometry_;
    const bool horizontal = Orientation == roHorizontal;
    switch (drag_) {
    case DragKind::None:
        return;
    case DragKind::Move:
        moveKeepingSize(g.x() + d.x(), g.y() + d.y());
        return;
    case DragKind::SizeStart: {
        // The far edge stays put, and at least one pixel is left.
        const int along = std::min(horizontal ? d.x() : d.y(), (horizontal ? g.width() : g.height()) - 1);
        if (horizontal) setGeometry(WindowPlace(g.x() + along), g.y(), WindowSize(g.width() - along), g.height());
        else setGeometry(g.x(), WindowPlace(g.y() + along), g.width(), WindowSize(g.height() - along));
        return;
    }
    case DragKind::SizeEnd:
        if (horizontal) resize(WindowSize(g.width() + d.x()), g.height());
        else resize(g.width(), WindowSize(g.height() + d.y()));
        return;
    }
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = true;
        pressGlobal_ = event->globalPosition().toPoint();
        pressGeometry_ = geometry();
        const QPoint p = event->position().toPoint();
        pressKind_ = dragKindAt(p.x(), p.y());
    }
    QWidget::mousePressEvent(event);
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    if (drag_ != DragKind::None && (event->buttons() & Qt::LeftButton)) {
        followDrag(event->globalPosition().toPoint());
        return;
    }
    drag_ = DragKind::None;
    const QPoint p = event->position().toPoint();
    FormMouseMove(event->buttons(), p.x(), p.y());
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        leftPressed_ = false;
        if (drag_ != DragKind::None) {
            drag_ = DragKind::None;
            PaintReadout();
        }
    }
    QWidget::mouseReleaseEvent(event);
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) FormDblClick();
}

void TForm1::wheelEvent(QWheelEvent* event)
{
    // One command per notch of 120, however the notches arrive. Qt turns the wheel sideways
    // while Alt is held; the shift keys play no part here, so either direction counts.
    const QPoint angle = event->angleDelta();
    wheelDelta_ += angle.y() != 0 ? angle.y() : angle.x();
    while (wheelDelta_ >= 120) {
        wheelDelta_ -= 120;
        FormMouseWheelUp();
    }
    while (wheelDelta_ <= -120) {
        wheelDelta_ += 120;
        FormMouseWheelDown();
    }
    event->accept();
}

void TForm1::FormMouseWheelUp() { SetUnits(Units + 1); }
void TForm1::FormMouseWheelDown() { SetUnits(Units - 1); }

void TForm1::FormDblClick()
{
    TrimPhase = !TrimPhase;
    if (Orientation == roHorizontal) {
        if (TrimPhase) {
            SetLeft(Left() + PointerX);
            SetWidth(Width() - PointerX);
        } else {
            SetWidth(PointerX);
        }
    } else {
        if (TrimPhase) {
            SetTop(Top() + PointerY);
            SetHeight(Height() - PointerY);
        } else {
            SetHeight(PointerY);
        }
    }
}

// ---- Settings ----------------------------------------------------------------------------

void TForm1::ApplyDefaults()
{
    WindowSettingsTarget target(*this);
    quillane::ApplyDefaults(StringTable::Builtin(), target);
}

void TForm1::LoadSettings()
{
    ProgramPath = services_.files->programFolder();
    setVisible(false);
    const std::optional<SettingsRecord> record = ReadSettingsFile(SettingsPath().toStdString());
    if (record) {
        SettingsBuffer = *record;
        WindowSettingsTarget target(*this);
        ApplySettings(RepairLoadedSettings(DecodeSettings(SettingsBuffer), DefaultSettings(StringTable::Builtin()),
                                           MonitorRects(services_.desktop->monitors())),
                      target);
    } else {
        ApplyDefaults();
    }
    setVisible(true);
    measureMonitor();
    // Showing may already have drawn the face at its new size.
    if (faceStale_) renderFace();
    repaint();
}

void TForm1::SaveSettings()
{
    RulerSettings s;
    s.BackgroundColor = BackgroundColor;
    s.BorderColor = BorderColor;
    s.TickColor = TickColor;
    s.FontColor = FontColor;
    s.Skeleton = Skeleton ? 1 : 0;
    s.StayOnTop = formStyle_ == fsStayOnTop ? 1 : 0;
    s.Orientation = Orientation;
    s.AlphaBlendValue = alphaBlendValue_;
    s.Units = Units;
    s.Height = Height();
    s.Width = Width();
    s.Top = Top();
    s.Left = Left();
    s.FontSize = fontSize_;
    s.GripWidth = GripWidth;
    s.PixelsPerInchX = PixelsPerInchX;
    s.PixelsPerInchY = PixelsPerInchY;
    s.CheckUpdatesOnStartup = CheckUpdatesOnStartup ? 1 : 0;
    s.LanguageCode = LanguageCode.toLatin1().toStdString();
    EncodeSettings(s, SettingsBuffer);
    WriteSettingsFile(SettingsPath().toStdString(), SettingsBuffer);
}

} // namespace quillane
