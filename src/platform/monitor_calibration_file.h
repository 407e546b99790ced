#pragma once

#include "core/monitor_calibrations.h"
#include "platform/platform_services.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

// What survives a restart and a re-plug of the monitor, in the form the file stores.
std::string MonitorKeyOf(const Monitor& monitor);

// The file's calibrations, most recently used first; empty when it is missing, unreadable or not
// a regular file. Never waits on a FIFO and reads no more than 64 KiB, whatever the file's size.
std::vector<MonitorCalibration> ReadMonitorCalibrationFile(const std::filesystem::path& path);

// Replaces the file as the settings file is replaced (temporary and rename, links followed,
// another user's or read-only file left alone); false when nothing was written.
bool WriteMonitorCalibrationFile(const std::filesystem::path& path, const std::vector<MonitorCalibration>& calibrations);

// Each monitor's own calibration for one ruler: read from the file when first asked for, and
// written back at save with only what this ruler changed laid over what is in the file then, so
// that two rulers closing one after the other both keep theirs.
class MonitorCalibrationMemory {
public:
    explicit MonitorCalibrationMemory(std::filesystem::path path) : path_(std::move(path)) {}

    std::optional<MonitorCalibration> find(const std::string& key);
    void remember(const MonitorCalibration& calibration);
    // Writes the file when this ruler changed something; true when there was nothing to write.
    bool save();

private:
    std::filesystem::path path_;
    std::optional<std::vector<MonitorCalibration>> known_;
    // This ruler's changes, the latest first.
    std::vector<MonitorCalibration> changed_;
};

} // namespace quillane
