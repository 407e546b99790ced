#pragma once

// The memory of another process as the kernel counts it, in kB.

#include <sys/types.h>

#include <optional>

namespace soak {

struct MemorySample {
    long rss = 0;      // VmRSS: every resident page, shared ones too
    long anon = 0;     // RssAnon: the heap, image buffers and the sanitizer's shadow
    long file = 0;     // RssFile: mapped libraries and fonts
    long shmem = 0;    // RssShmem: shared memory, e.g. the X backing store
    long pss = 0;      // Pss from smaps_rollup: shared pages split among their users
    long privateDirty = 0; // Private_Dirty from smaps_rollup: pages only this process wrote
    long hwm = 0;      // VmHWM: the peak of VmRSS so far
};

std::optional<MemorySample> readMemory(pid_t pid);

// User plus system CPU time in clock ticks; nullopt once the process is gone.
std::optional<long long> cpuTicks(pid_t pid);

} // namespace soak
