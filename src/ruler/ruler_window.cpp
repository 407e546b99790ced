#include "ruler_window.h"

#include "core/ruler_sizes.h"
#include "core/tiling_window_managers.h"
#include "options/options_dialog.h"
#include "platform/help_launcher.h"
#include "platform/translation.h"
#include "platform/x11_window_type.h"
#include "ruler/icons.h"
#include "ruler/window_geometry.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QWindow>

#include <cmath>

namespace quillane {

namespace {

// At 96 dpi: the marker is a line two pixels wide, the see-through mode's square 32 pixels.
constexpr int kMarkerWidth = 2;
constexpr int kSquareSide = 32;

} // namespace

TForm1::TForm1(PlatformServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), services_(services)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillane"));
    // The face image covers every pixel, so Qt need not clear behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // A window with an alpha channel from the start (its kind cannot change once it exists): the
    // see-through face is transparent there, not only outside the window's shape.
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(N_("Right-click for options, Esc to exit"));
    resize(817, 42);

    buildMenu();

    // The monitor's text size is known from here on: the marker and the square follow it.
    ResetCalibration();
    const double scale = textScale();
    Marker->solid = true;
    Marker->setGeometry(0, -1, markerLine(), ScaledPixels(kDrawnForThickness, scale) + 2);

    const int square = ScaledPixels(kSquareSide, scale);
    Shape1->setGeometry(ScaledPixels(4, scale), ScaledPixels(4, scale), square, square);
    Shape1->penColour = clMoneyGreen;
    Shape1->brushColour = clMoneyGreen;
    Shape1->notXor = true;
    Shape1->setVisible(false);

    for (std::size_t i = 0; i < ScalePainters.size(); ++i) {
        ScalePainters[i] = [this, i](Canvas& canvas) {
            const int thickness = Orientation == roHorizontal ? Height() : Width();
            kScalePainters[i](canvas, ScaleInput{Width(), Height(), Calibration(), TickScale(textScale(), thickness),
                                                 readoutCell_});
        };
    }
    LoadSettings();
    watchScreens();
    ExitCloseAction = caFree;
    FormCreate();
    // Started by a person, the ruler takes the keyboard as a freshly launched program may; a
    // desktop that held the new window back (focus-stealing prevention) still gives it then.
    activateWindow();
}

TForm1::~TForm1() = default;

bool TForm1::event(QEvent* event)
{
    // A new X window is not mapped yet: a tiling window manager reads its type when it maps it.
    // Only there: elsewhere a utility window leaves the taskbar and maps without the keyboard.
    if (event->type() == QEvent::WinIdChange) {
        if (!asksToFloat_) {
            const std::optional<std::string> manager = X11WindowManagerName();
            asksToFloat_ = TilesWindows(manager ? std::optional<std::string_view>(*manager) : std::nullopt,
                                        qgetenv("XDG_CURRENT_DESKTOP").toStdString());
        }
        if (*asksToFloat_) AskToFloat(windowHandle());
        // The launch's id belongs to the first window only.
        SetStartupId(windowHandle(), qApp->property("startupId").toByteArray());
        qApp->setProperty("startupId", QByteArray());
    }
    return QWidget::event(event);
}

void TForm1::buildMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Options1 = PopupMenu1->addAction(N_("&Options..."), this, &TForm1::Options1Click);
    Options1->setObjectName(QStringLiteral("Options1"));
    Help1 = PopupMenu1->addAction(N_("&Help..."), this, &TForm1::Help1Click);
    Help1->setObjectName(QStringLiteral("Help1"));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    // The keyboard's commands, each with its key shown; a click does what the key does.
    struct Command {
        QAction*& action;
        const char* name;
        QString text;
        QKeySequence keys;
        bool mode;
    };
    const Command commands[] = {
        {Turn1, "Turn1", N_("&Turn"), QKeySequence(Qt::Key_F2), false},
        {NextUnit1, "NextUnit1", N_("&Next unit"), QKeySequence(Qt::Key_F3), false},
        {SeeThrough1, "SeeThrough1", N_("&See-through"), QKeySequence(Qt::Key_F4), true},
        {StayOnTop1, "StayOnTop1", N_("St&ay on top"), QKeySequence(Qt::Key_F5), true},
        {SnapToEdges1, "SnapToEdges1", N_("Snap to &edges"), QKeySequence(Qt::Key_F6), true},
        {Centre1, "Centre1", N_("&Centre"), QKeySequence(Qt::Key_Home), false},
        {NewRuler1, "NewRuler1", N_("Ne&w ruler"), QKeySequence(Qt::CTRL | Qt::Key_N), false},
    };
    for (const Command& command : commands) {
        QAction* action = PopupMenu1->addAction(command.text);
        action->setObjectName(QString::fromLatin1(command.name));
        action->setCheckable(command.mode);
        const QKeyCombination key = command.keys[0];
        connect(action, &QAction::triggered, this, [this, key] { FormKeyDown(key.key(), key.keyboardModifiers()); });
        // Shown in the menu; the key itself reaches FormKeyDown like every other key.
        action->setShortcut(command.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setShortcutVisibleInContextMenu(true);
        command.action = action;
    }
    // The modes' marks are those of the ruler when the menu opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        // The pictures are drawn when the menu first opens: the help picture's lettering would
        // otherwise load a second font before the ruler's first paint.
        if (Options1->icon().isNull()) {
            Options1->setIcon(OptionsIcon());
            Help1->setIcon(HelpIcon());
            Measure1->setIcon(MeasureIcon());
            Exit1->setIcon(ExitIcon());
        }
        SeeThrough1->setChecked(Skeleton);
        StayOnTop1->setChecked(formStyle_ == fsStayOnTop);
        SnapToEdges1->setChecked(ScreenSnap);
    });
    Measure1 = PopupMenu1->addAction(N_("&Measure on screen"), this, &TForm1::MeasureOnScreen);
    Measure1->setObjectName(QStringLiteral("Measure1"));
    Measure1->setShortcut(QKeySequence(Qt::Key_M));
    Measure1->setShortcutContext(Qt::WidgetShortcut);
    Measure1->setShortcutVisibleInContextMenu(true);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    Exit1 = PopupMenu1->addAction(N_("E&xit"), this, &TForm1::Exit1Click);
    Exit1->setObjectName(QStringLiteral("Exit1"));
    // Shown in the menu; the key itself reaches FormKeyDown like every other key.
    Exit1->setShortcut(QKeySequence(Qt::Key_Escape));
    Exit1->setShortcutContext(Qt::WidgetShortcut);
    Exit1->setShortcutVisibleInContextMenu(true);
}

// ---- Start-up and shutdown --------------------------------------------------------------

void TForm1::FormCreate()
{
    // LoadSettings chose the language: a first start the desktop's, else the stored one.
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
    // Sized by its pages before its window exists: a window resized after that is placed by its
    // inside, and the frame would move off where the form puts it.
    PagesDlg->EnsureForm();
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
    // The keys' names beside the items are Qt's texts.
    EnsureQtTranslations();
    PopupMenu1->exec(event->globalPos());
}


// ---- Window properties -------------------------------------------------------------------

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
        if (asksToFloat_.value_or(false)) AskToFloat(window);
    } else {
        setWindowFlags(flags);
    }
}

void TForm1::SetFontSize(int points)
{
    fontSize_ = points;
}

const QFont& TForm1::rulerFont() const
{
    // Kept between paints: a font made anew would look up its glyph engine again on every
    // pointer move.
    const int pixels = std::max(1, static_cast<int>(std::lround(fontSize_ * fontDpi_ / 72.0)));
    if (!rulerFont_ || rulerFont_->pixelSize() != pixels) {
        QFont font(QStringLiteral("Verdana"));
        font.setStyleHint(QFont::SansSerif);
        font.setBold(true);
        // Points to pixels as the display counts them, whatever the image's own resolution.
        font.setPixelSize(pixels);
        rulerFont_ = font;
    }
    return *rulerFont_;
}

double TForm1::textScale() const
{
    return TextScale(fontDpi_);
}

int TForm1::gripZone() const
{
    return ScaledPixels(GripWidth, textScale());
}

int TForm1::markerLine() const
{
    return ScaledPixels(kMarkerWidth, textScale());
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

} // namespace quillane
