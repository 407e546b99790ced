#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace quillane {

// A version as published: up to four numbers joined by points. Numbers not written count as 0,
// so "2.2" and "2.2.0.0" are the same version.
struct DottedVersion {
    std::array<std::uint64_t, 4> numbers{};

    friend auto operator<=>(const DottedVersion&, const DottedVersion&) = default;
};

// The longest first line a version file may have; "65535.65535.65535.65535" never was published.
inline constexpr std::size_t kVersionLineMax = 14;
// How much of a version file is ever read: enough to see where an over-long first line ends.
inline constexpr std::size_t kVersionFileHeadMax = 64;

// "1", "2.2.0.0", "2.10": digits and single points between them, four numbers at most, each of
// at most 18 digits. Anything else (signs, blanks, empty numbers, other bytes) is no version.
std::optional<DottedVersion> ParseDottedVersion(std::string_view text);

// The first line of a version file's head without its line end ("\n", "\r\n" or a lone "\r"),
// when it is a dotted version of at most kVersionLineMax characters; nothing otherwise.
std::optional<std::string> VersionLine(std::string_view head);

// Whether a file may be read and then deleted by the update check: a regular file (not a link,
// FIFO or folder) whose mode leaves someone a write permission. Another file is left in place.
bool IsReplaceableVersionFile(const std::filesystem::path& path);

// How long a version file left by a download stays worth reading: one that a download finished
// after its check's tick is read by the next check, but an old one says nothing about today.
inline constexpr std::int64_t kVersionFileLifetimeSeconds = 3600;

// What a check does with a version file it finds before its own download starts.
enum class LeftVersionFile { None, Keep, Remove, Ignore };

// A regular file younger than kVersionFileLifetimeSeconds is kept for the check to read. Anything
// else (older, a link, a FIFO, a device) is removed when it is `user`'s own, so the check's own
// download can take its place, and ignored otherwise; a folder is always only ignored.
LeftVersionFile JudgeLeftVersionFile(const struct stat& info, std::int64_t now, unsigned user);

// Judges the file at `path` as above and removes it when that is the judgement (never following
// a link). What remains of it is to be read only when the judgement was Keep.
LeftVersionFile ClearLeftVersionFile(const std::filesystem::path& path, std::int64_t now);

// The first kVersionFileHeadMax bytes of such a file, or nothing when it is not one or cannot
// be opened. Never waits on a FIFO and never follows a link.
std::optional<std::string> ReadVersionFileHead(const std::filesystem::path& path);

} // namespace quillane
