#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/stat.h>

namespace quillane {

// Whether a file's status makes it one to read.
using FileStatusCheck = bool (*)(const struct stat&);

inline bool IsRegularFile(const struct stat& info) { return S_ISREG(info.st_mode); }

// The first `limit` bytes of a file of ours (fewer when it is shorter). Opened without waiting on
// a FIFO or taking a terminal, and read only when `accept` takes its status, so a special file in
// its place is never read. Nothing when it cannot be opened or read, or is refused. A link is
// followed unless `followLink` is false, when it is refused too.
std::optional<std::string> ReadFileHead(const std::filesystem::path& path, std::size_t limit, bool followLink = true,
                                        FileStatusCheck accept = IsRegularFile);

} // namespace quillane
