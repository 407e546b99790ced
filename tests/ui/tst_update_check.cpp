// The update check on the options dialog: the real curl against a small HTTP server of the test's
// own on 127.0.0.1, stand-in download tools for what a server cannot show (a tool that is slow,
// fails or is missing), and the fake network presence. Each check is read back from Memo1.

#include "ruler_fixture.h"
#include "options/options_dialog.h"
#include "ruler/ruler_window.h"

#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QHash>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/types.h>

using namespace quillane;
using quillane::testing::RulerFixture;

namespace {

// What the server answers on one path.
struct Reply {
    // Status, body, a Location header when not empty, and a delay in milliseconds before the reply
    // is written.
    int status = 200;
    QByteArray body;
    QByteArray location;
    int delayMs = 0;
};

// Answers each request once and closes the connection; a reply may come late. Lives only as long
// as one test function, and only on the loopback address.
class LoopbackServer : public QObject {
public:
    // Keyed by request path such as "/ver.txt"; a path with no entry gets a 404 with the body "not
    // here".
    QHash<QByteArray, Reply> replies;

    // Port 0 lets the system choose a free port, which url() reads back; the connection handler is
    // wired before listening so no early connection is missed.
    bool listen()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several connections, so every pending one is
            // taken.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
                // A socket deletes itself once the connection closes, from either end.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        return server_.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // Counts requests whose headers arrived in full, including ones answered with 404 or answered
    // late.
    int requests = 0;

private:
    // Collects bytes per socket until the blank line that ends the headers, so a request arriving
    // in pieces is answered once. The path is the second word of the request line: "GET /ver.txt
    // HTTP/1.1" gives "/ver.txt".
    void answer(QTcpSocket* socket)
    {
        QByteArray& request = pending_[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n")) return;
        ++requests;
        const QByteArray path = request.split(' ').value(1);
        pending_.remove(socket);
        const Reply reply = replies.value(path, Reply{404, "not here", {}, 0});
        // Only the status code matters to the client, so every reason phrase is "X";
        // Content-Length and Connection: close mark where the body ends.
        QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Length: "
                              + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
        if (!reply.location.isEmpty()) response += "Location: " + reply.location + "\r\n";
        response += "\r\n" + reply.body;
        // The socket may be gone when a delayed reply is due, since it deletes itself on
        // disconnect; the guard skips the write then. The timer's context is the server, so
        // destroying the server drops any reply still pending.
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(reply.delayMs, this, [alive, response] {
            if (!alive) return;
            alive->write(response);
            alive->disconnectFromHost();
        });
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// The lines the dialog writes to Memo1, compared exactly; kConnecting takes the server URL.
const QString kConnecting = QStringLiteral("Connecting to %1...");
const QString kAttempting = QStringLiteral("Attempting to download version information file...");
const QString kNoNetwork = QStringLiteral("Error connecting to the internet");
const QString kCheckConnection = QStringLiteral("Please check your internet connection before you update this software");
const QString kUnable = QStringLiteral("Unable to download version information file");
const QString kSucceeded = QStringLiteral("Version information file download succeeded");
const QString kReadError = QStringLiteral("There was an error reading the version file");
const QString kReading = QStringLiteral("Reading version information...");
const QString kNewer = QStringLiteral("A newer version is available");
const QString kGoing = QStringLiteral("Going to download location...");
const QString kLatest = QStringLiteral("You have the latest version");

// How one check ends: a version above the program's, one not above it, a downloaded file that
// cannot be read as a version, or no file at all.
enum class Outcome { Newer, Same, Unreadable, NotDownloaded };

} // namespace

class TestUpdateCheck : public RulerFixture {
    Q_OBJECT

private:
    // cleanup destroys the dialog before the server.
    std::unique_ptr<TPagesDlg> dlg_;
    std::unique_ptr<LoopbackServer> server_;

    // The fakes' program folder: the download tool is placed here and ver.txt is written here.
    QString folder() const { return fakes_->files.programFolder(); }
    QString versionFile() const { return folder() + QStringLiteral("ver.txt"); }
    QString downloadPage() const { return form_->HelpSiteUrl() + QStringLiteral("latest-version/"); }
    // Blank lines of the memo come out as empty strings, which the transcripts list.
    QStringList memo() const { return dlg_->Memo1->toPlainText().split(QLatin1Char('\n')); }

    // The pages the stand-in browser was handed, in order.
    QStringList browserPages() const
    {
        QStringList pages;
        // Every started process is recorded; only those of xdg-open count as pages handed to the
        // browser, each argument one page.
        for (const auto& [program, arguments] : fakes_->processes.started)
            if (program == QStringLiteral("xdg-open")) pages += arguments;
        return pages;
    }

    // A download tool beside the program: a shell script with this body.
    void placeTool(const QByteArray& body)
    {
        // Named curl and placed in the program folder, where
        // theToolBesideTheProgramIsRunThereWithItsArguments shows the dialog runs it; the
        // owner-execute bit is set, without which the script could not be run.
        QFile tool(folder() + QStringLiteral("curl"));
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n" + body + "\n");
        tool.close();
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Builds the Memo1 lines a check with this outcome ends with. For Unreadable the page named is
    // downloadPage() less its last character: a page ending "latest-version/" is written ending
    // "latest-version". For Newer and Same, latest is the version read, and the program's own is
    // given as 2.2.0.0.
    QStringList transcript(Outcome outcome, const QString& latest = QString()) const
    {
        const QStringList start{kConnecting.arg(dlg_->UpdateServerUrl), kAttempting, QString()};
        QString visit = downloadPage();
        visit.chop(1);
        switch (outcome) {
        case Outcome::NotDownloaded:
            return start + QStringList{kUnable, kCheckConnection};
        case Outcome::Unreadable:
            return start + QStringList{kSucceeded, kReadError,
                                       QStringLiteral("Please visit %1 to download the latest version").arg(visit)};
        case Outcome::Newer:
        case Outcome::Same:
            return start + QStringList{kSucceeded, kReading, QString(), QString(),
                                       QStringLiteral("Latest version: ") + latest,
                                       QStringLiteral("Your version: 2.2.0.0"), QString(), QString()}
                   + (outcome == Outcome::Newer ? QStringList{kNewer, kGoing} : QStringList{kLatest});
        }
        // Reached only for a value outside the four outcomes.
        return {};
    }

    // EnsureForm builds the dialog's controls, which do not exist before it, as
    // withoutTheStartUpCheckNothingIsBuiltOrStarted shows.
    void pressCheckNow()
    {
        dlg_->EnsureForm();
        QTest::mouseClick(dlg_->SpeedButton3, Qt::LeftButton);
    }

    // Waits for the tick of the check in progress and what it writes.
    void waitForTick()
    {
        // Checking that the timer runs first keeps the wait from passing on a check that never
        // started; 4000 ms leaves room beyond its 2000 ms interval.
        QVERIFY(dlg_->Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!dlg_->Timer1->isActive(), 4000);
    }

private slots:
    // The server must be listening before its URL, with the port it got, is handed to the dialog.
    void init()
    {
        RulerFixture::init();
        server_ = std::make_unique<LoopbackServer>();
        QVERIFY(server_->listen());
        dlg_ = std::make_unique<TPagesDlg>(*form_);
        dlg_->UpdateServerUrl = server_->url();
    }

    void cleanup()
    {
        dlg_.reset();
        server_.reset();
        RulerFixture::cleanup();
    }

    void thePageHasItsControlsAndTheHelpText()
    {
        dlg_->EnsureForm();
        QCOMPARE(dlg_->GroupBox6->title(), QStringLiteral("&Updates"));
        QCOMPARE(dlg_->SpeedButton3->text(), QStringLiteral("Check Now"));
        QCOMPARE(dlg_->CheckBox1->text(), QStringLiteral("Check for updates on startup"));
        QVERIFY(dlg_->Memo1->isReadOnly());
        QCOMPARE(memo(), (QStringList{QStringLiteral("Memo1Line1"), QString(), QStringLiteral("Memo1Line2"), QString(),
                                      QStringLiteral("Memo1Line3"), QString(), QStringLiteral("Memo1Line4")}));
        QCOMPARE(dlg_->Timer1->interval(), 2000);
        QVERIFY(!dlg_->Timer1->isActive());
        // With no trailing slash, appending "/ver.txt" gives a single slash, the path the server's
        // replies are keyed by.
        QCOMPARE(dlg_->UpdateServerUrl.endsWith(QLatin1Char('/')), false);
    }

    // The real curl against the server: what each published file or answer gives.
    void realDownload_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("latest");

        // Rows give only what differs from a plain immediate reply; location and delay default to
        // none.
        const auto row = [](const char* name, QByteArray body, int status, Outcome outcome, QString latest = {},
                            QByteArray location = {}, int delayMs = 0) {
            QTest::newRow(name) << body << status << location << delayMs << int(outcome) << latest;
        };
        row("newer", "9.0.0.0", 200, Outcome::Newer, QStringLiteral("9.0.0.0"));
        row("same", "2.2.0.0", 200, Outcome::Same, QStringLiteral("2.2.0.0"));
        row("same with a line break", "2.2.0.0\r\n", 200, Outcome::Same, QStringLiteral("2.2.0.0"));
        // Versions compare part by part as numbers: 10 beats 2 in the second part, though "2.10"
        // sorts below "2.2" as text.
        row("2.10 is newer than 2.2", "2.10.0.0\n", 200, Outcome::Newer, QStringLiteral("2.10.0.0"));
        row("2.2.0.1 is newer than 2.2.0.0", "2.2.0.1", 200, Outcome::Newer, QStringLiteral("2.2.0.1"));
        // An older version reads as Same: the check only tells whether the server's version is
        // above the program's.
        row("older", "2.1.9.9", 200, Outcome::Same, QStringLiteral("2.1.9.9"));
        row("an HTML page", "<!DOCTYPE html>\n<html><body>9.9</body></html>\n", 200, Outcome::Unreadable);
        row("an empty body", "", 200, Outcome::Unreadable);
        row("a first line of 15 characters", "1000.1000.100.1\n", 200, Outcome::Unreadable);
        row("404", "<html>Not Found</html>", 404, Outcome::NotDownloaded);
        row("500", "9.0.0.0", 500, Outcome::NotDownloaded);
        // The server sends the client on to /moved/ver.txt, which realDownload answers with
        // 9.0.0.0.
        row("a redirect on the server", "", 302, Outcome::Newer, QStringLiteral("9.0.0.0"), "/moved/ver.txt");
        // A redirect to a file address is not followed, so no version is read from the local disk.
        row("a redirect to a file address", "", 302, Outcome::NotDownloaded, {}, "file:///etc/hostname");
        // The path redirects to itself; the client gives up after a bounded number of hops.
        row("redirects without end", "", 302, Outcome::NotDownloaded, {}, "/ver.txt");
        // The reply comes at 3000 ms, after the 2000 ms tick, so the tick reports no file while
        // the client, allowed far longer, still saves it afterwards.
        row("slower than two seconds", "9.0.0.0", 200, Outcome::NotDownloaded, {}, {}, 3000);
    }

    void realDownload()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, location);
        QFETCH(int, delayMs);
        QFETCH(int, outcome);
        QFETCH(QString, latest);
        server_->replies.insert("/ver.txt", Reply{status, body, location, delayMs});
        // The target of the redirect row; the other rows never ask for it.
        server_->replies.insert("/moved/ver.txt", Reply{200, "9.0.0.0", {}, 0});

        pressCheckNow();
        // Before the tick the memo holds only its first two lines; the rest is written at the
        // tick.
        QCOMPARE(memo(), (QStringList{kConnecting.arg(server_->url()), kAttempting}));
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome(outcome), latest));
        QCOMPARE(browserPages(), Outcome(outcome) == Outcome::Newer ? QStringList{downloadPage()} : QStringList{});
        // Whatever the outcome, no ver.txt is left at the tick: a read file is removed and a
        // failed download leaves none.
        QVERIFY(!QFileInfo::exists(versionFile()));
        // Nothing of a failed download is left beside the program; one that ends after the tick
        // leaves its document for the next check.
        if (delayMs > 0) QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(versionFile()), 4000);
        // Hidden files are listed too, so no leftover of the download under any name may remain;
        // the only file allowed is the late download's ver.txt.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
                 delayMs > 0 ? QStringList{QStringLiteral("ver.txt")} : QStringList{});
    }

    void aServerThatIsDownGivesNoFile()
    {
        // Listening and then closing yields a port nothing listens on, so the connection is
        // refused at once.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        dlg_->UpdateServerUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::NotDownloaded));
    }

    void withoutNetworkNothingStarts()
    {
        // The fake network reports no connection; the check must stop before starting the tool,
        // whose "touch started" would leave a file, and before any request. qWait gives a tool
        // that did start time to show it.
        fakes_->network.alive = false;
        placeTool("touch started");
        pressCheckNow();
        QCOMPARE(memo(), (QStringList{kConnecting.arg(server_->url()), kNoNetwork, QString(), kCheckConnection}));
        // No timer is started, so no tick follows.
        QVERIFY(!dlg_->Timer1->isActive());
        QTest::qWait(300);
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("started")));
        QCOMPARE(server_->requests, 0);
    }

    void theToolBesideTheProgramIsRunThereWithItsArguments()
    {
        // The script writes its working folder and its arguments, one per line, into the folder it
        // runs in, then answers 2.2.0.0.
        placeTool("pwd > where; printf '%s\\n' \"$@\" > arguments; printf 2.2.0.0");
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::Same, QStringLiteral("2.2.0.0")));
        QFile where(folder() + QStringLiteral("where"));
        QVERIFY(where.open(QIODevice::ReadOnly));
        // canonicalPath resolves links on both sides, so a program folder reached through a
        // symlink still compares equal.
        QCOMPARE(QDir(QString::fromLocal8Bit(where.readAll().trimmed())).canonicalPath(), QDir(folder()).canonicalPath());
        QFile arguments(folder() + QStringLiteral("arguments"));
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        const QStringList given = QString::fromLocal8Bit(arguments.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(given.constFirst(), QStringLiteral("--disable"));
        // The URL is the last argument and --disable the first; the listed options must appear
        // somewhere among them.
        QCOMPARE(given.constLast(), server_->url() + QStringLiteral("/ver.txt"));
        for (const char* needed : {"--fail", "--max-time", "--location", "--max-redirs", "--proto", "--proto-redir"})
            QVERIFY2(given.contains(QString::fromLatin1(needed)), needed);
        // The time limit is the argument right after --max-time.
        const double seconds = given.value(given.indexOf(QStringLiteral("--max-time")) + 1).toDouble();
        // Bounded, yet long enough for a slow network to finish after the tick.
        QVERIFY(seconds >= 10 && seconds <= 30);
    }

    void aToolThatFailsLeavesNothing()
    {
        // The tool prints a newer version yet exits with an error; its output must count for
        // nothing, and no browser is opened.
        placeTool("printf 9.0.0.0; exit 22");
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::NotDownloaded));
        QCOMPARE(browserPages(), QStringList{});
    }

    void withoutAToolTheTickStillComes()
    {
        // An empty PATH leaves no curl to find, since none is placed in the program folder either;
        // PATH is restored right after the press, which is when the tool would be started.
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(empty.path()));
        pressCheckNow();
        qputenv("PATH", path);
        // Without a tool the memo stops after its first line until the tick, which still comes and
        // reports the failure with a blank line where kAttempting would be.
        QCOMPARE(memo(), QStringList{kConnecting.arg(server_->url())});
        waitForTick();
        QCOMPARE(memo(), (QStringList{kConnecting.arg(server_->url()), QString(), kUnable, kCheckConnection}));
    }

    // A download that outlives its check leaves its file, and the next check reads it even though
    // its own download fails.
    void theNextCheckReadsWhatASlowOneLeft()
    {
        placeTool("if [ -e slow-done ]; then exit 7; fi; sleep 3; touch slow-done; printf 9.1.0.0");
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::NotDownloaded));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(versionFile()), 4000);
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::Newer, QStringLiteral("9.1.0.0")));
        QCOMPARE(browserPages(), QStringList{downloadPage()});
        QVERIFY(!QFileInfo::exists(versionFile()));
    }

    void aSecondPressEndsTheFirstToolAndKeepsTheTick()
    {
        // Each run notes its process id; the first waits long, the second answers at once.
        placeTool("echo $$ >> pids; if [ $(wc -l < pids) -eq 1 ]; then exec sleep 30; fi; printf 2.2.0.0");
        // True once the pids file holds at least this many lines, one per run of the tool.
        const auto started = [this](int runs) {
            QFile pids(folder() + QStringLiteral("pids"));
            return pids.open(QIODevice::ReadOnly) && pids.readAll().count('\n') >= runs;
        };
        dlg_->EnsureForm();
        QSignalSpy ticks(dlg_->Timer1, &QTimer::timeout);
        QElapsedTimer clock;
        clock.start();
        pressCheckNow();
        QTRY_VERIFY(started(1));
        // The second press comes 1000 ms after the first.
        QTest::qWait(qMax(0, 1000 - int(clock.elapsed())));
        // This line must be gone after the second press, which starts Memo1 over.
        dlg_->Memo1->appendPlainText(QStringLiteral("seen before the second press"));
        pressCheckNow();
        QCOMPARE(memo(), (QStringList{kConnecting.arg(server_->url()), kAttempting}));
        QTRY_VERIFY(started(2));

        QFile pids(folder() + QStringLiteral("pids"));
        QVERIFY(pids.open(QIODevice::ReadOnly));
        const pid_t first = pid_t(pids.readLine().trimmed().toLongLong());
        QVERIFY(first > 0);
        // Ended, and collected: not even a zombie is left.
        QTRY_VERIFY_WITH_TIMEOUT(::kill(first, 0) != 0, 1000);

        // The tick is timed from the first press: 1900 to 2900 ms means the second press at about
        // 1000 ms did not restart the 2000 ms timer, which would have put the tick near 3000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(ticks.size(), 1, 3000);
        const qint64 tickAt = clock.elapsed();
        QVERIFY2(tickAt >= 1900 && tickAt < 2900, QByteArray::number(tickAt));
        QCOMPARE(memo(), transcript(Outcome::Same, QStringLiteral("2.2.0.0")));
        // 2500 ms more with no second tick shows the two presses share one.
        QTest::qWait(2500);
        QCOMPARE(ticks.size(), 1);
    }

    // Another copy of the program sharing the folder fetches its own answer into `ver.txt` while
    // this check waits; neither makes the other fail, nor takes the other's file.
    void anotherProgramsDownloadDoesNotFailThisCheck()
    {
        placeTool("(sleep 0.3; printf 2.2.0.0 > other.tmp; mv other.tmp ver.txt) > /dev/null 2>&1 & printf 9.0.0.0");
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::Newer, QStringLiteral("9.0.0.0")));
        QFile other(versionFile());
        QVERIFY(other.open(QIODevice::ReadOnly));
        // That file belongs to the other program and is still there after the tick.
        QCOMPARE(other.readAll(), QByteArray("2.2.0.0"));
    }

    // Two checks pressed within milliseconds of each other, sharing one folder: each reads its
    // own answer.
    void twoChecksAtOnceEachGetTheirAnswer()
    {
        server_->replies.insert("/ver.txt", Reply{200, "9.0.0.0", {}, 0});
        // A second dialog on the same form, with the same program folder and server.
        TPagesDlg second(*form_);
        second.UpdateServerUrl = server_->url();
        second.EnsureForm();
        pressCheckNow();
        QTest::mouseClick(second.SpeedButton3, Qt::LeftButton);
        waitForTick();
        QTRY_VERIFY_WITH_TIMEOUT(!second.Timer1->isActive(), 4000);
        QCOMPARE(memo(), transcript(Outcome::Newer, QStringLiteral("9.0.0.0")));
        QCOMPARE(second.Memo1->toPlainText().split(QLatin1Char('\n')), transcript(Outcome::Newer, QStringLiteral("9.0.0.0")));
        // Each check made its own request; neither took the other's answer.
        QCOMPARE(server_->requests, 2);
        QVERIFY(!QFileInfo::exists(versionFile()));
    }

    // A check's download held back past its tick lands after a later check has its answer, or
    // after another copy of the program left a newer one: the older answer is dropped, and no
    // check ever reports it.
    void aLateAnswerNeverTakesANewerOnesPlace_data()
    {
        QTest::addColumn<bool>("otherProgram");
        QTest::newRow("a later check of this program") << false;
        QTest::newRow("a newer file of another program") << true;
    }
    void aLateAnswerNeverTakesANewerOnesPlace()
    {
        QFETCH(bool, otherProgram);
        server_->replies.insert("/ver.txt", Reply{200, "2.3.0.0", {}, 3000});
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::NotDownloaded));
        if (otherProgram) {
            QFile newer(versionFile());
            QVERIFY(newer.open(QIODevice::WriteOnly));
            newer.write("9.1.0.0");
        } else {
            server_->replies.insert("/ver.txt", Reply{200, "9.1.0.0", {}, 0});
            pressCheckNow();
        }
        // The first download lands a second after its tick.
        QTest::qWait(1500);
        if (otherProgram) {
            QFile newer(versionFile());
            QVERIFY(newer.open(QIODevice::ReadOnly));
            QCOMPARE(newer.readAll(), QByteArray("9.1.0.0"));
            return;
        }
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::Newer, QStringLiteral("9.1.0.0")));
        QVERIFY(!QFileInfo::exists(versionFile()));
        // Nor does a check whose own download fails read the old answer.
        server_->replies.insert("/ver.txt", Reply{404, "gone", {}, 0});
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::NotDownloaded));
    }

    // A second press before the tick replaces the first check; an answer the first already had
    // is kept for it, as a late download's would be, and read when the second's own fails.
    void aSecondPressKeepsTheAnswerOfTheFirst()
    {
        placeTool("if [ -e first ]; then exit 7; fi; touch first; printf 9.0.0.0");
        pressCheckNow();
        QTRY_VERIFY(QFileInfo::exists(folder() + QStringLiteral("first")));
        QTest::qWait(300);
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::Newer, QStringLiteral("9.0.0.0")));
        QVERIFY(!QFileInfo::exists(versionFile()));
    }

    // A file of that name that no download of the program wrote is never read, whatever it is;
    // what is the user's own and no plain file is cleared away for the check's own download.
    void aVersionFileNoDownloadWroteIsNeverRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stays");
        QTest::newRow("a plain file") << QStringLiteral("file") << true;
        QTest::newRow("a read-only file") << QStringLiteral("read-only") << true;
        QTest::newRow("a link to a version") << QStringLiteral("link") << false;
        QTest::newRow("a FIFO") << QStringLiteral("fifo") << false;
        QTest::newRow("a folder") << QStringLiteral("folder") << true;
    }
    void aVersionFileNoDownloadWroteIsNeverRead()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stays);
        // Encoded once for the POSIX calls below.
        const QByteArray path = QFile::encodeName(versionFile());
        const QString elsewhere = folder() + QStringLiteral("elsewhere.txt");
        if (kind == QStringLiteral("link") || kind == QStringLiteral("file") || kind == QStringLiteral("read-only")) {
            QFile file(kind == QStringLiteral("link") ? elsewhere : versionFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("9.0.0.0");
            file.close();
            if (kind == QStringLiteral("read-only")) QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::ReadOther));
            // ver.txt becomes a symlink to elsewhere.txt, which holds a newer version.
            if (kind == QStringLiteral("link")) QVERIFY(QFile::link(elsewhere, versionFile()));
        } else if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else {
            QVERIFY(QDir(folder()).mkdir(QStringLiteral("ver.txt")));
        }
        // The check's own download fails, so any version shown could only come from the file
        // already there.
        placeTool("exit 6");
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::NotDownloaded));
        QCOMPARE(browserPages(), QStringList{});
        struct stat info {};
        // lstat looks at the name itself and does not follow a link, so a removed link shows as
        // removed even though elsewhere.txt is still there.
        QCOMPARE(::lstat(path.constData(), &info) == 0, stays);
    }

    // A document that a late download left is read by a check within the hour, never later.
    void anOldDocumentOfALateDownloadIsClearedAway()
    {
        // The same slow tool as in theNextCheckReadsWhatASlowOneLeft.
        placeTool("if [ -e slow-done ]; then exit 7; fi; sleep 3; touch slow-done; printf 9.1.0.0");
        pressCheckNow();
        waitForTick();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(versionFile()), 4000);
        QFile left(versionFile());
        QVERIFY(left.open(QIODevice::ReadWrite));
        // Dated two hours back, past the hour within which a late document is read.
        QVERIFY(left.setFileTime(QDateTime::currentDateTime().addSecs(-2 * 3600), QFileDevice::FileModificationTime));
        left.close();
        pressCheckNow();
        waitForTick();
        QCOMPARE(memo(), transcript(Outcome::NotDownloaded));
        QCOMPARE(browserPages(), QStringList{});
        QVERIFY(!QFileInfo::exists(versionFile()));
    }

    void theStartUpCheckRunsWithTheDialogHidden()
    {
        // The dialog is rebuilt after the setting is turned on, since the start-up check begins in
        // its constructor.
        dlg_.reset();
        placeTool("printf '3.0.0.0\\n'");
        form_->CheckUpdatesOnStartup = true;
        dlg_ = std::make_unique<TPagesDlg>(*form_);
        QVERIFY(dlg_->CheckBox1->isChecked());
        QVERIFY(dlg_->Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!dlg_->Timer1->isActive(), 4000);
        QVERIFY(!dlg_->isVisible());
        QCOMPARE(browserPages(), QStringList{downloadPage()});
        // The URL here is the configured one, as this dialog's UpdateServerUrl was never replaced;
        // the placed tool answers without contacting it.
        QCOMPARE(memo(), (QStringList{kConnecting.arg(ConfiguredUpdateServerUrl()), kAttempting, QString(), kSucceeded,
                                      kReading, QString(), QString(), QStringLiteral("Latest version: 3.0.0.0"),
                                      QStringLiteral("Your version: 2.2.0.0"), QString(), QString(), kNewer, kGoing}));
    }

    void withoutTheStartUpCheckNothingIsBuiltOrStarted()
    {
        placeTool("touch started");
        // With no start-up check the dialog has not built its controls.
        QCOMPARE(dlg_->Timer1, nullptr);
        QCOMPARE(dlg_->Memo1, nullptr);
        QTest::qWait(200);
        QVERIFY(!QFileInfo::exists(folder() + QStringLiteral("started")));
    }

    void theBoxSetsTheStartUpCheckAtOnce()
    {
        dlg_->show();
        QVERIFY(!dlg_->CheckBox1->isChecked());
        // Clicked 8 pixels in from the left, halfway down the box.
        QTest::mouseClick(dlg_->CheckBox1, Qt::LeftButton, {}, QPoint(8, dlg_->CheckBox1->height() / 2));
        // The form's setting changes on the click itself, before Button1 is pressed.
        QVERIFY(form_->CheckUpdatesOnStartup);
        dlg_->Button1->click();
        QVERIFY(form_->CheckUpdatesOnStartup);
        form_->CheckUpdatesOnStartup = false;
        // Shown again, the box reads the form's setting, now off.
        dlg_->show();
        QVERIFY(!dlg_->CheckBox1->isChecked());
        dlg_->hide();
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "tst_update_check.moc"
