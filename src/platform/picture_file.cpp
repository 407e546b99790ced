#include "picture_file.h"

#include "core/file_head.h"
#include "core/pictures_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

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
    std::random_device seed;
    std::minstd_rand random(seed());
    std::string temporary;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
        temporary = std::string(".quillane-") + suffix + ".part";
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
