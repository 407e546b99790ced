// Every way of closing the real program saves, a ruler trimmed to nothing comes back with real
// keys, and the see-through face lets the pointer through to the window below.

#include "harness.h"

#include <QProcess>
#include <QThread>
#include <QtEndian>

#include <sys/stat.h>


using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};
const QRect kDefaultGeometry(100, 100, 622, 42);
constexpr int kMidRow = 21;

bool faceShown(const QImage& image) { return pixelAt(image, 250, kMidRow) == kFace; }

class ClosingTest : public DisplayTest {
protected:
    void startDefaultRuler()
    {
        ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
        const QImage shot = ruler_.waitForWindowImage(faceShown);
        ASSERT_TRUE(faceShown(shot)) << "the face never showed";
        ASSERT_EQ(ruler_.geometry(), kDefaultGeometry);
    }

    // Ends with exit code 0 and a whole settings file that holds the given width.
    void expectSavedExit(int width)
    {
        const auto exitCode = ruler_.waitForExit();
        ASSERT_TRUE(exitCode) << ruler_.lastError().toStdString();
        EXPECT_EQ(*exitCode, 0);
        const auto record = ruler_.readSettings();
        ASSERT_TRUE(record) << "no settings file";
        ASSERT_EQ(record->size(), 72);
        EXPECT_EQ(qFromLittleEndian<qint32>(record->constData() + 32), width);
    }

    RulerProcess ruler_;
};

TEST_F(ClosingTest, WindowManagersCloseCommandSavesAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("shift+Left")));
    ASSERT_TRUE(ruler_.waitForGeometry(QRect(80, 100, 622, 42)));
    const ToolResult closed = runTool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), ruler_.window()});
    ASSERT_TRUE(closed.ok()) << closed.err.toStdString();
    ASSERT_NO_FATAL_FAILURE(expectSavedExit(622));
    EXPECT_EQ(qFromLittleEndian<qint32>(ruler_.readSettings()->constData() + 40), 80);
}

TEST_F(ClosingTest, ExitInTheRightClickMenuSavesAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    ASSERT_TRUE(ruler_.doubleClick(QPoint(500, kMidRow)));  // trims the start: a width to find in the file
    ASSERT_TRUE(ruler_.waitForGeometry(QRect(600, 100, 122, 42)));
    ASSERT_TRUE(ruler_.movePointer(QPoint(60, kMidRow)));
    ASSERT_TRUE(ruler_.pressButton(3));
    ASSERT_TRUE(ruler_.releaseButton(3));
    // "E&xit" answers to x once the menu is up; until then x means nothing to the ruler.
    bool ended = false;
    for (int attempt = 0; attempt < 10 && !ended; ++attempt) {
        ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("x")}).ok());
        ended = ruler_.waitForExit(500ms).has_value();
    }
    ASSERT_TRUE(ended) << "x in the menu did not end the program";
    ASSERT_NO_FATAL_FAILURE(expectSavedExit(122));
}

// Both trims at column 0 leave one pixel; the ruler keeps the keyboard, and Home, sent to the
// focused window without activating it again, brings it back whole.
TEST_F(ClosingTest, RulerTrimmedToNothingComesBackWithHome)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    ASSERT_TRUE(ruler_.activate());
    ASSERT_TRUE(ruler_.doubleClick(QPoint(0, kMidRow)));
    ASSERT_TRUE(ruler_.doubleClick(QPoint(0, kMidRow)));
    const auto trimmed = ruler_.waitForGeometry(QRect(100, 100, 1, 42));
    ASSERT_EQ(trimmed, QRect(100, 100, 1, 42));
    ASSERT_TRUE(ruler_.movePointerOnScreen(QPoint(1900, 1000)));
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Home")}).ok());
    const QRect centred(480, (1080 - 42) / 2, 960, 42);
    EXPECT_EQ(ruler_.waitForGeometry(centred), centred);
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}).ok());
    ASSERT_NO_FATAL_FAILURE(expectSavedExit(960));
}

// A window that reports the clicks it gets, under the ruler.
class ClickRecorder {
public:
    ClickRecorder()
    {
        // Line-buffered, or xev keeps its report in a buffer until it ends.
        process_.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-geometry"), QStringLiteral("800x200+20+20"),
                                               QStringLiteral("-event"), QStringLiteral("button")});
    }
    ~ClickRecorder()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    bool started() { return process_.waitForStarted(5000); }
    bool sawPress()
    {
        process_.waitForReadyRead(50);  // no event loop runs here to fetch the output
        output_ += process_.readAllStandardOutput();
        return output_.contains("ButtonPress");
    }

private:
    QProcess process_;
    QByteArray output_;
};

TEST_F(ClosingTest, SeeThroughFaceShowsAndPassesClicksToTheWindowBelow)
{
    ClickRecorder below;
    ASSERT_TRUE(below.started()) << "xev did not start";
    ASSERT_TRUE(waitUntil([] {
        const ToolResult r = runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                 QStringLiteral("--name"), QStringLiteral("Event Tester")});
        return r.ok();
    })) << "the window below never showed";
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());

    const QPoint facePixel(250, kMidRow);  // between ticks, clear of the readout
    const QPoint onScreen = kDefaultGeometry.topLeft() + facePixel;
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("F4")));
    const auto throughShown = [&](const QImage& screen) {
        return pixelAt(screen, onScreen.x(), onScreen.y()) == Rgb{255, 255, 255};
    };
    ASSERT_TRUE(waitUntil([&] { return throughShown(grabScreen()); }))
        << "the face pixel still hides the white window below";
    // The frame is no key colour: it still shows.
    EXPECT_EQ(pixelAt(grabScreen(), kDefaultGeometry.left(), kDefaultGeometry.top() + kMidRow), kBlack);

    ASSERT_TRUE(ruler_.movePointerOnScreen(onScreen));
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")}).ok());
    EXPECT_TRUE(waitUntil([&] { return below.sawPress(); }, 3s)) << "the click never reached the window below";
    EXPECT_TRUE(ruler_.running());
}

// A FIFO named like the settings file neither holds up the start nor is replaced at the end.
TEST_F(ClosingTest, FifoInPlaceOfTheSettingsFileStartsTheDefaultRuler)
{
    const QByteArray dat = ruler_.settingsPath().toLocal8Bit();
    ASSERT_EQ(::mkfifo(dat.constData(), 0600), 0);
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Escape")));
    const auto exitCode = ruler_.waitForExit();
    ASSERT_TRUE(exitCode) << ruler_.lastError().toStdString();
    EXPECT_EQ(*exitCode, 0);
    struct stat info {};
    ASSERT_EQ(::lstat(dat.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Every field at its largest (see-through, 32767 x 32767 at 2147483647) gives the default size
// at the default place on a real server, as quickly as any start.
TEST_F(ClosingTest, RecordOfLargestValuesStartsAUsableRuler)
{
    QByteArray record;
    for (int i = 0; i < 18; ++i) record.append("\xFF\xFF\xFF\x7F", 4);
    ASSERT_TRUE(ruler_.placeSettings(record));
    ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
    const QRect expected(100, 100, 42, 622);  // its orientation byte says vertical
    EXPECT_EQ(ruler_.waitForGeometry(expected), expected);
}

// Turning near the bottom of the screen, where the window manager keeps windows on screen,
// and putting the ruler on top, which makes a new X window: the ruler stays 42 thick and keeps
// the keyboard, so keys sent to the focused window go on working.
TEST_F(ClosingTest, TurnsNearTheScreensEdgeKeepTheThicknessAndTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    ASSERT_TRUE(ruler_.activate());
    const auto key = [](const QString& keys) {
        return runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}).ok();
    };
    ASSERT_TRUE(key(QStringLiteral("ctrl+Down")));  // docked at the bottom, full width
    const QRect docked(0, 1080 - 42, 1920, 42);
    ASSERT_EQ(ruler_.waitForGeometry(docked), docked);
    for (int turn = 0; turn < 4; ++turn) {
        ASSERT_TRUE(key(QStringLiteral("F2")));
        const bool vertical = turn % 2 == 0;
        ASSERT_TRUE(waitUntil([&] {
            const auto g = ruler_.geometry();
            return g && (vertical ? g->width() == 42 && g->height() == 1920 : g->height() == 42 && g->width() == 1920);
        })) << "turn " << turn << " left the ruler at " << ::testing::PrintToString(ruler_.geometry().value_or(QRect()));
        // Nothing later changes it.
        QThread::msleep(300);
        const auto settled = ruler_.geometry();
        ASSERT_TRUE(settled);
        EXPECT_EQ(vertical ? settled->width() : settled->height(), 42) << "turn " << turn;
    }
    ASSERT_TRUE(key(QStringLiteral("F5")));
    ASSERT_TRUE(waitUntil([&] { return ruler_.findWindow(2s) && ruler_.property(QStringLiteral("_NET_WM_STATE")).value_or(QString()).contains(QStringLiteral("ABOVE")); }))
        << "the ruler did not go on top";
    ASSERT_TRUE(key(QStringLiteral("Home")));
    const QRect centred(480, (1080 - 42) / 2, 960, 42);
    EXPECT_EQ(ruler_.waitForGeometry(centred), centred) << "keys no longer reach the ruler after it went on top";
}

} // namespace
