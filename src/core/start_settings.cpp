/*
 * Turns what a start has gathered into the settings it runs with. A readable record is decoded,
 * then repaired against the defaults and monitors. Without one, the defaults are adapted to the
 * desktop's unit, calibration and language.
 */
#include "start_settings.h"

#include "ruler_types.h"

#include <utility>

namespace quillane {

StartSettings DecideStartSettings(StartFacts facts)
{
    StartSettings result;
    result.monitorCalibrations = std::move(facts.monitorCalibrations);
    result.record = facts.record;
    if (facts.record) {
        result.firstStart = false;
        result.settings = RepairLoadedSettings(DecodeSettings(*facts.record), facts.defaults, facts.monitors);
        // An empty stored code becomes "default", so languageCode is never empty.
        result.languageCode = result.settings.LanguageCode.empty() ? "default" : result.settings.LanguageCode;
        return result;
    }
    result.settings = facts.defaults;
    if (facts.desktopMeasuresInMetric) result.settings.Units = ruCentimetre;
    if (facts.displayCalibrationX) result.settings.PixelsPerInchX = *facts.displayCalibrationX;
    if (facts.displayCalibrationY) result.settings.PixelsPerInchY = *facts.displayCalibrationY;
    result.languageCode = facts.desktopLanguage.value_or(facts.defaults.LanguageCode.empty() ? "default"
                                                                                              : facts.defaults.LanguageCode);
    // The settings carry the language this first start chose, not only the defaults' own code.
    result.settings.LanguageCode = result.languageCode;
    return result;
}

} // namespace quillane
