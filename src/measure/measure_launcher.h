#pragma once

#include "core/axis_calibration.h"
#include "core/monitor_calibrations.h"
#include "core/ruler_types.h"
#include "platform/platform_services.h"

#include <QImage>
#include <QRect>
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

// Reads the settings file (never writes it); the defaults where it is missing or damaged.
MeasureSettings ReadMeasureSettings(const FileLocations& files);

// Takes a picture of every monitor and covers them with the overlay, shown and with the
// keyboard. Nothing, and `problem` says why, when the picture could not be taken. Monitors for
// which `stored` has a calibration measure with it; the others with `calibration`.
MeasureOverlay* OpenMeasureOverlay(const Desktop& desktop, RulerUnit unit, const AxisCalibration& calibration,
                                   QString& problem, const StoredCalibration& stored = {});

// Stands in for the screen grab: given the area of all monitors, returns its picture. An empty
// function restores the real grab. For tests.
void SetScreenPictureForTesting(std::function<QImage(const QRect&)> grab);

} // namespace quillane
