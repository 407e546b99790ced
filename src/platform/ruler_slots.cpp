#include "ruler_slots.h"

#include <QDir>

#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {

namespace {

// A promise outlasts the slowest start of a copy (a loaded machine, a sanitizer build) and then
// lapses, so a copy that never started frees its slot by itself.
constexpr time_t kPromiseSeconds = 20;

// Opens a slot file of the user's own; never follows a link or opens anything but a regular file.
// A file with a second name is refused too: marking a slot truncates it, and a hard link planted
// in the folder would have that done to the file it names.
int OpenSlot(const QString& path, bool create = true)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0), 0600);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Promised(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    const time_t now = std::time(nullptr);
    return st.st_size > 0 && st.st_mtime <= now && now - st.st_mtime < kPromiseSeconds;
}

// A promise is a file of one byte, dated when it was made; a new or taken slot is empty.
void Mark(int fd, bool promise)
{
    if (::ftruncate(fd, promise ? 1 : 0) != 0) return;
    if (promise) ::futimens(fd, nullptr);
}

} // namespace

namespace {

// Only a folder of the user's own that nobody else may write: another user's files would let
// them decide whether our Ctrl+N works. Made when missing.
bool OwnFolder(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    ::mkdir(name.constData(), 0700);
    struct stat st {};
    return ::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

QString RulerSlots::DefaultFolder()
{
    // Outside a desktop session there is no runtime folder: one of the user's own in the
    // temporary folder, as Qt would choose, without Qt's warning on every start.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) {
        runtime = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::geteuid());
        if (!OwnFolder(runtime)) return {};
    }
    const QString folder = runtime + QStringLiteral("/quillane");
    if (!OwnFolder(folder)) return {};
    return folder + QLatin1Char('/');
}

QString RulerSlots::slotPath(int index) const
{
    return folder_ + QStringLiteral("ruler-%1.lock").arg(index, 2, 10, QLatin1Char('0'));
}

RulerSlots::Held::~Held()
{
    if (fd_ >= 0) ::close(fd_);
}

std::optional<RulerSlots::Held> RulerSlots::take()
{
    if (folder_.isEmpty()) return std::nullopt;
    // A slot promised to a starting copy first: that copy is most likely this one.
    for (const bool promisedOnly : {true, false}) {
        for (int i = 0; i < kRulerSlots; ++i) {
            // Only a file that exists can hold a promise.
            const int fd = OpenSlot(slotPath(i), !promisedOnly);
            if (fd < 0) continue;
            if ((!promisedOnly || Promised(fd)) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                Mark(fd, false);
                return Held(fd);
            }
            ::close(fd);
        }
    }
    return std::nullopt;
}

bool RulerSlots::promiseForNewRuler()
{
    if (folder_.isEmpty()) return true;
    for (int i = 0; i < kRulerSlots; ++i) {
        const int fd = OpenSlot(slotPath(i));
        if (fd < 0) continue;
        // The lock keeps two starters from promising the same slot.
        bool promised = false;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (!Promised(fd)) {
                Mark(fd, true);
                promised = true;
            }
            ::flock(fd, LOCK_UN);
        }
        ::close(fd);
        if (promised) return true;
    }
    return false;
}

} // namespace quillane
