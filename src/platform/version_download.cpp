#include "version_download.h"

#include "core/version_number.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

#include <sys/stat.h>

namespace quillane {

namespace {

// Long enough for a slow network; a download still running at the program's end is ended.
const QString kMaxSeconds = QStringLiteral("15");
const QString kMaxRedirects = QStringLiteral("3");

// The file a completed download last wrote, as the system knows it: a file put or changed in its
// place since has another identity or time.
struct WrittenFile {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec modified {};
};

std::optional<WrittenFile>& LastWritten()
{
    static std::optional<WrittenFile> written;
    return written;
}

bool Earlier(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The start of the latest-started run of this program that has answered.
struct timespec& NewestAnswer()
{
    static struct timespec newest {};
    return newest;
}

std::optional<WrittenFile> Identify(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return WrittenFile{path, info.st_dev, info.st_ino, info.st_mtim};
}

} // namespace

bool VersionDownload::WroteFile(const QString& path)
{
    const std::optional<WrittenFile>& written = LastWritten();
    const std::optional<WrittenFile> now = Identify(path);
    return written && now && written->path == path && written->device == now->device && written->inode == now->inode
           && written->modified.tv_sec == now->modified.tv_sec && written->modified.tv_nsec == now->modified.tv_nsec;
}

QString FindDownloadTool(const FileLocations& files)
{
    const QFileInfo beside(files.programFolder() + QStringLiteral("curl"));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("curl"));
}

QStringList DownloadArguments(const QString& address)
{
    // --disable must come first: it keeps a user's .curlrc from changing any of the rest.
    return {QStringLiteral("--disable"),
            QStringLiteral("--fail"),
            QStringLiteral("--silent"),
            QStringLiteral("--max-time"), kMaxSeconds,
            QStringLiteral("--location"),
            QStringLiteral("--max-redirs"), kMaxRedirects,
            QStringLiteral("--proto"), QStringLiteral("=http,https"),
            QStringLiteral("--proto-redir"), QStringLiteral("=http,https"),
            QStringLiteral("--output"), QStringLiteral("-"),
            QStringLiteral("--url"), address};
}

VersionDownload::VersionDownload(QObject* parent) : QObject(parent)
{
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    connect(&process_, &QProcess::readyReadStandardOutput, this, &VersionDownload::readOutput);
    connect(&process_, &QProcess::finished, this, &VersionDownload::finished);
}

VersionDownload::~VersionDownload()
{
    // The program is closing: a download nobody will read is ended, and leaves nothing.
    if (running()) {
        dropped_ = true;
        process_.kill();
        process_.waitForFinished(1000);
    }
}

bool VersionDownload::start(const QString& tool, const QStringList& arguments, const QString& workingDirectory,
                            const QString& target)
{
    if (tool.isEmpty()) return false;
    target_ = target;
    ::clock_gettime(CLOCK_REALTIME, &started_);
    process_.setWorkingDirectory(workingDirectory);
    process_.start(tool, arguments, QIODevice::ReadOnly);
    // Only the start itself is waited for (a fork and an exec), never the download.
    return process_.waitForStarted(1000);
}

void VersionDownload::end()
{
    // An answer already in stays for the next check, as a late one would.
    if (document_) leaveDocument();
    dropped_ = true;
    if (running()) process_.kill();
    release();
}

void VersionDownload::collect()
{
    if (running()) process_.waitForFinished(0);
}

void VersionDownload::release()
{
    released_ = true;
    if (!running()) deleteLater();
}

void VersionDownload::readOutput()
{
    // Only the head is ever read; the rest of a document of any size is thrown away as it comes.
    const QByteArray data = process_.readAllStandardOutput();
    const qsizetype room = static_cast<qsizetype>(kVersionFileHeadMax) - head_.size();
    if (room > 0) head_.append(data.left(room));
}

void VersionDownload::finished(int exitCode, QProcess::ExitStatus status)
{
    readOutput();
    if (!dropped_ && status == QProcess::NormalExit && exitCode == 0) {
        document_ = head_;
        const bool newest = !Earlier(started_, NewestAnswer());
        // Only the newest answer is left behind; an older one arriving late is worth nothing.
        if (released_ && newest) leaveDocument();
        if (newest) NewestAnswer() = started_;
    }
    if (released_) deleteLater();
}

void VersionDownload::leaveDocument()
{
    if (left_ || !document_ || Earlier(started_, NewestAnswer())) return;
    left_ = true;
    const QByteArray name = QFile::encodeName(target_);
    struct stat existing {};
    if (::lstat(name.constData(), &existing) == 0) {
        // A link or anything but a plain file in the target's place is not written through.
        if (!IsReplaceableVersionFile(name.toStdString())) return;
        // Another copy of the program sharing the folder left a newer answer.
        if (Earlier(started_, existing.st_mtim)) return;
    }
    QSaveFile file(target_);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(*document_);
    // Dated with the run's start, so that answers compare by when they were asked for.
    const struct timespec times[2] = {{0, UTIME_NOW}, started_};
    if (!file.flush() || ::futimens(file.handle(), times) != 0) {
        file.cancelWriting();
        return;
    }
    if (file.commit()) LastWritten() = Identify(target_);
}

} // namespace quillane
