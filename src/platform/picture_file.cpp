#include "picture_file.h"

#include "core/file_head.h"
#include "core/pictures_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {
namespace {

// xdg-user-dirs writes a few hundred bytes; anything far larger is not that file.
constexpr std::size_t kLargestUserDirsFile = 64 * 1024;
// Names tried before giving up: a folder holding that many pictures of one second is not ours.
constexpr int kMostAttempts = 1000;
// A save takes seconds at most: a temporary left this long without a write is a killed save's.
constexpr std::time_t kStaleTemporarySeconds = 60;

std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string HomeFolder()
{
    if (std::optional<std::string> home = Variable("HOME"); home && IsUsableFolderName(*home)) return *home;
    // Without HOME, the account's own folder.
    std::string home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        home = found->pw_dir;
    return home;
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return errno;
        if (wrote == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return 0;
}

// Gives the temporary file `from` the name `to` unless that name is taken (EEXIST then).
int NameWithoutReplacing(int folder, const char* from, const char* to)
{
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) return error;
    // A file system without that rename: a second link cannot replace either.
    if (::linkat(folder, from, folder, to, 0) != 0) return errno;
    ::unlinkat(folder, from, 0);
    return 0;
}

// Our temporaries are ".quillane-PID-XXXXXXXX.part"; earlier versions wrote ".quillane-XXXXXXXX.part".
// The writer's process id where the name holds one, 0 where it holds none, nullopt for a name
// not of ours.
std::optional<pid_t> TemporaryWriter(std::string_view name)
{
    constexpr std::string_view prefix = ".quillane-";
    constexpr std::string_view suffix = ".part";
    constexpr std::size_t kRandomLength = 8;
    if (name.size() < prefix.size() + kRandomLength + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return std::nullopt;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::string_view random = middle.substr(middle.size() - kRandomLength);
    const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    if (!std::all_of(random.begin(), random.end(), hex)) return std::nullopt;
    if (middle.size() == kRandomLength) return pid_t{0};
    const std::string_view pid = middle.substr(0, middle.size() - kRandomLength);
    // Digits, a dash, no leading zero, and small enough for a process id.
    if (pid.size() < 2 || pid.size() > 11 || pid.back() != '-' || pid.front() == '0') return std::nullopt;
    long long value = 0;
    for (const char c : pid.substr(0, pid.size() - 1)) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(value);
}

// Temporaries that killed saves of ours left in the folder. Only our own naming, only the user's
// own regular files (a link is never followed, only its name could go and it is not ours), and
// only those no running save may still be writing: untouched for a minute, or whose writer is gone.
void RemoveStaleTemporaries(int folder)
{
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return;
    }
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(entries)) {
        const std::optional<pid_t> writer = TemporaryWriter(entry->d_name);
        if (!writer) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::geteuid())
            continue;
        const bool old = now - info.st_mtime >= kStaleTemporarySeconds;
        const bool writerGone = *writer > 0 && *writer != ::getpid() && ::kill(*writer, 0) != 0 && errno == ESRCH;
        if (old || writerGone) ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(entries);
}

} // namespace

std::string PicturesFolder()
{
    PicturesFolderSources sources;
    sources.home = HomeFolder();
    sources.environment = Variable("XDG_PICTURES_DIR");
    if (!sources.environment || !IsUsableFolderName(*sources.environment)) {
        if (const std::optional<std::string> file = UserDirsFile(Variable("XDG_CONFIG_HOME"), sources.home)) {
            // One byte more than the bound tells a file that is too large from one that fits.
            std::optional<std::string> text = ReadFileHead(*file, kLargestUserDirsFile + 1);
            if (text && text->size() <= kLargestUserDirsFile) sources.userDirs = std::move(text);
        }
    }
    return ChoosePicturesFolder(sources, IsFolder);
}

SavedFile SaveNewPicture(const std::string& folder, const std::tm& local, std::string_view bytes)
{
    SavedFile saved;
    saved.path = (folder.empty() || folder.back() == '/' ? folder : folder + '/') + PictureFileName(local, 1);
    if (!IsUsableFolderName(folder)) {
        saved.error = ENOENT;
        return saved;
    }
    // Every name below is ours and taken relative to this folder, whatever happens to its path.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        saved.error = errno;
        return saved;
    }
    RemoveStaleTemporaries(dir);
    std::random_device seed;
    std::minstd_rand random(seed());
    std::string temporary;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        // The writer's process id in the name tells a later save whether this one still runs.
        char middle[48];
        std::snprintf(middle, sizeof middle, "%ld-%08x", static_cast<long>(::getpid()), static_cast<unsigned>(random()));
        temporary = std::string(".quillane-") + middle + ".part";
        fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        saved.error = errno;
        ::close(dir);
        return saved;
    }
    // Past a file size limit the write fails with EFBIG instead of ending the program and its pins.
    struct sigaction ignore {};
    struct sigaction was {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &was);
    int error = WriteAll(fd, bytes);
    ::sigaction(SIGXFSZ, &was, nullptr);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error) {
        error = EEXIST;
        for (int attempt = 1; error == EEXIST && attempt <= kMostAttempts; ++attempt) {
            const std::string name = PictureFileName(local, attempt);
            error = NameWithoutReplacing(dir, temporary.c_str(), name.c_str());
            if (!error) saved.path = (folder.back() == '/' ? folder : folder + '/') + name;
        }
    }
    if (error) ::unlinkat(dir, temporary.c_str(), 0);
    else ::fsync(dir); // the new name itself survives a crash
    ::close(dir);
    saved.error = error;
    return saved;
}

} // namespace quillane
