#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillane {

// What the window system tells about one monitor that survives a restart and a re-plug.
struct MonitorIdentity {
    // From the monitor's EDID, where the window system passes it on; empty otherwise.
    std::string manufacturer;
    std::string model;
    std::string serialNumber;
    // The output it is plugged into, and its sizes.
    std::string outputName;
    int widthPixels = 0;
    int heightPixels = 0;
    // 0 when unknown.
    int widthMillimetres = 0;
    int heightMillimetres = 0;
};

// One word without blanks or control characters: "edid:" with manufacturer, model and serial
// when the EDID names the monitor (two monitors of one model and no serial share it, and their
// density with it), else "output:" with the output's name and both sizes (the millimetres only
// when both are known, so "output:NAME/WxH" then). Bytes outside
// printable ASCII, blanks and "%" are written as %XX.
std::string MonitorKey(const MonitorIdentity& monitor);

struct MonitorCalibration {
    std::string key;
    int x = 0;
    int y = 0;
    friend bool operator==(const MonitorCalibration&, const MonitorCalibration&) = default;
};

// The most monitors remembered; the least recently used goes first.
inline constexpr std::size_t kMonitorCalibrationsMax = 64;
// A file larger than this is read only this far: 64 lines fit many times over.
inline constexpr std::size_t kMonitorCalibrationFileMax = 64 * 1024;
// A longer line is damage and skipped.
inline constexpr std::size_t kMonitorCalibrationLineMax = 1024;

// The file's lines, most recently used first: "X Y KEY" with X and Y whole pixels per inch of
// 20..2000 in decimal and KEY as MonitorKey writes it. A first line "# ..." and blank lines are
// skipped, and so is every damaged line, a repeated key and everything past the 64th monitor.
std::vector<MonitorCalibration> ParseMonitorCalibrations(std::string_view text);

// The file's text for the list, most recently used first, with its header; at most 64 lines of
// monitors, and only entries that the parser would read back.
std::string FormatMonitorCalibrations(const std::vector<MonitorCalibration>& calibrations);

// The monitor's calibration, if the list holds one.
std::optional<MonitorCalibration> FindMonitorCalibration(const std::vector<MonitorCalibration>& calibrations,
                                                         std::string_view key);

// Puts the monitor's calibration first, replacing any older one, and drops the least recently
// used beyond 64.
void RememberMonitorCalibration(std::vector<MonitorCalibration>& calibrations, const MonitorCalibration& calibration);

} // namespace quillane
