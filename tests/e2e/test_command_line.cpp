// The command line: --help and --version answer in the terminal without a display, anything
// else is refused with the usage; and the platform the program picks in a Wayland session.

#include "harness.h"
#include "test_startup_support.h"

#include <QRegularExpression>

#include <cstring>
#include <ostream>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace e2e;

namespace {

struct CommandLineCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    QString outPattern; // the whole standard output
    QString errPattern; // the whole error output
};

const QString kUsage = QStringLiteral("Usage: \\S*quillane \\[options\\]\n.*-h, --help.*-v, --version.*");

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersWithoutADisplay)
{
    const CommandLineCase& c = GetParam();
    const ToolResult run = runQuillane(c.arguments, {{QStringLiteral("DISPLAY"), QString()}});
    ASSERT_TRUE(run.finished) << "crashed or hung; error output:\n" << run.err.toStdString();
    EXPECT_EQ(run.exitCode, c.exitCode);
    const auto whole = [](const QString& pattern) {
        return QRegularExpression(QRegularExpression::anchoredPattern(pattern), QRegularExpression::DotMatchesEverythingOption);
    };
    EXPECT_TRUE(whole(c.outPattern).match(QString::fromLocal8Bit(run.out)).hasMatch()) << "output:\n" << run.out.toStdString();
    EXPECT_TRUE(whole(c.errPattern).match(QString::fromLocal8Bit(run.err)).hasMatch()) << "errors:\n" << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Quillane, CommandLine,
    ::testing::Values(
        CommandLineCase{"Help", {QStringLiteral("--help")}, 0, kUsage, QString()},
        CommandLineCase{"HelpShort", {QStringLiteral("-h")}, 0, kUsage, QString()},
        CommandLineCase{"Version", {QStringLiteral("--version")}, 0, QStringLiteral("quillane 2\\.2\\.0\\.0\n"), QString()},
        CommandLineCase{"VersionShort", {QStringLiteral("-v")}, 0, QStringLiteral("quillane 2\\.2\\.0\\.0\n"), QString()},
        CommandLineCase{"UnknownOption", {QStringLiteral("--bogus")}, 2, QString(),
                        QStringLiteral("quillane: Unknown option 'bogus'\\.\n\n") + kUsage},
        CommandLineCase{"UnknownAfterHelp", {QStringLiteral("--help"), QStringLiteral("-x")}, 2, QString(),
                        QStringLiteral("quillane: Unknown option 'x'\\.\n\n") + kUsage},
        CommandLineCase{"QtOption", {QStringLiteral("-platform"), QStringLiteral("offscreen")}, 2, QString(),
                        QStringLiteral("quillane: Unknown option 'platform'\\.\n\n") + kUsage},
        CommandLineCase{"Argument", {QStringLiteral("ruler.txt")}, 2, QString(),
                        QStringLiteral("quillane: Unexpected argument 'ruler\\.txt'\\.\n\n") + kUsage}),
    [](const auto& info) { return std::string(info.param.name); });

class Platform : public DisplayTest {};

// A Wayland client can neither place its window nor follow the pointer outside it, so in a
// Wayland session with XWayland the ruler is an X client. The stand-in compositor accepts the
// connection and never answers: a ruler that chose Wayland would hang without a window.
TEST_F(Platform, WaylandSessionWithXWaylandRunsOnX)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QByteArray socketPath = runtime.filePath(QStringLiteral("wayland-quillane")).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), static_cast<std::size_t>(socketPath.size()));
    const int compositor = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(compositor, 0);
    const bool listening = bind(compositor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0
        && listen(compositor, 4) == 0;
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{compositor};
    ASSERT_TRUE(listening) << std::strerror(errno);

    RulerProcess ruler;
    ruler.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QString());
    ruler.setEnvironment(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    ruler.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    ruler.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-quillane"));
    ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
    const QRect defaultGeometry(100, 100, 622, 42);
    EXPECT_EQ(ruler.waitForGeometry(defaultGeometry), defaultGeometry);
}

// A platform the user chose is kept: offscreen needs no display and shows nothing.
TEST(PlatformChoice, UsersChoiceIsKept)
{
    const ToolResult run = runQuillane({}, {{QStringLiteral("DISPLAY"), QString()},
                                            {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}},
                                       3s);
    EXPECT_FALSE(run.finished) << "ended with " << run.exitCode << ":\n" << run.err.toStdString();
    EXPECT_EQ(run.err.left(11).toStdString(), "timed out: ");
    EXPECT_FALSE(run.err.contains("cannot open the X display")) << run.err.toStdString();
}

} // namespace
