// The window tool on a real X server with openbox: an xmessage window measured by pointing at
// it, checked against what xwininfo and xprop say of its client window.

#include "harness.h"
#include "measure_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <array>
#include <ostream>
#include <string>

using namespace e2e;

namespace {

// left, right, top, bottom, as the window manager set them on the client.
std::optional<std::array<int, 4>> frameExtents(const QString& client)
{
    const ToolResult read = runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), client, QStringLiteral("_NET_FRAME_EXTENTS")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(QString::fromLocal8Bit(read.out));
    if (!read.ok() || !match.hasMatch()) return std::nullopt;
    return std::array<int, 4>{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                              match.captured(4).toInt()};
}

// `quillane --measure`, the window tool, the pointer at `at`, Ctrl+C: the clipboard holds `expected`.
void ExpectWindowToolCopies(QPoint at, const QString& expected, const QString& screenshot)
{
    RulerProcess overlay;
    ASSERT_TRUE(overlay.placeSettings(PixelRulerSettings()));
    const QString program = QDir(overlay.folder()).filePath(QStringLiteral("quillane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLANE_BINARY), program));
    overlay.setLaunch(program, {QStringLiteral("--measure")});
    ASSERT_TRUE(overlay.start()) << overlay.lastError().toStdString();

    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}).ok());
    // Keys typed before the overlay has taken the keyboard go elsewhere: typed until they arrive.
    EXPECT_TRUE(waitUntil([&] {
        return runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("4"), QStringLiteral("ctrl+c")}).ok()
            && clipboard() == expected;
    }, 5s)) << "expected: " << expected.toStdString() << "\nclipboard: " << clipboard().toStdString();
    grabScreen().save(QDir(artifactFolder()).filePath(screenshot));

    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}).ok());
    EXPECT_EQ(overlay.waitForExit(), 0) << overlay.output().toStdString();
}

QString WindowText(const QRect& frame, const QRect& inside)
{
    return QStringLiteral("Window (%1, %2) \u2013 (%3, %4): width %5 px, height %6 px; inside %7 px \u00d7 %8 px")
        .arg(frame.left()).arg(frame.top()).arg(frame.right()).arg(frame.bottom())
        .arg(frame.width()).arg(frame.height()).arg(inside.width()).arg(inside.height());
}

// How the test spoils the client's _NET_FRAME_EXTENTS after the window manager set them, as
// xprop arguments; none leaves them as they are. Spoilt extents are ignored, and the frame is
// then the window manager's frame window, which openbox makes exactly the client and its extents.
struct Spoilt {
    const char* name;
    QStringList xprop;
};

void PrintTo(const Spoilt& spoilt, std::ostream* os)
{
    *os << spoilt.name;
}

// An xmessage window of the test's own, ended with the test.
class WithXmessage : public DisplayTest {
protected:
    void TearDown() override
    {
        if (message_.state() != QProcess::NotRunning) {
            message_.kill();
            message_.waitForFinished(3000);
        }
        DisplayTest::TearDown();
    }
    QProcess message_;
};

class MeasureWindowOnScreen : public WithXmessage, public ::testing::WithParamInterface<Spoilt> {};
class MeasureUnmanagedWindowOnScreen : public WithXmessage {};

TEST_P(MeasureWindowOnScreen, AnXmessageWindowMeasuresAsXwininfoAndItsFrameExtents)
{
    message_.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+700+350"),
                                                QStringLiteral("A window for the window tool to measure")});
    ASSERT_TRUE(message_.waitForStarted(5000));
    QString client;
    ASSERT_TRUE(waitUntil([&] {
        const ToolResult found = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                     QStringLiteral("--name"), QStringLiteral("^xmessage$")});
        client = QString::fromLocal8Bit(found.out).section(QLatin1Char('\n'), 0, 0).trimmed();
        return found.ok() && !client.isEmpty();
    })) << "no xmessage window";
    std::optional<std::array<int, 4>> extents;
    ASSERT_TRUE(waitUntil([&] { return (extents = frameExtents(client)).has_value(); })) << "openbox set no frame extents";
    const std::optional<QRect> inside = windowArea(client);
    ASSERT_TRUE(inside);
    const auto [left, right, top, bottom] = *extents;
    const QRect frame = inside->adjusted(-left, -top, right, bottom);
    const QString expected = WindowText(frame, *inside);

    if (!GetParam().xprop.isEmpty()) {
        ASSERT_TRUE(runTool(QStringLiteral("xprop"), QStringList{QStringLiteral("-id"), client} + GetParam().xprop).ok());
        ASSERT_TRUE(waitUntil([&] { return frameExtents(client) != extents; })) << "the extents stayed as they were";
    }

    ExpectWindowToolCopies(inside->center(), expected, QStringLiteral("measure-window.png"));
}

// A window the window manager never sees (override-redirect): no frame window, no WM_STATE, no
// extents. Its frame is its own border.
TEST_F(MeasureUnmanagedWindowOnScreen, IsItsOwnWindowWithItsBorder)
{
    message_.start(QStringLiteral("xmessage"), {QStringLiteral("-xrm"), QStringLiteral("*overrideRedirect: true"),
                                                QStringLiteral("-geometry"), QStringLiteral("+600+450"),
                                                QStringLiteral("Unmanaged")});
    ASSERT_TRUE(message_.waitForStarted(5000));
    QString window;
    ASSERT_TRUE(waitUntil([&] {
        const ToolResult tree = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("(0x[0-9a-f]+) .*\\+600\\+450 ")).match(QString::fromLocal8Bit(tree.out));
        window = match.captured(1);
        return tree.ok() && match.hasMatch();
    })) << "no unmanaged xmessage window";
    const ToolResult info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QRegularExpressionMatch border =
        QRegularExpression(QStringLiteral("Border width: (\\d+)")).match(QString::fromLocal8Bit(info.out));
    ASSERT_TRUE(border.hasMatch()) << info.out.toStdString();
    EXPECT_FALSE(frameExtents(window));
    const std::optional<QRect> inside = windowArea(window);
    ASSERT_TRUE(inside);
    // xwininfo's upper-left corner is the border's outer one; its width and height leave the border out.
    const int b = border.captured(1).toInt();
    ExpectWindowToolCopies(inside->center(), WindowText(QRect(inside->topLeft(), inside->size() + QSize(2 * b, 2 * b)), *inside),
                           QStringLiteral("measure-unmanaged-window.png"));
}

const QString kExtents = QStringLiteral("_NET_FRAME_EXTENTS");

INSTANTIATE_TEST_SUITE_P(
    Extents, MeasureWindowOnScreen,
    ::testing::Values(Spoilt{"AsTheWindowManagerSetThem", {}},
                      Spoilt{"Removed", {QStringLiteral("-remove"), kExtents}},
                      Spoilt{"Short", {QStringLiteral("-f"), kExtents, QStringLiteral("32c"), QStringLiteral("-set"), kExtents,
                                       QStringLiteral("1,2")}},
                      Spoilt{"Huge", {QStringLiteral("-f"), kExtents, QStringLiteral("32c"), QStringLiteral("-set"), kExtents,
                                      QStringLiteral("4294967295,0,0,0")}},
                      Spoilt{"NotCardinals", {QStringLiteral("-f"), kExtents, QStringLiteral("8s"), QStringLiteral("-set"),
                                              kExtents, QStringLiteral("1,1,20,5")}}),
    [](const ::testing::TestParamInfo<Spoilt>& info) { return std::string(info.param.name); });

} // namespace
