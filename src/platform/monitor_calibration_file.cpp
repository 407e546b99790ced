#include "monitor_calibration_file.h"

#include "core/file_head.h"
#include "core/settings_record.h"

#include <QtGlobal>

#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {

namespace {

MonitorIdentity IdentityOf(const Monitor& monitor, const QSizeF& millimetres)
{
    MonitorIdentity identity;
    identity.manufacturer = monitor.manufacturer.toStdString();
    identity.model = monitor.model.toStdString();
    identity.serialNumber = monitor.serialNumber.toStdString();
    identity.outputName = monitor.name.toStdString();
    identity.widthPixels = monitor.geometry.width();
    identity.heightPixels = monitor.geometry.height();
    identity.widthMillimetres = qRound(millimetres.width());
    identity.heightMillimetres = qRound(millimetres.height());
    return identity;
}

// The key as it was written while every reported size went into it, zeros and stand-ins
// included; empty when it is the key of today.
std::string EarlierMonitorKeyOf(const Monitor& monitor)
{
    if (monitor.physicalSize == monitor.reportedPhysicalSize) return {};
    const QSizeF reported = monitor.reportedPhysicalSize;
    std::string key = MonitorKey(IdentityOf(monitor, reported));
    // A side of 0 was written as such; today's keys leave it out.
    if (key.rfind("output:", 0) == 0 && (qRound(reported.width()) <= 0 || qRound(reported.height()) <= 0))
        key += '/' + std::to_string(qRound(reported.width())) + 'x' + std::to_string(qRound(reported.height()));
    return key == MonitorKeyOf(monitor) ? std::string() : key;
}

} // namespace

std::optional<MonitorCalibration> FindMonitorCalibrationOf(const std::vector<MonitorCalibration>& calibrations,
                                                           const Monitor& monitor)
{
    if (std::optional<MonitorCalibration> found = FindMonitorCalibration(calibrations, MonitorKeyOf(monitor)))
        return found;
    const std::string earlier = EarlierMonitorKeyOf(monitor);
    if (earlier.empty()) return std::nullopt;
    std::optional<MonitorCalibration> found = FindMonitorCalibration(calibrations, earlier);
    if (found) found->key = MonitorKeyOf(monitor);
    return found;
}

std::string MonitorKeyOf(const Monitor& monitor)
{
    return MonitorKey(IdentityOf(monitor, monitor.physicalSize));
}

std::vector<MonitorCalibration> ReadMonitorCalibrationFile(const std::filesystem::path& path)
{
    return ReadMonitorCalibrationFileToReplace(path).value_or(std::vector<MonitorCalibration>());
}

std::optional<std::vector<MonitorCalibration>> ReadMonitorCalibrationFileToReplace(const std::filesystem::path& path)
{
    if (const std::optional<std::string> head = ReadFileHead(path, kMonitorCalibrationFileMax))
        return ParseMonitorCalibrations(*head);
    // Missing (a dangling link included) is an empty list; anything that is there and was not
    // read may hold calibrations that a save would lose.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return std::vector<MonitorCalibration>();
    return std::nullopt;
}

MonitorFileLock::MonitorFileLock(const std::filesystem::path& path)
{
    std::filesystem::path lock = path;
    lock += ".lock";
    // Only ever locked, never written: a link or a second name in its place can come to no harm,
    // and one that is no plain file is not waited on.
    fd_ = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd_ < 0) return;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        release();
        return;
    }
    // A save takes milliseconds. Whatever holds the lock far longer is no ruler saving, and the
    // settings are kept all the same rather than lost at a logout.
    const auto until = std::chrono::steady_clock::now() + kMonitorFileLockWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until) {
            release();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    locked_ = true;
}

MonitorFileLock::~MonitorFileLock() { release(); }

void MonitorFileLock::release()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    locked_ = false;
}

bool WriteMonitorCalibrationFile(const std::filesystem::path& path, const std::vector<MonitorCalibration>& calibrations)
{
    return ReplaceFileContents(path, FormatMonitorCalibrations(calibrations));
}

MonitorCalibrationMemory::Stamp MonitorCalibrationMemory::stampNow() const
{
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) return Stamp{};
    return Stamp{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                 static_cast<long long>(info.st_size), static_cast<long long>(info.st_mtim.tv_sec),
                 static_cast<long long>(info.st_mtim.tv_nsec), true};
}

void MonitorCalibrationMemory::readKnown()
{
    // Stamped first: a save that lands between the two is seen at the next refresh.
    stamp_ = stampNow();
    known_ = ReadMonitorCalibrationFile(path_);
}

bool MonitorCalibrationMemory::refresh()
{
    if (!known_ || stampNow() == stamp_) return false;
    known_.reset();
    return true;
}

std::optional<MonitorCalibration> MonitorCalibrationMemory::find(const Monitor& monitor)
{
    const std::string key = MonitorKeyOf(monitor);
    if (const std::optional<MonitorCalibration> mine = FindMonitorCalibration(changed_, key)) return mine;
    if (!known_) readKnown();
    return FindMonitorCalibrationOf(*known_, monitor);
}

std::optional<MonitorCalibration> MonitorCalibrationMemory::find(const std::string& key)
{
    if (const std::optional<MonitorCalibration> mine = FindMonitorCalibration(changed_, key)) return mine;
    if (!known_) readKnown();
    return FindMonitorCalibration(*known_, key);
}

void MonitorCalibrationMemory::remember(const MonitorCalibration& calibration)
{
    RememberMonitorCalibration(changed_, calibration);
}

bool MonitorCalibrationMemory::save()
{
    if (changed_.empty()) return true;
    // Rulers of one user share the file and close together at a logout: from the read to the
    // rename no other may save, or the last rename drops what the others added.
    const MonitorFileLock lock(path_);
    std::optional<std::vector<MonitorCalibration>> current = ReadMonitorCalibrationFileToReplace(path_);
    // This ruler's entries alone must not take the place of a file that could not be read.
    if (!current) return false;
    std::vector<MonitorCalibration> merged = std::move(*current);
    for (auto it = changed_.rbegin(); it != changed_.rend(); ++it) RememberMonitorCalibration(merged, *it);
    if (!WriteMonitorCalibrationFile(path_, merged)) return false;
    stamp_ = stampNow();
    known_ = std::move(merged);
    changed_.clear();
    return true;
}

} // namespace quillane
