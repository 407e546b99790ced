#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// The first kVersionFileHeadMax bytes of such a file, or nothing when it is not one or cannot
// be opened. Never waits on a FIFO and never follows a link.
std::optional<std::string> ReadVersionFileHead(const std::filesystem::path& path);

} // namespace quillane
