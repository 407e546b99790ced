#include "monitor_calibration_file.h"

#include "core/file_head.h"
#include "core/settings_record.h"

#include <QtGlobal>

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
    return ParseMonitorCalibrations(ReadFileHead(path, kMonitorCalibrationFileMax).value_or(std::string()));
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
