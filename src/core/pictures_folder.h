#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quillane {

// The longest folder name taken from the environment or the user's folders file: a longer one
// is no folder the system could open.
inline constexpr std::size_t kLongestFolderName = 4095;

// Whether `path` can name a folder: absolute, not too long, without NUL bytes.
bool IsUsableFolderName(std::string_view path);

// The pictures folder named in a user-dirs.dirs file, as xdg-user-dirs writes it:
// XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path in double quotes, with $HOME alone or
// before a slash as the only expansion and a backslash quoting the next character. The last
// such line wins; nothing when none names a usable folder.
std::optional<std::string> PicturesFolderInUserDirs(std::string_view text, std::string_view home);

// Where that file is: under $XDG_CONFIG_HOME when it is absolute, else under ~/.config.
std::optional<std::string> UserDirsFile(const std::optional<std::string>& configHome, std::string_view home);

// What names the folder a picture is saved to.
struct PicturesFolderSources {
    std::optional<std::string> environment; // XDG_PICTURES_DIR, when set
    std::optional<std::string> userDirs;    // the text of the user's folders file, when read
    std::string home;
};

// The pictures folder from the environment, else from the user's folders file, when it is an
// existing folder (`isFolder`, links followed); else the home folder, when its name is usable
// (whether it is a folder shows when saving). Empty when there is none.
std::string ChoosePicturesFolder(const PicturesFolderSources& sources,
                                 const std::function<bool(const std::string&)>& isFolder);

// "Quillane 2026-12-17 17-45-03.png" for a local time; the `attempt`th name from 2 on adds
// " (2)", " (3)"… to tell it from files already there. No colons: other systems refuse them.
std::string PictureFileName(const std::tm& local, int attempt);

} // namespace quillane
