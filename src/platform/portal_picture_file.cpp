#include "portal_picture_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QUrl>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {
namespace {

bool NotBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

QByteArray ReadAll(int fd, qint64 size)
{
    QByteArray bytes;
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        done += n;
    }
    return bytes;
}

QImage Decode(const QByteArray& bytes, PortalFileProblem& problem)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    // What the desktops' screenshot tools write; no other decoder sees the bytes.
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "ppm") {
        problem = PortalFileProblem::NotAPicture;
        return {};
    }
    // The header's size first: a small file may claim a picture larger than the machine's memory.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        problem = PortalFileProblem::NotAPicture;
        return {};
    }
    if (size.width() > kLargestPortalPictureSide || size.height() > kLargestPortalPictureSide ||
        qint64(size.width()) * size.height() > kLargestPortalPicturePixels) {
        problem = PortalFileProblem::TooLarge;
        return {};
    }
    QImageReader::setAllocationLimit(int(kLargestPortalPicturePixels * 4 / (1024 * 1024)) + 1);
    QImage picture = reader.read();
    if (picture.isNull() || picture.size() != size) {
        problem = PortalFileProblem::NotAPicture;
        return {};
    }
    return picture;
}

} // namespace

PortalFile TakePortalPictureFile(const QString& uri, const timespec& requestStart)
{
    PortalFile result;
    const QUrl url(uri, QUrl::StrictMode);
    const QString host = url.host();
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !(host.isEmpty() || host == QLatin1String("localhost")) ||
        url.hasQuery() || url.hasFragment()) {
        result.problem = PortalFileProblem::NotAFile;
        return result;
    }
    // Not toLocalFile(): it keeps a host name ("file://localhost/...") as a network path.
    const QByteArray path = QFile::encodeName(url.path(QUrl::FullyDecoded));
    if (path.isEmpty() || path.front() != '/' || path.contains('\0')) {
        result.problem = PortalFileProblem::NotAFile;
        return result;
    }
    // O_NOFOLLOW: a link is refused, not followed; O_NONBLOCK: a FIFO cannot stall the program.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.problem = PortalFileProblem::NotAFile;
        return result;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        result.problem = PortalFileProblem::NotAFile;
        return result;
    }
    if (opened.st_size > kLargestPortalPictureFile)
        result.problem = PortalFileProblem::TooLarge;
    else if (opened.st_size == 0)
        result.problem = PortalFileProblem::NotAPicture;
    else {
        const QByteArray bytes = ReadAll(fd, opened.st_size);
        if (bytes.isEmpty())
            result.problem = PortalFileProblem::NotAPicture;
        else
            result.picture = Decode(bytes, result.problem);
    }
    ::close(fd);

    // Measuring leaves no screenshot behind (some desktops save it where others may read it),
    // but only the file made for this request goes: never an older one, another user's or a
    // name that now stands for something else.
    struct stat now {};
    const bool madeForUs = opened.st_uid == ::geteuid() && opened.st_nlink == 1 &&
                           NotBefore(opened.st_mtim, requestStart);
    if (madeForUs && ::lstat(path.constData(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == opened.st_dev &&
        now.st_ino == opened.st_ino)
        ::unlink(path.constData());
    return result;
}

} // namespace quillane
