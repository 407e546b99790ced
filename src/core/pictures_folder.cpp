/*
 * Finds the folder pictures are saved to and names the files. ChoosePicturesFolder prefers
 * XDG_PICTURES_DIR from the environment, else the path that PicturesFolderInUserDirs reads line by
 * line through ValueOf from user-dirs.dirs text. It keeps that path only if the caller's isFolder
 * confirms it, else falls back to home. UserDirsFile tells the caller which file to read. Each
 * accepted path passes IsUsableFolderName.
 */
#include "pictures_folder.h"

#include <cstdio>

namespace quillane {
namespace {

constexpr std::string_view kKey = "XDG_PICTURES_DIR";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The value of one line when it sets the pictures folder.
std::optional<std::string> ValueOf(std::string_view line, std::string_view home)
{
    // Blanks (spaces or tabs) are allowed before the key and on both sides of '='.
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (line.substr(at, kKey.size()) != kKey) return std::nullopt;
    at += kKey.size();
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size() || line[at] != '=') return std::nullopt;
    ++at;
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at >= line.size() || line[at] != '"') return std::nullopt;
    ++at;
    std::string value;
    // "$HOME" is expanded only when it ends the line or is followed by '/' or '"'. "$HOMEX" is not
    // expanded and is then refused because it doesn't start with '/'.
    constexpr std::string_view kHome = "$HOME";
    if (line.substr(at, kHome.size()) == kHome
        && (at + kHome.size() == line.size() || line[at + kHome.size()] == '/' || line[at + kHome.size()] == '"')) {
        if (!IsUsableFolderName(home)) return std::nullopt;
        // Example: home "/home/u" and the value "$HOME/Pictures" give "/home/u/Pictures".
        value = home;
        at += kHome.size();
    } else if (at >= line.size() || line[at] != '/') {
        return std::nullopt;
    }
    bool closed = false;
    for (; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            closed = true;
            break;
        }
        // A backslash adds the next character literally. A backslash at the end of the line
        // refuses the whole line.
        if (c == '\\') {
            if (++at >= line.size()) return std::nullopt;
            c = line[at];
        }
        value += c;
        // Checked after each character, so a huge line stops growing the value early.
        if (value.size() > kLongestFolderName) return std::nullopt;
    }
    // A missing closing quote refuses the line; anything after the closing quote is ignored.
    if (!closed) return std::nullopt;
    return value;
}

} // namespace

// Must be absolute, non-empty, at most 4095 bytes and free of NUL bytes. An escaped NUL can reach
// here from the file.
bool IsUsableFolderName(std::string_view path)
{
    return !path.empty() && path.front() == '/' && path.size() <= kLongestFolderName
        && path.find('\0') == std::string_view::npos;
}

std::optional<std::string> PicturesFolderInUserDirs(std::string_view text, std::string_view home)
{
    std::optional<std::string> found;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::optional<std::string> value = ValueOf(line, home);
        // A later usable line replaces an earlier one, while an unusable line leaves the earlier
        // result in place.
        if (value && IsUsableFolderName(*value)) found = std::move(value);
    }
    return found;
}

std::optional<std::string> UserDirsFile(const std::optional<std::string>& configHome, std::string_view home)
{
    std::string folder;
    // An empty or relative config home counts as unset. For example, home "/home/u" gives
    // "/home/u/.config/user-dirs.dirs".
    if (configHome && IsUsableFolderName(*configHome)) folder = *configHome;
    else if (IsUsableFolderName(home)) folder = std::string(home) + "/.config";
    else return std::nullopt;
    return folder + "/user-dirs.dirs";
}

std::string ChoosePicturesFolder(const PicturesFolderSources& sources,
                                 const std::function<bool(const std::string&)>& isFolder)
{
    // A variable set to nothing usable is as good as unset: the file still speaks.
    std::optional<std::string> named;
    // A usable environment value is used without reading the file. If that folder doesn't exist,
    // the choice goes straight to home, not to the file.
    if (sources.environment && IsUsableFolderName(*sources.environment)) named = sources.environment;
    else if (sources.userDirs) named = PicturesFolderInUserDirs(*sources.userDirs, sources.home);
    // named may still be empty here when the file names nothing usable.
    if (named && isFolder(*named)) return *named;
    // The home folder even when it is none: the save then says why it failed, and where.
    if (IsUsableFolderName(sources.home)) return sources.home;
    return {};
}

std::string PictureFileName(const std::tm& local, int attempt)
{
    char stamp[96];
    // tm_year counts from 1900 and tm_mon from 0. The 96-byte buffer holds six ints of any size.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string name = "Quillane ";
    name += stamp;
    // Attempt 1 or less has no suffix; attempt 3 ends the name in " (3).png".
    if (attempt >= 2) name += " (" + std::to_string(attempt) + ")";
    return name + ".png";
}

} // namespace quillane
