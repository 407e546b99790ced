#include "monitor_calibration_file.h"

#include "core/settings_record.h"

#include <QtGlobal>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {

std::string MonitorKeyOf(const Monitor& monitor)
{
    MonitorIdentity identity;
    identity.manufacturer = monitor.manufacturer.toStdString();
    identity.model = monitor.model.toStdString();
    identity.serialNumber = monitor.serialNumber.toStdString();
    identity.outputName = monitor.name.toStdString();
    identity.widthPixels = monitor.geometry.width();
    identity.heightPixels = monitor.geometry.height();
    identity.widthMillimetres = qRound(monitor.physicalSize.width());
    identity.heightMillimetres = qRound(monitor.physicalSize.height());
    return MonitorKey(identity);
}

std::vector<MonitorCalibration> ReadMonitorCalibrationFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        text.resize(kMonitorCalibrationFileMax);
        std::size_t filled = 0;
        while (filled < text.size()) {
            const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            filled += static_cast<std::size_t>(got);
        }
        text.resize(filled);
    }
    ::close(fd);
    return ParseMonitorCalibrations(text);
}

bool WriteMonitorCalibrationFile(const std::filesystem::path& path, const std::vector<MonitorCalibration>& calibrations)
{
    return ReplaceFileContents(path, FormatMonitorCalibrations(calibrations));
}

std::optional<MonitorCalibration> MonitorCalibrationMemory::find(const std::string& key)
{
    if (const std::optional<MonitorCalibration> mine = FindMonitorCalibration(changed_, key)) return mine;
    if (!known_) known_ = ReadMonitorCalibrationFile(path_);
    return FindMonitorCalibration(*known_, key);
}

void MonitorCalibrationMemory::remember(const MonitorCalibration& calibration)
{
    RememberMonitorCalibration(changed_, calibration);
}

bool MonitorCalibrationMemory::save()
{
    if (changed_.empty()) return true;
    std::vector<MonitorCalibration> merged = ReadMonitorCalibrationFile(path_);
    for (auto it = changed_.rbegin(); it != changed_.rend(); ++it) RememberMonitorCalibration(merged, *it);
    if (!WriteMonitorCalibrationFile(path_, merged)) return false;
    known_ = std::move(merged);
    changed_.clear();
    return true;
}

} // namespace quillane
