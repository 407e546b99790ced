// What the real program keeps when it is not closed by its own keys: a window manager's move,
// a SIGTERM (a logout, also with the options dialog open), an X server that goes away; and its
// docking to a work area that a panel on top and a dock on the left shape.

#include "harness.h"

#include "core/monitor_calibrations.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>

#include <csignal>
#include <ostream>

using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};
const QRect kDefaultGeometry(100, 100, 622, 42);

bool faceShown(const QImage& image) { return pixelAt(image, 250, 21) == kFace; }

qint32 storedInt(const QByteArray& record, int offset)
{
    return qFromLittleEndian<qint32>(record.constData() + offset);
}

// The settings record's place: Left at byte 40, Top at 36.
QPoint storedPlace(const QByteArray& record)
{
    return {storedInt(record, 40), storedInt(record, 36)};
}

class KeptTest : public DisplayTest {
protected:
    void startDefaultRuler(RulerProcess& ruler)
    {
        ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
        const QImage shot = ruler.waitForWindowImage(faceShown);
        ASSERT_TRUE(faceShown(shot)) << "the face never showed";
        ASSERT_EQ(ruler.geometry(), kDefaultGeometry);
    }

    // Starts a ruler on the settings the first one left, and compares where it shows.
    void expectRestartAt(const RulerProcess& first, QPoint place)
    {
        RulerProcess again;
        again.setLaunch(first.folder() + QStringLiteral("/quillane"), {});
        ASSERT_TRUE(again.start()) << again.lastError().toStdString();
        const QRect expected(place, kDefaultGeometry.size());
        EXPECT_EQ(again.waitForGeometry(expected), expected);
        ASSERT_TRUE(again.pressKey(QStringLiteral("Escape")));
        again.waitForExit();
    }

    RulerProcess ruler_;
};

// Alt+drag, a keyboard move of the window manager or xdotool: the place the window manager gave
// is the ruler's place from then on.
TEST_F(KeptTest, AWindowManagersMoveIsKept)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler(ruler_));
    const ToolResult moved = runTool(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), ruler_.window(),
                                                                 QStringLiteral("500"), QStringLiteral("600")});
    ASSERT_TRUE(moved.ok()) << moved.err.toStdString();
    const QRect there(500, 600, 622, 42);
    ASSERT_EQ(ruler_.waitForGeometry(there), there);
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Escape")));
    ASSERT_EQ(ruler_.waitForExit(), 0);
    const auto record = ruler_.readSettings();
    ASSERT_TRUE(record && record->size() == 72);
    EXPECT_EQ(storedPlace(*record), QPoint(500, 600));
    ASSERT_NO_FATAL_FAILURE(expectRestartAt(ruler_, QPoint(500, 600)));
}

class TerminatedTest : public KeptTest, public ::testing::WithParamInterface<bool> {};

// A logout sends SIGTERM: the ruler closes as with Esc, its move kept, whether or not its
// options dialog is open.
TEST_P(TerminatedTest, SigtermSavesTheMoveAndEnds)
{
    const bool dialogOpen = GetParam();
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler(ruler_));
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("shift+Left")));
    ASSERT_TRUE(ruler_.waitForGeometry(QRect(80, 100, 622, 42)));
    if (dialogOpen) {
        ASSERT_TRUE(ruler_.openOptionsDialog(QStringLiteral("^Options Dialogue"))) << ruler_.lastError().toStdString();
    }
    ASSERT_EQ(::kill(static_cast<pid_t>(ruler_.processId()), SIGTERM), 0);
    const auto exitCode = ruler_.waitForExit();
    ASSERT_TRUE(exitCode) << ruler_.lastError().toStdString();
    EXPECT_EQ(*exitCode, 0);
    const auto record = ruler_.readSettings();
    ASSERT_TRUE(record && record->size() == 72) << "no settings were saved";
    EXPECT_EQ(storedPlace(*record), QPoint(80, 100));
    ASSERT_NO_FATAL_FAILURE(expectRestartAt(ruler_, QPoint(80, 100)));
}

INSTANTIATE_TEST_SUITE_P(Dialog, TerminatedTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "OptionsDialogOpen" : "RulerAlone"; });

// A logout that ends the X server before the programs: Qt ends the program with exit code 1,
// and the move and the calibration kept for the monitor (Ctrl+D) are on disk all the same.
TEST(XServerGone, TheMoveAndTheCalibrationAreKept)
{
    PrivateDisplay display(QStringLiteral("1280x1024x24"));
    ASSERT_FALSE(display.name().isEmpty()) << "no private X server";
    RulerProcess ruler;
    {
        const PrivateDisplay::Use use(display);
        ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
        ASSERT_TRUE(ruler.waitForGeometry(kDefaultGeometry));
        ASSERT_TRUE(ruler.pressKey(QStringLiteral("ctrl+d")));
        ASSERT_TRUE(ruler.pressKey(QStringLiteral("shift+Down")));
        ASSERT_EQ(ruler.waitForGeometry(QRect(100, 120, 622, 42)), QRect(100, 120, 622, 42));
    }
    display.killServer();
    const auto exitCode = ruler.waitForExit();
    ASSERT_TRUE(exitCode) << "the ruler outlived its X server, or crashed: " << ruler.output().toStdString();
    EXPECT_EQ(*exitCode, 1);
    const auto record = ruler.readSettings();
    ASSERT_TRUE(record && record->size() == 72) << "no settings were saved";
    EXPECT_EQ(storedPlace(*record), QPoint(100, 120));
    QFile monitors(ruler.folder() + QStringLiteral("/monitors"));
    ASSERT_TRUE(monitors.open(QIODevice::ReadOnly)) << "no monitors file";
    const QByteArray text = monitors.readAll();
    const std::vector<quillane::MonitorCalibration> stored = quillane::ParseMonitorCalibrations(text.toStdString());
    ASSERT_EQ(stored.size(), 1u) << text.toStdString();
    EXPECT_NE(text.indexOf("/1280x1024"), -1) << text.toStdString();
}

// A window that reserves a strip on top and one on the left, as GNOME's top bar and Ubuntu's dock
// do, for as long as it lives.
class Panel {
public:
    Panel()
    {
        process_.start(QStringLiteral("xev"), {QStringLiteral("-geometry"), QStringLiteral("1x1+0+0"), QStringLiteral("-name"),
                                               QStringLiteral("quillane-test-panel"), QStringLiteral("-event"),
                                               QStringLiteral("structure")});
    }
    ~Panel()
    {
        process_.kill();
        process_.waitForFinished(3000);
        // The window manager gives the space back once the window has gone.
        waitUntil([] { return workArea() == QRect(0, 0, 1920, 1080); }, 5s);
    }
    // Reserves 70 pixels on the left and 32 on top; true once the window manager says so.
    bool reserve()
    {
        if (!process_.waitForStarted(5000)) return false;
        QString window;
        if (!waitUntil([&] {
                const ToolResult found = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                                            QStringLiteral("^quillane-test-panel$")});
                window = QString::fromLocal8Bit(found.out).section(QLatin1Char('\n'), 0, 0).trimmed();
                return !window.isEmpty();
            }))
            return false;
        for (const auto& [name, value] : {std::pair{QStringLiteral("_NET_WM_STRUT"), QStringLiteral("70, 0, 32, 0")},
                                          std::pair{QStringLiteral("_NET_WM_STRUT_PARTIAL"),
                                                    QStringLiteral("70, 0, 32, 0, 0, 1079, 0, 0, 0, 1919, 0, 0")}}) {
            if (!runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("-f"), name, QStringLiteral("32c"),
                                                   QStringLiteral("-set"), name, value})
                     .ok())
                return false;
        }
        return waitUntil([] { return workArea() == QRect(70, 32, 1850, 1048); }, 5s);
    }
    // The first desktop's work area, as the window manager publishes it.
    static std::optional<QRect> workArea()
    {
        const ToolResult read = runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
        const QStringList parts = QString::fromLocal8Bit(read.out).section(QLatin1Char('='), 1).split(QLatin1Char(','));
        if (parts.size() < 4) return std::nullopt;
        return QRect(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt(), parts[3].trimmed().toInt());
    }

private:
    QProcess process_;
};

struct DockCase {
    const char* name;
    const char* keys;
    QRect geometry;
};

void PrintTo(const DockCase& c, std::ostream* os)
{
    *os << c.name;
}

class DockingTest : public KeptTest, public ::testing::WithParamInterface<DockCase> {};

TEST_P(DockingTest, ReachesTheWorkAreasOwnEdges)
{
    Panel panel;
    ASSERT_TRUE(panel.reserve()) << "the window manager reserved no space: "
                                 << ::testing::PrintToString(Panel::workArea().value_or(QRect()));
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler(ruler_));
    ASSERT_TRUE(ruler_.pressKey(QString::fromLatin1(GetParam().keys)));
    EXPECT_EQ(ruler_.waitForGeometry(GetParam().geometry), GetParam().geometry);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DockingTest,
    ::testing::Values(DockCase{"CtrlDown", "ctrl+Down", QRect(70, 1038, 1850, 42)},
                      DockCase{"CtrlRight", "ctrl+Right", QRect(1878, 32, 42, 1048)},
                      DockCase{"Home", "Home", QRect(515, 535, 960, 42)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
