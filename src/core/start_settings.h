#pragma once

#include "monitor_calibrations.h"
#include "rect.h"
#include "settings_record.h"

#include <optional>
#include <string>
#include <vector>

namespace quillane {

// What a start knows before it decides anything: the settings record if one could be read, and
// what the desktop says.
struct StartFacts {
    std::optional<SettingsRecord> record;
    RulerSettings defaults;
    // The monitors' rectangles, for the repair of a stored size and place; empty when unknown.
    std::vector<Rect> monitors;
    bool desktopMeasuresInMetric = false;
    // The desktop's interface language among the program's catalogues, if it names one.
    std::optional<std::string> desktopLanguage;
    // What the monitor the ruler starts on gives as its calibration (DisplayCalibration); unset
    // keeps the defaults' own.
    std::optional<int> displayCalibrationX;
    std::optional<int> displayCalibrationY;
    std::vector<MonitorCalibration> monitorCalibrations;
};

// The settings as this start sees them.
struct StartSettings {
    RulerSettings settings;
    // The record as read, for the bytes that no field covers.
    std::optional<SettingsRecord> record;
    // No record could be read: the defaults, the desktop's unit, language and calibration.
    bool firstStart = true;
    // The interface language to use: never empty, "default" when nothing names one.
    std::string languageCode;
    std::vector<MonitorCalibration> monitorCalibrations;
};

// A stored record, repaired, speaks its own language and keeps its unit and calibration; a first
// start takes the defaults with centimetres on a metric desktop, the desktop's language (else the
// defaults') and the monitor's own calibration.
StartSettings DecideStartSettings(StartFacts facts);

} // namespace quillane
