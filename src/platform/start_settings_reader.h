#pragma once

#include "core/pixel_density.h"
#include "core/start_settings.h"
#include "platform/platform_services.h"

#include <QString>

namespace quillane {

// The calibration the monitor has before the user sets one (first start, Defaults, Reset).
Density DisplayCalibrationOf(const Monitor& monitor);

// Reads the settings file and the monitors' calibrations once, never writing either, and decides
// with DecideStartSettings. Without a desktop (before the display is opened) nothing is repaired
// against the monitors and a first start keeps the defaults' calibration. `sizeScale` grows the
// defaults' width and height as the ruler's text grows, for the repair of a stored size.
StartSettings ReadStartSettings(const FileLocations& files, const Desktop* desktop, double sizeScale = 1.0);

// The interface language a start decided on, as the translation layer takes it.
QString StartLanguageOf(const StartSettings& start);

} // namespace quillane
