// What the environment may not change about start-up: Qt's scale factors never scale the ruler,
// and a missing or unreachable X display is reported in one line instead of a crash.

#include "harness.h"
#include "test_startup_support.h"

#include <QRegularExpression>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace e2e;

namespace {

// The geometry the ruler opens with when no settings exist.
const QRect kDefaultGeometry(100, 100, 622, 42);

// Each case names a test and lists the environment variables it sets before start-up.
struct ScaleCase {
    const char* name;
    EnvironmentEdits environment;
};

// Makes gtest print a case by its name alone.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleFactors : public DisplayTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleFactors, LeaveOneWindowPixelOneScreenPixel)
{
    RulerProcess ruler;
    // Every variable of the case is set on this process before it starts.
    for (const auto& [name, value] : GetParam().environment)
        ruler.setEnvironment(name, value);
    ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
    // With no scaling applied, the window still reports 622 by 42 at (100, 100): one window pixel
    // stays one screen pixel.
    EXPECT_EQ(ruler.waitForGeometry(kDefaultGeometry), kDefaultGeometry);
}

INSTANTIATE_TEST_SUITE_P(
    Startup, ScaleFactors,
    ::testing::Values(
        ScaleCase{"GlobalFactor", {{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2")}}},
        ScaleCase{"ScreenFactors",
                  {{QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("1")},
                   {QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("2")}}},
        ScaleCase{"AllTogether",
                  {{QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("1")},
                   {QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"), QStringLiteral("1")},
                   {QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("1.5")},
                   {QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5")}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DisplayCase {
    const char* name;
    EnvironmentEdits environment;
    QString shownAs; // how the line names the display
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.name; }

// Not a DisplayTest: these cases run without a fixture display.
class NoDisplay : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(NoDisplay, IsReportedInOneLineWithExitCodeOne)
{
    // No arguments; only the environment edits differ between cases.
    const ToolResult run = runQuillane({}, GetParam().environment);
    // A run that did not finish counts as a crash or a hang.
    ASSERT_TRUE(run.finished) << "crashed or hung; error output:\n" << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    // The whole error output must be exactly this one line, newline included.
    EXPECT_EQ(QString::fromLocal8Bit(run.err),
              QStringLiteral("quillane: cannot open the X display %1; start it from a desktop session or set DISPLAY\n")
                  .arg(GetParam().shownAs));
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
}

// One name, used both as DISPLAY and as the expected text of the Unreachable case.
const QString kUnused = unusedDisplay();

INSTANTIATE_TEST_SUITE_P(
    Startup, NoDisplay,
    ::testing::Values(
        DisplayCase{"Unset", {{QStringLiteral("DISPLAY"), QString()}}, QStringLiteral("(DISPLAY is not set)")},
        DisplayCase{"Empty", {{QStringLiteral("DISPLAY"), QStringLiteral("")}}, QStringLiteral("(DISPLAY is empty)")},
        DisplayCase{"Unreachable", {{QStringLiteral("DISPLAY"), kUnused}}, kUnused},
        // Without XWayland a Wayland session has no display for the ruler either.
        DisplayCase{"WaylandOnly",
                    {{QStringLiteral("DISPLAY"), QString()},
                     {QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")},
                     {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")}},
                    QStringLiteral("(DISPLAY is not set)")},
        // Terminal control bytes from the environment never reach the terminal.
        DisplayCase{"ControlBytes", {{QStringLiteral("DISPLAY"), QStringLiteral(":\x1b[2J7\x07")}},
                    QStringLiteral(":?[2J7?")},
        DisplayCase{"OverLong", {{QStringLiteral("DISPLAY"), QStringLiteral(":") + QString(5000, QLatin1Char('9'))}},
                    QStringLiteral(":") + QString(199, QLatin1Char('9')) + QStringLiteral("...")}),
    [](const auto& info) { return std::string(info.param.name); });

class WindowIcon : public DisplayTest {};

// The window carries the icon at every size the desktop asks for. It comes just after the first
// paint, so the test looks until it is there.
TEST_F(WindowIcon, HasEveryHicolorSize)
{
    RulerProcess ruler;
    ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
    // The large -len makes xprop print the whole icon property; each "Icon (W x H)" header gives
    // one size, and a failed run gives none.
    const auto iconSizes = [&ruler] {
        std::vector<std::pair<int, int>> sizes;
        const ToolResult icon = runTool(QStringLiteral("/usr/bin/xprop"),
                                        {QStringLiteral("-len"), QStringLiteral("10000000"), QStringLiteral("-id"),
                                         ruler.window(), QStringLiteral("_NET_WM_ICON")});
        if (!icon.ok()) return sizes;
        const QRegularExpression header(QStringLiteral("Icon \\((\\d+) x (\\d+)\\)"));
        for (auto it = header.globalMatch(QString::fromLocal8Bit(icon.out)); it.hasNext();) {
            const auto match = it.next();
            sizes.emplace_back(match.captured(1).toInt(), match.captured(2).toInt());
        }
        // Sorting lets the sizes match in any order the property holds them.
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    };
    const std::vector<std::pair<int, int>> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    std::vector<std::pair<int, int>> sizes;
    // The assignment inside the wait keeps the last reading, so the expectation below reports what
    // was actually seen.
    waitUntil([&] { return (sizes = iconSizes()) == expected; }, 5s);
    EXPECT_EQ(sizes, expected);
}

} // namespace
