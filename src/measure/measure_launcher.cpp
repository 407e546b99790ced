#include "measure_launcher.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"
#include "measure/measure_overlay.h"
#include "platform/monitor_calibration_file.h"
#include "platform/portal_picture_file.h"
#include "platform/screenshot_portal.h"
#include "platform/translation.h"
#include "platform/wayland_session.h"
#include "platform/x11_screen_read.h"
#include "platform/x11_window_tree.h"

#include <QApplication>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace quillane {
namespace {

std::function<QImage(const QRect&)>& PictureSourceForTesting()
{
    static std::function<QImage(const QRect&)> grab;
    return grab;
}

std::function<std::optional<std::vector<TopLevelWindow>>()>& WindowTreeSourceForTesting()
{
    static std::function<std::optional<std::vector<TopLevelWindow>>()> read;
    return read;
}

// The windows on the screen now, an overlay still showing left out: it is no part of what is measured.
std::optional<std::vector<TopLevelWindow>> ReadWindows()
{
    if (WindowTreeSourceForTesting()) return WindowTreeSourceForTesting()();
    std::vector<std::uint32_t> overlays;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MeasureOverlay*>(widget) && widget->internalWinId())
            overlays.push_back(static_cast<std::uint32_t>(widget->internalWinId()));
    return ReadX11WindowTree(overlays);
}

std::optional<PortalForTesting>& PortalSourceForTesting()
{
    static std::optional<PortalForTesting> portal;
    return portal;
}

// Long enough for a desktop that asks the user first, short enough to be seen as a failure.
constexpr std::chrono::seconds kPortalTimeout{10};

QString NotCaptured()
{
    return _("The screen could not be captured, so there is nothing to measure.");
}

// Each monitor's part of the screen, placed where it lies in `area`.
QImage GrabScreens(const QRect& area)
{
    // A server that refuses the read still hands Qt a picture, a black one.
    if (!XScreenReadable()) return {};
    const QList<QScreen*> screens = QGuiApplication::screens();
    // One monitor, the usual case: its grab is the picture, without a copy.
    if (screens.size() == 1 && screens.front()->geometry() == area) return screens.front()->grabWindow(0).toImage();
    QImage picture(area.size(), QImage::Format_RGB32);
    if (picture.isNull()) return {};
    // Where no monitor lies (monitors of different sizes) the picture is black.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    bool any = false;
    for (QScreen* screen : screens) {
        const QPixmap part = screen->grabWindow(0);
        if (part.isNull()) continue;
        painter.drawPixmap(screen->geometry().topLeft() - area.topLeft(), part);
        any = true;
    }
    painter.end();
    return any ? picture : QImage();
}

} // namespace

MeasureSettings ReadMeasureSettings(const FileLocations& files)
{
    const RulerSettings defaults = DefaultSettings(StringTable::Builtin());
    RulerSettings settings = defaults;
    const QString path = files.dataFolder() + QStringLiteral("dat");
    const std::optional<SettingsRecord> record = ReadSettingsFile(path.toStdString());
    if (record) settings = RepairLoadedSettings(DecodeSettings(*record), defaults);
    MeasureSettings result;
    result.unit = WrapUnits(settings.Units);
    // Without settings it measures as a first start of the ruler would.
    if (!record && DesktopMeasuresInMetric()) result.unit = ruCentimetre;
    result.calibration.pixelsPerInchX = settings.PixelsPerInchX;
    result.calibration.pixelsPerInchY = settings.PixelsPerInchY;
    result.languageCode = QString::fromLatin1(settings.LanguageCode.data(),
                                              static_cast<qsizetype>(settings.LanguageCode.size()));
    result.monitorCalibrations =
        ReadMonitorCalibrationFile((files.dataFolder() + QStringLiteral("monitors")).toStdString());
    return result;
}

namespace {

MeasureOverlay* ShowOverlay(const Desktop& desktop, QImage picture, QPoint origin, RulerUnit unit,
                            const AxisCalibration& calibration, const StoredCalibration& stored, bool wayland,
                            const std::optional<std::vector<TopLevelWindow>>& windows = std::nullopt)
{
    auto* overlay = new MeasureOverlay(desktop, std::move(picture), origin, unit, calibration);
    if (wayland) overlay->waitForPointer();
    if (windows) overlay->setWindows(*windows);
    if (stored) {
        std::vector<MeasureOverlay::OwnCalibration> own;
        for (const Monitor& monitor : desktop.monitors())
            if (const std::optional<MonitorCalibration> c = stored(monitor)) own.push_back({monitor.geometry, c->x, c->y});
        overlay->setOwnCalibrations(std::move(own));
    }
    overlay->show();
    overlay->raise();
    return overlay;
}

} // namespace

void OpenMeasureOverlay(const Desktop& desktop, RulerUnit unit, const AxisCalibration& calibration,
                        const StoredCalibration& stored, QObject* context, const QString& parentWindow,
                        MeasureOpened opened)
{
    QRect area;
    const std::vector<Monitor> monitors = desktop.monitors();
    for (const Monitor& monitor : monitors) area |= monitor.geometry;
    if (area.isEmpty()) {
        opened(nullptr, NotCaptured());
        return;
    }
    const bool wayland = !PictureSourceForTesting() && (PortalSourceForTesting() || IsWaylandSession(monitors));
    if (!wayland) {
        // Read just before the picture: the windows as it shows them.
        const std::optional<std::vector<TopLevelWindow>> windows = ReadWindows();
        QImage picture = PictureSourceForTesting() ? PictureSourceForTesting()(area) : GrabScreens(area);
        if (picture.isNull() || picture.width() < 1 || picture.height() < 1) {
            opened(nullptr, NotCaptured());
            return;
        }
        opened(ShowOverlay(desktop, std::move(picture), area.topLeft(), unit, calibration, stored, false, windows),
               QString());
        return;
    }
    // Under XWayland the X root window holds no picture of the screen: the desktop is asked.
    const std::optional<PortalForTesting>& forTesting = PortalSourceForTesting();
    auto* portal = forTesting ? new ScreenshotPortal(forTesting->bus, forTesting->timeout, context)
                              : new ScreenshotPortal(QDBusConnection::sessionBus(), kPortalTimeout, context);
    QObject::connect(portal, &ScreenshotPortal::finished, portal,
                     [portal, &desktop, unit, calibration, stored, area, opened](const ScreenshotPortal::Result& result) {
                         portal->deleteLater();
                         if (result.outcome != ScreenshotPortal::Outcome::Picture) {
                             opened(nullptr, result.problem);
                             return;
                         }
                         // In the compositor's pixels (twice X's at an output scale of 2); the
                         // ruler measures in X's.
                         QImage picture = FitPortalPictureToScreen(result.picture, area.size());
                         if (picture.isNull()) {
                             opened(nullptr, PortalPictureShapeProblem(result.picture.size(), area.size()));
                             return;
                         }
                         opened(ShowOverlay(desktop, std::move(picture), area.topLeft(), unit, calibration, stored, true),
                                QString());
                     });
    portal->request(parentWindow);
}

void SetScreenPictureForTesting(std::function<QImage(const QRect&)> grab)
{
    PictureSourceForTesting() = std::move(grab);
}

void SetWindowTreeForTesting(std::function<std::optional<std::vector<TopLevelWindow>>()> read)
{
    WindowTreeSourceForTesting() = std::move(read);
}

void SetScreenshotPortalForTesting(std::optional<PortalForTesting> portal)
{
    PortalSourceForTesting() = std::move(portal);
}

} // namespace quillane
