#include "ruler_window.h"

#include "core/defaults_table.h"
#include "core/monitor_layout.h"
#include "core/window_snap.h"
#include "platform/start_settings_reader.h"
#include "ruler/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QMoveEvent>
#include <QTimer>

namespace quillane {

std::vector<Rect> MonitorRects(const std::vector<Monitor>& monitors)
{
    std::vector<Rect> rects;
    for (const Monitor& m : monitors) {
        const QRect g = m.geometry;
        rects.push_back(Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
    }
    return rects;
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
    // The rule a first start and the Defaults button follow too.
    const Density display = DisplayCalibrationOf(monitor);
    PixelsPerInchX = display.x;
    PixelsPerInchY = display.y;
    ScreenWidth = monitor.geometry.width();
    ScreenHeight = monitor.geometry.height();
    PixelsPerPercentX = ScreenWidth * 0.01;
    PixelsPerPercentY = ScreenHeight * 0.01;
    if (monitor.dpiY > 0) fontDpi_ = monitor.dpiY;
}

// Each monitor keeps its own calibration; one without keeps the ruler's as it is.
void TForm1::followMonitorCalibration(const Monitor& monitor)
{
    std::string key = MonitorKeyOf(monitor);
    if (key == calibratedMonitor_) return;
    const bool starting = calibratedMonitor_.empty();
    calibratedMonitor_ = std::move(key);
    // At start-up the settings record holds the calibration of the monitor the ruler was left
    // on, most often this one: the file may wait until the first paint is out.
    if (starting) QTimer::singleShot(0, this, [this, monitor] { takeStoredCalibration(monitor); });
    else takeStoredCalibration(monitor);
}

void TForm1::takeStoredCalibration(const Monitor& monitor)
{
    // The ruler may have moved on to another monitor before a deferred look.
    if (MonitorKeyOf(monitor) != calibratedMonitor_) return;
    const std::optional<MonitorCalibration> stored = monitorCalibrations().find(monitor);
    if (!stored || (stored->x == PixelsPerInchX && stored->y == PixelsPerInchY)) return;
    PixelsPerInchX = stored->x;
    PixelsPerInchY = stored->y;
    if (!face_.isNull()) Repaint();
}

void TForm1::RememberCalibration()
{
    calibratedMonitor_ = MonitorKeyOf(RulerMonitor());
    monitorCalibrations().remember(MonitorCalibration{calibratedMonitor_, PixelsPerInchX, PixelsPerInchY});
    // A file that cannot be written now is tried again at close.
    monitorCalibrations().save();
}

void TForm1::followStoredCalibration()
{
    if (!monitorCalibrations_ || calibratedMonitor_.empty()) return;
    if (monitorCalibrations_->refresh()) takeStoredCalibration(RulerMonitor());
}

MonitorCalibrationMemory& TForm1::monitorCalibrations()
{
    if (!monitorCalibrations_)
        monitorCalibrations_ = std::make_unique<MonitorCalibrationMemory>(MonitorCalibrationPath().toStdString());
    return *monitorCalibrations_;
}

QString TForm1::MonitorCalibrationPath() const
{
    return services_.files->dataFolder() + QStringLiteral("monitors");
}

// ---- Monitors ----------------------------------------------------------------------------

Monitor TForm1::RulerMonitor() const
{
    const std::vector<Monitor> monitors = services_.desktop->monitors();
    if (monitors.empty()) return Monitor{};
    return monitors[MonitorIndexAt(Left(), Top(), MonitorRects(monitors))];
}

// The percent scale measures the monitor the ruler is on; the calibration in pixels per inch is
// that monitor's own where it has one, else stays as it is.
void TForm1::measureMonitor()
{
    const Monitor monitor = RulerMonitor();
    followMonitorCalibration(monitor);
    followStoredCalibration();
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

void TForm1::enterEvent(QEnterEvent* event)
{
    // The pointer comes to measure: with another ruler's calibration if one was set meanwhile.
    followStoredCalibration();
    QWidget::enterEvent(event);
}

void TForm1::moveEvent(QMoveEvent* event)
{
    // The ruler's own moves arrive sent by Qt; the window system's, spontaneous.
    if (!event->spontaneous()) askedPlace_ = pos();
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

} // namespace quillane
