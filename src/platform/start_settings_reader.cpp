/*
 * Gathers what the start decision needs and hands it to DecideStartSettings. It reads the stored
 * settings record and the monitors' calibration file from the data folder, and builds the built-in
 * defaults with their size scaled by `sizeScale`. Monitor rectangles and a calibration are added
 * only when a desktop is given.
 */
#include "start_settings_reader.h"

#include "core/defaults_table.h"
#include "core/desktop_language.h"
#include "core/pixel_density.h"
#include "core/ruler_sizes.h"
#include "platform/monitor_calibration_file.h"
#include "platform/translation.h"

namespace quillane {

Density DisplayCalibrationOf(const Monitor& monitor)
{
    return DisplayCalibration(monitor.geometry.width(), monitor.geometry.height(), monitor.physicalSize.width(),
                              monitor.physicalSize.height(), monitor.dpiX, monitor.dpiY);
}

StartSettings ReadStartSettings(const FileLocations& files, const Desktop* desktop, double sizeScale)
{
    StartFacts facts;
    const QString folder = files.dataFolder();
    facts.record = ReadSettingsFile((folder + QStringLiteral("dat")).toStdString());
    facts.defaults = DefaultSettings(StringTable::Builtin());
    facts.defaults.Width = ScaledPixels(facts.defaults.Width, sizeScale);
    facts.defaults.Height = ScaledPixels(facts.defaults.Height, sizeScale);
    facts.monitorCalibrations = ReadMonitorCalibrationFile((folder + QStringLiteral("monitors")).toStdString());
    // The environment's measurement system and language are read only when no record exists.
    if (!facts.record) {
        facts.desktopMeasuresInMetric = DesktopMeasuresInMetric();
        // An unset variable gives nullopt, so it is told apart from one that is set but empty.
        facts.desktopLanguage = DesktopLanguage([](const char* name) -> std::optional<std::string> {
            if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
            return qgetenv(name).toStdString();
        });
    }
    if (desktop) {
        const std::vector<Monitor> monitors = desktop->monitors();
        // Rectangles are stored as left, top, right, bottom, with right and bottom exclusive: a
        // 1920×1080 monitor at (0,0) gives {0,0,1920,1080}.
        for (const Monitor& m : monitors)
            facts.monitors.push_back(Rect{m.geometry.left(), m.geometry.top(), m.geometry.left() + m.geometry.width(),
                                          m.geometry.top() + m.geometry.height()});
        // A first start places the ruler on the primary monitor.
        if (!monitors.empty()) {
            const Density display = DisplayCalibrationOf(monitors.front());
            facts.displayCalibrationX = display.x;
            facts.displayCalibrationY = display.y;
        }
    }
    return DecideStartSettings(std::move(facts));
}

QString StartLanguageOf(const StartSettings& start)
{
    // The code is copied with its explicit size, so it needs no terminating zero.
    return QString::fromLatin1(start.languageCode.data(), static_cast<qsizetype>(start.languageCode.size()));
}

} // namespace quillane
