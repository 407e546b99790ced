#pragma once

#include "core/monitor_calibrations.h"
#include "platform/platform_services.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillane {

// What survives a restart and a re-plug of the monitor, in the form the file stores.
std::string MonitorKeyOf(const Monitor& monitor);

// The monitor's calibration in the list: under its key, else under the key an earlier version
// wrote for it from the size its window system reported (a size now taken for unknown), returned
// with today's key.
std::optional<MonitorCalibration> FindMonitorCalibrationOf(const std::vector<MonitorCalibration>& calibrations,
                                                           const Monitor& monitor);

// The file's calibrations, most recently used first; empty when it is missing, unreadable or not
// a regular file. Never waits on a FIFO and reads no more than 64 KiB, whatever the file's size.
std::vector<MonitorCalibration> ReadMonitorCalibrationFile(const std::filesystem::path& path);

// The same for a save that replaces the file: nothing when something is in its place that could
// not be read (no read permission, a FIFO, a folder), an empty list when it is missing.
std::optional<std::vector<MonitorCalibration>> ReadMonitorCalibrationFileToReplace(const std::filesystem::path& path);

// How long a save waits for another ruler's save of the same file.
inline constexpr std::chrono::milliseconds kMonitorFileLockWait{3000};

// An exclusive lock on the file's companion PATH.lock (made when missing, left in place), held
// while this object lives; rulers of one user take it around their read, merge and rename. When
// the lock file cannot be opened or the lock is held past kMonitorFileLockWait, nothing is held.
class MonitorFileLock {
public:
    explicit MonitorFileLock(const std::filesystem::path& path);
    ~MonitorFileLock();
    MonitorFileLock(const MonitorFileLock&) = delete;
    MonitorFileLock& operator=(const MonitorFileLock&) = delete;
    bool locked() const { return locked_; }

private:
    void release();
    int fd_ = -1;
    bool locked_ = false;
};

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
    // The same for a monitor, found as FindMonitorCalibrationOf finds it.
    std::optional<MonitorCalibration> find(const Monitor& monitor);
    void remember(const MonitorCalibration& calibration);
    // Forgets what was read when the file has been replaced or changed since (another ruler
    // saved): true then. Costs one stat.
    bool refresh();
    // Writes the file when this ruler changed something, under MonitorFileLock; true when there
    // was nothing to write. A file in place that could not be read is left as it is.
    bool save();

private:
    std::filesystem::path path_;
    std::optional<std::vector<MonitorCalibration>> known_;
    // The file as it was when known_ was read or written; a save renames a new file in place.
    struct Stamp {
        unsigned long long device = 0, inode = 0;
        long long size = 0, seconds = 0, nanoseconds = 0;
        bool exists = false;
        friend bool operator==(const Stamp&, const Stamp&) = default;
    };
    Stamp stampNow() const;
    void readKnown();
    Stamp stamp_;
    // This ruler's changes, the latest first.
    std::vector<MonitorCalibration> changed_;
};

} // namespace quillane
