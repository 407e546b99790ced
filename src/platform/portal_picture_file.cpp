/*
 * Turns a file named by the desktop's screenshot portal into a picture of the screen, and removes
 * that file when it was made for this request. TakePortalPictureFile checks the address and opens
 * only a regular file. It then hands a FileSource over that descriptor to ReadPortalPicture.
 * ReadPortalPicture checks the PNG header's size and shape before any pixels are read, collects
 * only the chunks the decoder needs, decodes them in memory and fits the result to the screen.
 * Each refusal returns at once with its PortalFileProblem, so later steps never see a picture that
 * an earlier check refused.
 */
#include "portal_picture_file.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillane {
namespace {

// True when a is at or after b: seconds are compared first, and nanoseconds only when the seconds
// are equal, so 5 s 100 ns is not before 5 s 100 ns.
bool NotBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec >= b.tv_nsec);
}

// A regular file read forward through a buffer: chunks passed over cost no memory, and a run of
// small ones no system call each.
class FileSource final : public ByteSource {
public:
    // `size` is the file's length at open; left_ counts what read and skip may still take, so a
    // file grown since then is never read past that length.
    FileSource(int fd, std::uint64_t size) : fd_(fd), left_(size) {}
    std::uint64_t remaining() const override { return left_; }

    bool read(std::uint8_t* to, std::size_t count) override
    {
        // A request past the known length fails before any byte moves.
        if (count > left_) return false;
        left_ -= count;
        while (count > 0) {
            if (begin_ == end_) {
                // Large reads go straight to their place.
                if (count >= buffer_.size()) return ReadFully(to, count);
                // Only reached with an empty buffer; a short read may fill just part of it, and
                // the loop takes what is there before filling again.
                if (!fill()) return false;
            }
            // With 10 bytes buffered and 30 asked, 10 are copied here and the loop fills again for
            // the other 20.
            const std::size_t n = std::min(count, end_ - begin_);
            std::memcpy(to, buffer_.data() + begin_, n);
            begin_ += n;
            to += n;
            count -= n;
        }
        return true;
    }

    bool skip(std::uint64_t count) override
    {
        if (count > left_) return false;
        left_ -= count;
        const std::size_t buffered = end_ - begin_;
        // Skipping within the buffer only moves begin_. With 100 buffered and 1000 to skip, the
        // buffer is dropped and the descriptor seeks 900 forward, since its position already lies
        // past the buffered bytes.
        if (count <= buffered) {
            begin_ += std::size_t(count);
            return true;
        }
        begin_ = end_ = 0;
        return ::lseek(fd_, off_t(count - buffered), SEEK_CUR) >= 0;
    }

private:
    // Loops because read may return fewer bytes than asked; EINTR retries, and end of file or an
    // error before `count` bytes gives false.
    bool ReadFully(std::uint8_t* to, std::size_t count)
    {
        while (count > 0) {
            const ssize_t n = ::read(fd_, to, count);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            to += n;
            count -= std::size_t(n);
        }
        return true;
    }

    // Refills the buffer from its start; only called once begin_ has reached end_, so no buffered
    // byte is lost.
    bool fill()
    {
        for (;;) {
            const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            begin_ = 0;
            end_ = std::size_t(n);
            return true;
        }
    }

    int fd_;
    std::uint64_t left_;
    // 64 KiB; reads of this size or more that find the buffer empty bypass it.
    std::array<std::uint8_t, 64 * 1024> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

// Every PNG problem other than TooLarge is reported as NotAPicture.
PortalFileProblem FromPng(PngProblem problem)
{
    return problem == PngProblem::TooLarge ? PortalFileProblem::TooLarge : PortalFileProblem::NotAPicture;
}

} // namespace

PortalFile ReadPortalPicture(ByteSource& source, QSize screen)
{
    PortalFile result;
    result.screen = screen;
    PngHeader header;
    if (const PngProblem problem = ReadPngHeader(source, header); problem != PngProblem::None) {
        result.problem = FromPng(problem);
        return result;
    }
    // The header's size first: a small file may claim a picture larger than the machine's memory.
    result.size = QSize(int(std::min<std::uint32_t>(header.width, INT_MAX)), int(std::min<std::uint32_t>(header.height, INT_MAX)));
    // The product is taken in 64 bits, since two sides near 2^32 overflow an int. An 8192 × 8192
    // picture at 8 bits is 67108864 pixels × 4, exactly kLargestPortalPictureBytes, and passes; at
    // 16 bits it needs × 8 and is TooLarge.
    const qint64 pixels = qint64(header.width) * header.height;
    if (header.width > std::uint32_t(kLargestPortalPictureSide) || header.height > std::uint32_t(kLargestPortalPictureSide) ||
        pixels > kLargestPortalPicturePixels || pixels * (header.bitDepth == 16 ? 8 : 4) > kLargestPortalPictureBytes) {
        result.problem = PortalFileProblem::TooLarge;
        return result;
    }
    // Without a valid screen the shape is not checked, and the picture comes back at its own size.
    if (screen.isValid() && !HasScreenShape(header.width, header.height, screen.width(), screen.height())) {
        result.problem = PortalFileProblem::NotTheScreen;
        return result;
    }
    // A file longer than its largest possible pixel data plus the metadata allowance is refused
    // before its chunks are walked, so the time spent follows the header.
    if (source.remaining() > LargestPngImageData(header) + kPortalPictureMetadataAllowance) {
        result.problem = PortalFileProblem::TooLarge;
        return result;
    }
    // Receives only the chunks CollectPngChunks keeps, as a PNG stream the decoder reads from
    // memory.
    std::vector<std::uint8_t> png;
    if (const PngProblem problem = CollectPngChunks(source, header, png); problem != PngProblem::None) {
        result.problem = FromPng(problem);
        return result;
    }
    QImage picture;
    {
        QBuffer buffer;
        // fromRawData does not copy, so `png` must outlive the reader; the inner block ends the
        // reader first.
        buffer.setData(QByteArray::fromRawData(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        reader.setAutoTransform(false);
        // The limit is static, so it holds for every QImageReader in the process; it is given in
        // megabytes, here 268435456 / 1048576 + 1 = 257.
        QImageReader::setAllocationLimit(int(kLargestPortalPictureBytes / (1024 * 1024)) + 1);
        picture = reader.read();
    }
    // Releases the encoded bytes' memory before the picture is fitted.
    std::vector<std::uint8_t>().swap(png);
    // A decoder that gives a size other than the header's is refused too.
    if (picture.isNull() || picture.size() != result.size) {
        result.problem = PortalFileProblem::NotAPicture;
        return result;
    }
    result.picture = screen.isValid() ? FitPortalPictureToScreen(picture, screen) : std::move(picture);
    return result;
}

QImage FitPortalPictureToScreen(const QImage& picture, QSize screen)
{
    // A refused shape gives a null picture, which callers read as the failure.
    if (!HasScreenShape(picture.width(), picture.height(), screen.width(), screen.height())) return {};
    if (picture.size() == screen) return picture;
    // FastTransformation takes the nearest pixel, so no colour is blended that the screen did not
    // show.
    return picture.scaled(screen, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

PortalFile TakePortalPictureFile(const QString& uri, const timespec& requestStart, QSize screen)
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
    // A relative path or one holding a NUL would name a different file than the address, so both
    // are refused.
    if (path.isEmpty() || path.front() != '/' || path.contains('\0')) {
        result.problem = PortalFileProblem::NotAFile;
        return result;
    }
    // O_NOFOLLOW: a link is refused, not followed; O_NONBLOCK: a FIFO cannot stall the program.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Any failure to open, a link included, is reported as NotAFile.
    if (fd < 0) {
        result.problem = PortalFileProblem::NotAFile;
        return result;
    }
    struct stat opened {};
    // The type comes from the opened descriptor, so renaming something else to this path after
    // open cannot change what is checked.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        result.problem = PortalFileProblem::NotAFile;
        return result;
    }
    // The size checked is the one at open; an empty file has no header and so is no picture.
    if (opened.st_size > kLargestPortalPictureFile)
        result.problem = PortalFileProblem::TooLarge;
    else if (opened.st_size == 0)
        result.problem = PortalFileProblem::NotAPicture;
    else {
        // The file's length bounds the source, and ReadPortalPicture's remaining() check sees it.
        FileSource source(fd, std::uint64_t(opened.st_size));
        result = ReadPortalPicture(source, screen);
    }
    ::close(fd);

    // Measuring leaves no screenshot behind (some desktops save it where others may read it),
    // but only the file made for this request goes: never an older one, another user's or a
    // name that now stands for something else.
    struct stat now {};
    // An nlink of 1 means no other name holds the file. The time check keeps files written before
    // the request.
    const bool madeForUs = opened.st_uid == ::geteuid() && opened.st_nlink == 1 &&
                           NotBefore(opened.st_mtim, requestStart);
    // The name is looked up again without following links and must still be the same device and
    // inode as the file read; otherwise nothing is removed.
    if (madeForUs && ::lstat(path.constData(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == opened.st_dev &&
        now.st_ino == opened.st_ino)
        ::unlink(path.constData());
    // The result is the same whether or not the file was removed.
    return result;
}

} // namespace quillane
