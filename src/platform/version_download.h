#pragma once

#include "platform/platform_services.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

#include <time.h>

namespace quillane {

// The download tool: curl beside the program, else on PATH; empty when there is none.
QString FindDownloadTool(const FileLocations& files);

// What curl is told for one address: no user configuration, fail on HTTP errors (so an error
// page never counts as the document), give up after a while (a slow network still gets its
// document through after the check's tick, for the next check to read), follow at most a few
// redirects and only to http or https, and write the document to its standard output, which the
// program reads.
QStringList DownloadArguments(const QString& address);

// One run of the download tool as a hidden child (argument list, no shell, no terminal). Only
// the document's first bytes are kept, and only when the tool ends by itself with success, so a
// partial or failed download gives nothing. While its check waits, the document is that check's
// alone (document()); no file is shared with other checks or other copies of the program. A run
// that completes after its check stopped waiting leaves the document as the target file for the
// next check, unless a run started later has already answered: then it is dropped, so an old
// answer never takes a newer one's place. The file is dated with its run's start, which tells
// another copy of the program sharing the folder which answer is newer. The run deletes itself
// once the tool has ended and it is released.
class VersionDownload final : public QObject {
    Q_OBJECT

public:
    explicit VersionDownload(QObject* parent = nullptr);
    ~VersionDownload() override;

    // Starts the tool in the working directory; false when it could not be started.
    bool start(const QString& tool, const QStringList& arguments, const QString& workingDirectory,
               const QString& target);
    // Ends a running tool at once; what it fetched is dropped.
    void end();
    // Takes in a tool that has just ended, without waiting for one that has not.
    void collect();
    // Nobody waits for this run any more: it finishes by itself, leaves its document as the
    // target file, then deletes itself.
    void release();
    // The document once the tool has ended with success; nothing before, or after a failure.
    const std::optional<QByteArray>& document() const { return document_; }

    // Whether the file at `path` is, unchanged, one that a run of this program completed and
    // wrote: anything else of that name (a file left by someone else, or replaced since) is not
    // a document the update check fetched.
    static bool WroteFile(const QString& path);

    qint64 processId() const { return process_.processId(); }
    bool running() const { return process_.state() != QProcess::NotRunning; }

private:
    void readOutput();
    void finished(int exitCode, QProcess::ExitStatus status);
    // Writes the document as the target file unless a newer answer is known.
    void leaveDocument();

    QProcess process_;
    QByteArray head_;
    QString target_;
    std::optional<QByteArray> document_;
    struct timespec started_ {};
    bool dropped_ = false;
    bool released_ = false;
    bool left_ = false;
};

} // namespace quillane
