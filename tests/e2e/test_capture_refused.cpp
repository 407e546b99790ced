// `quillane --measure` on an X server that refuses to let it read the screen: an untrusted
// client under the SECURITY extension. The server of its own is started here.

#include "harness.h"
#include "test_startup_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace e2e;

namespace {

class CaptureRefused : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        trusted_ = folder_.filePath(QStringLiteral("trusted"));
        untrusted_ = folder_.filePath(QStringLiteral("untrusted"));
        QByteArray cookie;
        for (int i = 0; i < 4; ++i) cookie += QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        // The server takes every cookie of its file, whatever display the entry names.
        ASSERT_TRUE(xauth(trusted_, {QStringLiteral("add"), QStringLiteral(":0"), QStringLiteral("."), QString::fromLatin1(cookie)}));
        // The server never resets (see startPrivateXvfb): the untrusted authority lives only as long as it does not.
        display_ = startPrivateXvfb(server_, {QStringLiteral("-auth"), trusted_, QStringLiteral("+extension"), QStringLiteral("SECURITY"),
                                              QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("800x600x24")});
        ASSERT_FALSE(display_.isEmpty()) << "Xvfb did not start";
        ASSERT_TRUE(xauth(trusted_, {QStringLiteral("add"), display_, QStringLiteral("."), QString::fromLatin1(cookie)}));
        // What an ssh -X session or a sandbox hands a program it does not trust.
        ASSERT_TRUE(waitUntil([&] {
            return xauth(untrusted_, {QStringLiteral("generate"), display_, QStringLiteral("."), QStringLiteral("untrusted"),
                                      QStringLiteral("timeout"), QStringLiteral("600")});
        }, 5s));
    }

    void TearDown() override
    {
        server_.kill();
        server_.waitForFinished(3000);
    }

    // xauth on `file`, connecting (for generate) with the trusted authority.
    bool xauth(const QString& file, const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XAUTHORITY"), trusted_);
        if (!display_.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), display_);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xauth"), QStringList{QStringLiteral("-q"), QStringLiteral("-f"), file} + arguments);
        return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    ToolResult measure(const QString& authority, std::chrono::milliseconds timeout)
    {
        return runQuillane({QStringLiteral("--measure")},
                           {{QStringLiteral("DISPLAY"), display_}, {QStringLiteral("XAUTHORITY"), authority},
                            {QStringLiteral("WAYLAND_DISPLAY"), QString()}, {QStringLiteral("XDG_SESSION_TYPE"), QString()}},
                           timeout);
    }

    QTemporaryDir folder_;
    QString trusted_;
    QString untrusted_;
    QString display_;
    QProcess server_;
};

TEST_F(CaptureRefused, AnUntrustedClientIsToldAndNoOverlayOpens)
{
    const ToolResult run = measure(untrusted_, 20s);
    ASSERT_TRUE(run.finished) << "still running (an overlay over a black picture?) or crashed:\n" << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("The screen could not be captured")) << run.err.toStdString();
}

TEST_F(CaptureRefused, ATrustedClientOnTheSameServerMeasures)
{
    // Still running after a few seconds: the overlay is open.
    const ToolResult run = measure(trusted_, 4s);
    EXPECT_FALSE(run.finished) << "exit " << run.exitCode << ":\n" << run.err.toStdString();
    EXPECT_FALSE(run.err.contains("could not be captured")) << run.err.toStdString();
}

} // namespace
