// The measuring overlay on a real X server: a white screen with a black box from (500, 400) to
// (799, 599), both included, measured with real input through the ruler's M and through
// `quillane --measure`; what Ctrl+C copies is read back from the clipboard.

#include "harness.h"
#include "measure_support.h"
#include "test_startup_support.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace e2e;

namespace {

const QString kGapsInTheBox = QStringLiteral("Gaps (650, 500): width 300 px, height 200 px");
const QString kLine = QStringLiteral(
    "Line (1000, 800) \u2013 (1300, 400): \u0394x 300 px, \u0394y 400 px, length 500 px, angle 53.1\u00b0");

// Ctrl+C, after the keys given, until the clipboard holds the expected text: the input before it
// may still be on its way, and keys typed before the overlay has taken the keyboard go elsewhere.
bool copies(const QString& expected, const QStringList& keysBefore = {})
{
    return waitUntil([&] { return typeKeys(keysBefore + QStringList{QStringLiteral("ctrl+c")}) && clipboard() == expected; }, 5s);
}

// The legend's dark panel in the top-left corner, over a white picture.
bool legendShows()
{
    return waitUntil([] {
        const QImage screen = grabScreen();
        const Rgb legend = pixelAt(screen, 16, 16);
        return legend.r < 100 && legend.g < 100 && legend.b < 100;
    });
}

void measureTheBoxAndALine()
{
    ASSERT_TRUE(legendShows()) << "the overlay's legend did not show";
    // Gaps inside the box.
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("650"), QStringLiteral("500")}).ok());
    EXPECT_TRUE(copies(kGapsInTheBox, {QStringLiteral("3")})) << "clipboard: " << clipboard().toStdString();
    // The picture on screen keeps the loupe and the arms for a look.
    grabScreen().save(QDir(artifactFolder()).filePath(QStringLiteral("measure-gaps.png")));

    // A line dragged with real input.
    ASSERT_TRUE(typeKeys({QStringLiteral("1")}));
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("800"), QStringLiteral("mousedown"),
                         QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("1150"), QStringLiteral("600"),
                         QStringLiteral("mousemove"), QStringLiteral("1300"), QStringLiteral("400"), QStringLiteral("mouseup"),
                         QStringLiteral("1")})
                    .ok());
    EXPECT_TRUE(copies(kLine)) << "clipboard: " << clipboard().toStdString();
    grabScreen().save(QDir(artifactFolder()).filePath(QStringLiteral("measure-line.png")));
}

class MeasureOnScreen : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(ShowBoxOnRoot(pictureFolder_.path(), QStringLiteral("black"), kBlack))
            << "the picture did not reach the root window";
    }
    void TearDown() override
    {
        runTool(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#808080")});
        DisplayTest::TearDown();
    }

    QTemporaryDir pictureFolder_;
};

TEST_F(MeasureOnScreen, FromTheRulerAndBackToIt)
{
    RulerProcess ruler;
    ASSERT_TRUE(ruler.placeSettings(PixelRulerSettings()));
    ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
    const auto before = ruler.geometry();
    ASSERT_TRUE(before);
    ASSERT_TRUE(ruler.pressKey(QStringLiteral("m")));
    ASSERT_TRUE(waitUntil([&] { return ruler.visibleWindows(QStringLiteral("^Quillane$")).size() == 2; }))
        << "no overlay beside the ruler";
    // Held down, M opens no second overlay (it reaches the overlay, which has the keyboard).
    ASSERT_TRUE(typeKeys({QStringLiteral("m"), QStringLiteral("m")}));
    measureTheBoxAndALine();
    EXPECT_EQ(ruler.visibleWindows(QStringLiteral("^Quillane$")).size(), 2);

    ASSERT_TRUE(typeKeys({QStringLiteral("Escape")}));
    ASSERT_TRUE(waitUntil([&] { return ruler.visibleWindows(QStringLiteral("^Quillane$")).size() == 1; }));
    EXPECT_TRUE(ruler.running());
    EXPECT_EQ(ruler.geometry(), before);
    // The keyboard is the ruler's again: an arrow key moves it.
    ASSERT_TRUE(waitUntil([&] {
        const ToolResult active = runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
        return active.ok() && QString::fromLocal8Bit(active.out).trimmed() == ruler.window();
    })) << "the ruler is not the active window";
    ASSERT_TRUE(typeKeys({QStringLiteral("Right")}));
    EXPECT_EQ(ruler.waitForGeometry(before->translated(1, 0)), before->translated(1, 0));
}

TEST_F(MeasureOnScreen, AloneFromTheCommandLine)
{
    RulerProcess overlay;
    ASSERT_TRUE(overlay.placeSettings(PixelRulerSettings()));
    const QString program = QDir(overlay.folder()).filePath(QStringLiteral("quillane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLANE_BINARY), program));
    overlay.setLaunch(program, {QStringLiteral("--measure")});
    ASSERT_TRUE(overlay.start()) << overlay.lastError().toStdString();
    EXPECT_EQ(overlay.visibleWindows(QStringLiteral(".*")).size(), 1) << "a ruler beside the overlay";
    // The overlay alone holds none of the user's ruler slots.
    const QDir slotFolder(overlay.folder() + QStringLiteral("/runtime/quillane"));
    for (const QString& name : slotFolder.entryList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(slotFolder.filePath(name)).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << name.toStdString();
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << name.toStdString() << " is held";
        ::close(fd);
    }

    measureTheBoxAndALine();

    ASSERT_TRUE(typeKeys({QStringLiteral("Escape")}));
    EXPECT_EQ(overlay.waitForExit(), 0) << overlay.output().toStdString();
    // The settings file is read, never written.
    EXPECT_EQ(overlay.readSettings(), PixelRulerSettings());
}

// Without the mouse: the pointer placed once, then Space, the arrows and Space draw the line.
TEST_F(MeasureOnScreen, ALineMarkedWithTheKeyboard)
{
    RulerProcess overlay;
    ASSERT_TRUE(overlay.placeSettings(PixelRulerSettings()));
    const QString program = QDir(overlay.folder()).filePath(QStringLiteral("quillane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLANE_BINARY), program));
    overlay.setLaunch(program, {QStringLiteral("--measure")});
    ASSERT_TRUE(overlay.start()) << overlay.lastError().toStdString();
    ASSERT_TRUE(legendShows()) << "the overlay's legend did not show";
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1000"), QStringLiteral("800")}).ok());
    // The gaps copied tell that the overlay has the keyboard before the marking starts.
    EXPECT_TRUE(copies(QStringLiteral("Gaps (1000, 800): width 1920 px, height 1080 px"), {QStringLiteral("3")}))
        << "clipboard: " << clipboard().toStdString();

    // 300 px right and 400 px up, 20 at a time with Shift.
    QStringList keys{QStringLiteral("1"), QStringLiteral("space")};
    for (int i = 0; i < 15; ++i) keys << QStringLiteral("shift+Right");
    for (int i = 0; i < 20; ++i) keys << QStringLiteral("shift+Up");
    keys << QStringLiteral("space");
    ASSERT_TRUE(typeKeys(keys));
    EXPECT_TRUE(copies(kLine)) << "clipboard: " << clipboard().toStdString();
    grabScreen().save(QDir(artifactFolder()).filePath(QStringLiteral("measure-keyboard-line.png")));

    ASSERT_TRUE(typeKeys({QStringLiteral("Escape")}));
    EXPECT_EQ(overlay.waitForExit(), 0) << overlay.output().toStdString();
}

TEST(MeasureWithoutADisplay, IsReportedInOneLineWithExitCodeOne)
{
    const ToolResult run = runQuillane({QStringLiteral("--measure")}, {{QStringLiteral("DISPLAY"), QString()}});
    ASSERT_TRUE(run.finished) << "crashed or hung; error output:\n" << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(QString::fromLocal8Bit(run.err),
              QStringLiteral("quillane: cannot open the X display (DISPLAY is not set); start it from a desktop "
                             "session or set DISPLAY\n"));
}

TEST(MeasureOption, IsListedByHelp)
{
    const ToolResult run = runQuillane({QStringLiteral("--help")}, {{QStringLiteral("DISPLAY"), QString()}});
    ASSERT_TRUE(run.ok()) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("--measure")) << run.out.toStdString();
}

} // namespace
