/*
 * Parses dot-separated version numbers and judges the files that hold them. A version line is
 * taken from a file's head. A file counts as replaceable only if it is a regular file with some
 * write bit set. A leftover file is kept while it is regular and fresh, and ignored if it is a
 * directory or another user's. Otherwise it is removed.
 */
#include "version_number.h"

#include "file_head.h"

#include <sys/stat.h>
#include <unistd.h>

namespace quillane {

namespace {

// 18 decimal digits always fit in 64 bits.
constexpr std::size_t kDigitsMax = 18;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ReplaceableMode(const struct stat& info)
{
    return S_ISREG(info.st_mode) && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

std::optional<DottedVersion> ParseDottedVersion(std::string_view text)
{
    DottedVersion version;
    std::size_t index = 0;
    std::size_t at = 0;
    while (true) {
        // Reached with every slot already filled when the text still has a part, so a longer
        // version is refused instead of written past the array.
        if (index >= version.numbers.size()) return std::nullopt;
        std::size_t digits = 0;
        std::uint64_t value = 0;
        while (at < text.size() && IsDigit(text[at])) {
            // Refused before a 19th digit is added, so value stays below 10^18 and cannot
            // overflow.
            if (++digits > kDigitsMax) return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
            ++at;
        }
        // An empty part, as in "1..2", ".5", "1." or an empty text, is refused.
        if (digits == 0) return std::nullopt;
        version.numbers[index++] = value;
        if (at == text.size()) return version;
        if (text[at] != '.') return std::nullopt;
        ++at;
    }
}

std::optional<std::string> VersionLine(std::string_view head)
{
    // With no line break, npos makes substr take the whole head.
    const std::size_t end = head.find_first_of("\r\n");
    const std::string_view line = head.substr(0, end);
    if (line.size() > kVersionLineMax || !ParseDottedVersion(line)) return std::nullopt;
    return std::string(line);
}

bool IsReplaceableVersionFile(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && ReplaceableMode(info);
}

LeftVersionFile JudgeLeftVersionFile(const struct stat& info, std::int64_t now, unsigned user)
{
    // A clock set back leaves files from the future: they are as fresh as files can be.
    const bool fresh = now - static_cast<std::int64_t>(info.st_mtime) < kVersionFileLifetimeSeconds;
    if (S_ISREG(info.st_mode) && fresh) return LeftVersionFile::Keep;
    if (S_ISDIR(info.st_mode) || info.st_uid != user) return LeftVersionFile::Ignore;
    return LeftVersionFile::Remove;
}

LeftVersionFile ClearLeftVersionFile(const std::filesystem::path& path, std::int64_t now)
{
    struct stat info {};
    // lstat judges a link itself, not what it names; a missing entry gives None.
    if (::lstat(path.c_str(), &info) != 0) return LeftVersionFile::None;
    const LeftVersionFile judged = JudgeLeftVersionFile(info, now, ::geteuid());
    if (judged == LeftVersionFile::Remove) ::unlink(path.c_str());
    return judged;
}

std::optional<std::string> ReadVersionFileHead(const std::filesystem::path& path)
{
    return ReadFileHead(path, kVersionFileHeadMax, false, ReplaceableMode);
}

} // namespace quillane
