#pragma once

#include "core/axis_calibration.h"
#include "core/monitor_calibrations.h"
#include "core/ruler_types.h"
#include "core/start_settings.h"
#include "core/window_geometry.h"
#include "platform/platform_services.h"

#include <QObject>
#include <QString>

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

// What the overlay takes from the settings as a start sees them.
MeasureSettings MeasureSettingsOf(const StartSettings& start);

// Reads the settings files (never writes them) as ReadStartSettings does.
MeasureSettings ReadMeasureSettings(const FileLocations& files, const Desktop* desktop = nullptr);

// Why no overlay opened, in the interface language: empty when the user cancelled the desktop's
// screenshot. `refusalKept`: the desktop keeps the user's refusal (ScreenCapture::forgetRefusal).
struct MeasureProblem {
    QString text;
    bool refusalKept = false;
};

// What opening the overlay came to: the overlay, shown and with the keyboard; or none, and why.
using MeasureOpened = std::function<void(MeasureOverlay* overlay, const MeasureProblem& problem)>;
// The desktop waits for the user to answer a question of its own before it gives the picture.
using MeasureWaiting = std::function<void(const QString& notice)>;

// Takes a picture of every monitor through `services.capture` and covers them with the overlay.
// Monitors for which `stored` has a calibration measure with it; the others with `calibration`.
// On X11 `opened` is called before this returns; in a Wayland session, where the desktop is asked
// for the picture (`parentWindow`: "x11:<hex id>" of the window asking, or empty), it follows
// from the event loop, unless `context` has been destroyed meanwhile. A picture that arrives
// while a modal dialog is open is not shown over it: once the dialog closes, a new one is taken.
void OpenMeasureOverlay(const PlatformServices& services, RulerUnit unit, const AxisCalibration& calibration,
                        const StoredCalibration& stored, QObject* context, const QString& parentWindow,
                        MeasureOpened opened, MeasureWaiting waiting = {});

} // namespace quillane
