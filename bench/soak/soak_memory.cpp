#include "soak_memory.h"

#include <fstream>
#include <sstream>
#include <string>

namespace soak {

namespace {

std::string procPath(pid_t pid, const char* leaf)
{
    return "/proc/" + std::to_string(pid) + "/" + leaf;
}

// Fills the fields whose "Name:" lines appear in the file; false when it cannot be read.
template <typename Assign>
bool readFields(const std::string& path, Assign assign)
{
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream value(line.substr(colon + 1));
        long kb = 0;
        if (value >> kb) assign(line.substr(0, colon), kb);
    }
    return true;
}

} // namespace

std::optional<MemorySample> readMemory(pid_t pid)
{
    MemorySample sample;
    const bool status = readFields(procPath(pid, "status"), [&](const std::string& name, long kb) {
        if (name == "VmRSS") sample.rss = kb;
        else if (name == "RssAnon") sample.anon = kb;
        else if (name == "RssFile") sample.file = kb;
        else if (name == "RssShmem") sample.shmem = kb;
        else if (name == "VmHWM") sample.hwm = kb;
    });
    const bool rollup = readFields(procPath(pid, "smaps_rollup"), [&](const std::string& name, long kb) {
        if (name == "Pss") sample.pss = kb;
        else if (name == "Private_Dirty") sample.privateDirty = kb;
    });
    if (!status || !rollup || sample.rss == 0) return std::nullopt;
    return sample;
}

std::optional<long long> cpuTicks(pid_t pid)
{
    std::ifstream in(procPath(pid, "stat"));
    std::string text;
    if (!in || !std::getline(in, text)) return std::nullopt;
    // The command name in parentheses may hold blanks; the fields count from its end.
    const auto end = text.rfind(')');
    if (end == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    // After the name: state is field 3, utime field 14, stime field 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::stoll(field);
        if (index == 15) stime = std::stoll(field);
    }
    return utime + stime;
}

} // namespace soak
