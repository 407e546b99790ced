#pragma once

#include "core/axis_calibration.h"
#include "core/monitor_calibrations.h"
#include "core/ruler_types.h"
#include "core/window_geometry.h"
#include "platform/platform_services.h"

#include <QDBusConnection>
#include <QImage>
#include <QRect>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace quillane {

class MeasureOverlay;

// What the overlay takes from the settings files: the unit, the calibration, the language, and
// the calibrations of monitors that have their own.
struct MeasureSettings {
    RulerUnit unit = ruInch;
    AxisCalibration calibration;
    QString languageCode;
    std::vector<MonitorCalibration> monitorCalibrations;
};

// A monitor's own calibration, if it has one.
using StoredCalibration = std::function<std::optional<MonitorCalibration>(const Monitor&)>;

// Reads the settings file (never writes it); the defaults where it is missing or damaged.
MeasureSettings ReadMeasureSettings(const FileLocations& files);

// What opening the overlay came to: the overlay, shown and with the keyboard; or none, with the
// problem in the interface language (empty when the user cancelled the desktop's screenshot).
using MeasureOpened = std::function<void(MeasureOverlay* overlay, const QString& problem)>;

// Takes a picture of every monitor and covers them with the overlay. Monitors for which `stored`
// has a calibration measure with it; the others with `calibration`. On X11 the picture is read
// from the X server and `opened` is called before this returns. In a Wayland session, where the
// X server holds no picture of the screen, the desktop's screenshot portal is asked for one
// (`parentWindow`: "x11:<hex id>" of the window asking, or empty) and `opened` follows from the
// event loop, unless `context` has been destroyed meanwhile.
void OpenMeasureOverlay(const Desktop& desktop, RulerUnit unit, const AxisCalibration& calibration,
                        const StoredCalibration& stored, QObject* context, const QString& parentWindow,
                        MeasureOpened opened);

// Stands in for the screen grab: given the area of all monitors, returns its picture. An empty
// function restores the real grab. For tests.
void SetScreenPictureForTesting(std::function<QImage(const QRect&)> grab);

// Stands in for reading the window tree on X11: returns the top-level windows bottom to top, or
// nothing where none are known. An empty function restores the real reading. For tests.
void SetWindowTreeForTesting(std::function<std::optional<std::vector<TopLevelWindow>>()> read);

// Makes the session a Wayland one whose screenshot portal is on `bus`, giving up after `timeout`;
// nullopt restores the real session. For tests.
struct PortalForTesting {
    QDBusConnection bus;
    std::chrono::milliseconds timeout;
};
void SetScreenshotPortalForTesting(std::optional<PortalForTesting> portal);

} // namespace quillane
