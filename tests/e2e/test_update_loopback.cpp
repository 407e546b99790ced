// The update check of the real program, built with its update server and help site on 127.0.0.1
// at a port this test serves itself. Real clicks press "Check Now"; the real curl fetches ver.txt;
// a stand-in xdg-open first on the program's PATH records the page it is handed.

#include "harness.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr int kPort = QUILLANE_E2E_UPDATE_PORT;
constexpr Rgb kFace{250, 240, 230};
constexpr QPoint kParkedPointer{1910, 1070};
const QString kXdotool = QStringLiteral("/usr/bin/xdotool");
// "Check Now" on the update page: its group's place, its own place, half its size.
constexpr QPoint kCheckNow{16 + 352 + 65, 60 + 24 + 15};

bool faceShown(const QImage& image) { return pixelAt(image, 250, 21) == kFace; }

// Serves one body for /ver.txt, and a small page for anything else, on 127.0.0.1:kPort, from a
// thread of its own, until it is destroyed. Each connection gets one answer and is closed.
class VersionServer {
public:
    explicit VersionServer(QByteArray body) : body_(std::move(body)) {}
    ~VersionServer()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }

    // Empty when listening, else why not.
    QString listen()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 8) != 0)
            return QStringLiteral("cannot serve 127.0.0.1:%1 (%2); the program under test was built for that port: "
                                  "free it, or configure the tests with another QUILLANE_E2E_UPDATE_PORT")
                .arg(kPort)
                .arg(QString::fromLocal8Bit(std::strerror(errno)));
        thread_ = std::thread([this] { serve(); });
        return {};
    }

    QStringList paths() const
    {
        std::lock_guard lock(mutex_);
        return paths_;
    }

private:
    void serve()
    {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            answer(client);
            ::close(client);
        }
    }

    void answer(int client)
    {
        QByteArray request;
        char buffer[1024];
        while (!request.contains("\r\n\r\n") && request.size() < 16384) {
            pollfd ready{client, POLLIN, 0};
            if (::poll(&ready, 1, 2000) <= 0) return;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, got);
        }
        const QByteArray path = request.split(' ').value(1);
        {
            std::lock_guard lock(mutex_);
            paths_.append(QString::fromLatin1(path));
        }
        const QByteArray body = path == "/ver.txt" ? body_ : QByteArray("<html><body>Quillane</body></html>");
        const QByteArray response = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                                    + "\r\nConnection: close\r\n\r\n" + body;
        ::send(client, response.constData(), static_cast<size_t>(response.size()), MSG_NOSIGNAL);
    }

    QByteArray body_;
    int listener_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    QStringList paths_;
};

// The program asks for a network before it downloads or opens a web page: some interface other
// than the loopback must be up, running and addressed.
QString networkProblem()
{
    for (const QNetworkInterface& candidate : QNetworkInterface::allInterfaces()) {
        const auto flags = candidate.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
            && !flags.testFlag(QNetworkInterface::IsLoopBack) && !candidate.addressEntries().isEmpty())
            return {};
    }
    return QStringLiteral("these tests need a network interface other than the loopback that is up and has an "
                          "address: the program checks for one before it downloads, and finds none here");
}

class UpdateCheck : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (HasFatalFailure()) return;
        const QString offline = networkProblem();
        ASSERT_TRUE(offline.isEmpty()) << offline.toStdString();
        ASSERT_TRUE(standIn_.isValid());
        record_ = standIn_.filePath(QStringLiteral("record.txt"));
        QFile script(standIn_.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> '" + QFile::encodeName(record_) + "'\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ruler_.setEnvironment(QStringLiteral("PATH"), standIn_.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));

        const QString program = QDir(ruler_.folder()).filePath(QStringLiteral("quillane"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLANE_UPDATE_BINARY), program))
            << "no program built for the loopback server at " << QUILLANE_UPDATE_BINARY;
        ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
        ruler_.setLaunch(program, {});
    }

    void TearDown() override
    {
        ruler_.movePointerOnScreen(kParkedPointer);
        DisplayTest::TearDown();
    }

    void startRuler()
    {
        ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
        ASSERT_TRUE(faceShown(ruler_.waitForWindowImage(faceShown)));
    }

    QStringList handedToBrowser() const
    {
        QFile file(record_);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QString versionFile() const { return QDir(ruler_.folder()).filePath(QStringLiteral("ver.txt")); }

    // The menu's "&Options...", the update page through its accelerator, then "Check Now".
    void pressCheckNow()
    {
        const auto opened = ruler_.openOptionsDialog(QStringLiteral("^Options Dialogue"));
        ASSERT_TRUE(opened) << ruler_.lastError().toStdString();
        const QString dialog = *opened;
        const QPoint firstPage = *optionsPageOrigin(dialog);
        ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog}).ok());
        ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("alt+d")}).ok());
        // The update page has a header strip of its own at the same place.
        QThread::msleep(300);
        const auto origin = optionsPageOrigin(dialog);
        ASSERT_TRUE(origin) << "no update page";
        ASSERT_EQ(*origin, firstPage);
        ASSERT_TRUE(clickOnScreen(*origin + kCheckNow));
    }

    QTemporaryDir standIn_;
    QString record_;
    RulerProcess ruler_;
};

TEST_F(UpdateCheck, ANewerVersionHandsTheDownloadPageToTheBrowser)
{
    VersionServer server("9.0.0.0\n");
    const QString problem = server.listen();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_NO_FATAL_FAILURE(startRuler());
    ASSERT_NO_FATAL_FAILURE(pressCheckNow());
    ASSERT_TRUE(waitUntil([&] { return !handedToBrowser().isEmpty(); }, 6s)) << "no page was handed to xdg-open";
    QThread::msleep(300);
    EXPECT_EQ(handedToBrowser(), QStringList{QStringLiteral("http://127.0.0.1:%1/latest-version/").arg(kPort)});
    EXPECT_EQ(server.paths(), QStringList{QStringLiteral("/ver.txt")});
    EXPECT_FALSE(QFileInfo::exists(versionFile()));
    EXPECT_TRUE(ruler_.running());
}

TEST_F(UpdateCheck, TheSameVersionHandsNothingOver)
{
    VersionServer server("2.2.0.0");
    const QString problem = server.listen();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_NO_FATAL_FAILURE(startRuler());
    ASSERT_NO_FATAL_FAILURE(pressCheckNow());
    ASSERT_TRUE(waitUntil([&] { return server.paths().contains(QStringLiteral("/ver.txt")); }, 3s))
        << "the version file was never asked for";
    // The tick comes two seconds after the press; a moment more for a browser that should not start.
    QThread::msleep(3000);
    EXPECT_EQ(handedToBrowser(), QStringList{});
    EXPECT_FALSE(QFileInfo::exists(versionFile()));
}

// With the check ticked in the settings, a start alone opens the download page: the dialog is
// never shown.
TEST_F(UpdateCheck, TheStartUpCheckOpensTheDownloadPageWithoutTheDialog)
{
    VersionServer server("2.10.0.0");
    const QString problem = server.listen();
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    quillane::RulerSettings settings = quillane::DefaultSettings(quillane::StringTable::Builtin());
    settings.CheckUpdatesOnStartup = 1;
    quillane::SettingsRecord record{};
    quillane::EncodeSettings(settings, record);
    ASSERT_TRUE(ruler_.placeSettings(QByteArray(reinterpret_cast<const char*>(record.data()), int(record.size()))));
    ASSERT_NO_FATAL_FAILURE(startRuler());
    ASSERT_TRUE(waitUntil([&] { return !handedToBrowser().isEmpty(); }, 6s)) << "no page was handed to xdg-open";
    EXPECT_EQ(handedToBrowser(), QStringList{QStringLiteral("http://127.0.0.1:%1/latest-version/").arg(kPort)});
    EXPECT_FALSE(ruler_.windowNamed(QStringLiteral("^Options Dialogue")).has_value());
    EXPECT_FALSE(QFileInfo::exists(versionFile()));
}

} // namespace
