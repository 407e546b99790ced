#pragma once

#include "core/axis_calibration.h"
#include "core/ruler_types.h"
#include "platform/platform_services.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

namespace quillane {

class MeasureOverlay;

// What the overlay takes from the settings file: the unit, the calibration, the language.
struct MeasureSettings {
    RulerUnit unit = ruInch;
    AxisCalibration calibration;
    QString languageCode;
};

// Reads the settings file (never writes it); the defaults where it is missing or damaged.
MeasureSettings ReadMeasureSettings(const FileLocations& files);

// Takes a picture of every monitor and covers them with the overlay, shown and with the
// keyboard. Nothing, and `problem` says why, when the picture could not be taken.
MeasureOverlay* OpenMeasureOverlay(const Desktop& desktop, RulerUnit unit, const AxisCalibration& calibration,
                                   QString& problem);

// Stands in for the screen grab: given the area of all monitors, returns its picture. An empty
// function restores the real grab. For tests.
void SetScreenPictureForTesting(std::function<QImage(const QRect&)> grab);

} // namespace quillane
