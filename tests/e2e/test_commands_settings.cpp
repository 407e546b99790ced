// Keyboard, wheel and double-click commands on the real program, and what its settings file
// carries from one run to the next.

#include "harness.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <csignal>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

using namespace e2e;

namespace {

// The face colour of a default ruler; tickFaults also expects it on the first pixel past each
// tick's end.
constexpr Rgb kFace{250, 240, 230};
// The default ruler is 622 by 42 at (100, 100); turning it swaps width and height, which gives the
// 42 by 622 rectangles the tests below wait for.
const QRect kDefaultGeometry(100, 100, 622, 42);
// Halfway across the 42-pixel thickness; with column 250 it is the face pixel faceShown probes.
constexpr int kMidRow = 21;
// Far from every window the tests open, so that no tooltip or marker gets in a grab.
constexpr QPoint kParkedPointer{1910, 1070};
// Matched as a substring of the whole _NET_WM_STATE text, so it is found wherever it sits in the
// list of states.
const QString kAbove = QStringLiteral("_NET_WM_STATE_ABOVE");

// Goes through the PrintTo overload for Rgb, so failure texts show colours the way gtest prints
// them.
std::string rgbText(const Rgb& colour)
{
    std::ostringstream out;
    PrintTo(colour, &out);
    return out.str();
}

// Lists at most 12 faults: 20 faults give 12 lines and then "... and 8 more".
std::string describe(const std::vector<std::string>& faults)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < faults.size() && i < 12; ++i)
        out << "\n  " << faults[i];
    if (faults.size() > 12)
        out << "\n  ... and " << faults.size() - 12 << " more";
    return out.str();
}

// Collects a wrong pixel instead of failing at once, so a single EXPECT can report every wrong
// pixel of a shot.
void expectPixel(const QImage& image, int x, int y, const Rgb& expected, const std::string& what,
                 std::vector<std::string>& faults)
{
    const Rgb actual = pixelAt(image, x, y);
    if (actual != expected)
        faults.push_back(what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + rgbText(actual)
                         + ", expected " + rgbText(expected));
}

// One expected tick: its position along the scale and how far it reaches in from each long edge.
struct Tick {
    int at;     // distance from the scale's start
    int length; // pixels from each long edge
};

// A tick reaches exactly its length in from both long edges of the ruler.
std::vector<std::string> tickFaults(const QImage& image, bool vertical, const std::vector<Tick>& ticks)
{
    std::vector<std::string> faults;
    // The thickness: width for a vertical ruler, height for a horizontal one. On a 42-thick ruler
    // a tick of length 12 must cover rows 0-11 and 30-41.
    const int across = vertical ? image.width() : image.height();
    // Maps (along, inward) to image coordinates, so one loop checks both orientations.
    const auto point = [vertical](int along, int inward) { return vertical ? QPoint(inward, along) : QPoint(along, inward); };
    for (const Tick& tick : ticks) {
        const std::string name = "tick at " + std::to_string(tick.at);
        for (int in = 0; in < tick.length; ++in) {
            for (const QPoint p : {point(tick.at, in), point(tick.at, across - 1 - in)})
                expectPixel(image, p.x(), p.y(), kBlack, name, faults);
        }
        // The first pixel past each end must be face (row 12 and row 29 for length 12), so a tick
        // drawn too long is caught as well as one drawn too short.
        for (const QPoint p : {point(tick.at, tick.length), point(tick.at, across - 1 - tick.length)})
            expectPixel(image, p.x(), p.y(), kFace, "beyond the " + name, faults);
    }
    return faults;
}

// Used as a wait predicate: true only when this single tick is drawn exactly.
bool tickShown(const QImage& image, bool vertical, const Tick& tick)
{
    return tickFaults(image, vertical, {tick}).empty();
}

bool faceShown(const QImage& image) { return pixelAt(image, 250, kMidRow) == kFace; }

// Reads the 4-byte little-endian integer at `offset`. The tests read units at 24, height at 28,
// width at 32, top at 36 and left at 40.
qint32 storedInt(const QByteArray& record, int offset)
{
    return qFromLittleEndian<qint32>(record.constData() + offset);
}

// False when the window has no _NET_WM_STATE at all.
bool stateHasAbove(const RulerProcess& ruler)
{
    const auto state = ruler.property(QStringLiteral("_NET_WM_STATE"));
    return state && state->contains(kAbove);
}

// The wheel notches and clicks a hand would give: press and release of one button.
bool clickButton(RulerProcess& ruler, int button)
{
    // The release is sent only if the press succeeded.
    return ruler.pressButton(button) && ruler.releaseButton(button);
}

class CommandTest : public DisplayTest {
protected:
    void startRuler()
    {
        ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
    }

    // startRuler's ASSERT only leaves startRuler, so its fatal failure has to be checked here
    // before the window is inspected.
    void startDefaultRuler()
    {
        startRuler();
        if (HasFatalFailure())
            return;
        // Waits for a shot that faceShown accepts; the assertion then checks whatever shot came
        // back, so a timeout reports the colour it saw.
        const QImage shot = ruler_.waitForWindowImage(faceShown);
        ASSERT_TRUE(faceShown(shot)) << "the face never showed at (250, 21); saw "
                                     << rgbText(pixelAt(shot, 250, kMidRow));
        ASSERT_EQ(ruler_.geometry(), kDefaultGeometry);
    }

    // Esc has to reach the ruler's window. A clean end gives exit code 0, and after that the
    // settings file can be read.
    void endWithEscape()
    {
        ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Escape"))) << "the window could not be activated";
        const auto exitCode = ruler_.waitForExit();
        ASSERT_TRUE(exitCode) << ruler_.lastError().toStdString();
        EXPECT_EQ(*exitCode, 0);
    }

    RulerProcess ruler_;
};

// Every command the user gave is in the file after Esc, and the next start shows it again.
TEST_F(CommandTest, KeyCommandsAreSavedOnExitAndRestoredAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    // F2 turns the ruler in place, swapping 622 by 42 for 42 by 622. shift+Right then moves it 20
    // pixels right, from left 100 to 120.
    const QRect vertical(100, 100, 42, 622);
    const QRect moved(120, 100, 42, 622);

    // The units field ends at 1 and the restart shows centimetres. Of the commands sent here, only
    // F3 is not otherwise accounted for by the checks below.
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("F3")));
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("F2")));
    ASSERT_EQ(ruler_.waitForGeometry(vertical), vertical);

    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Page_Up")));
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Page_Up")));
    // 235 of 255 as the window manager's 32-bit fraction of fully opaque.
    constexpr qulonglong kOpacity235 = 235ULL * (0xffffffffULL / 255);
    std::optional<QString> opacity;
    // The window manager's 32-bit value may be rounded either way, so anything within one of the
    // target ends the wait.
    waitUntil([&] {
        opacity = ruler_.property(QStringLiteral("_NET_WM_WINDOW_OPACITY"));
        return opacity && opacity->toULongLong() + 1 >= kOpacity235 && opacity->toULongLong() <= kOpacity235 + 1;
    });
    ASSERT_TRUE(opacity) << "no _NET_WM_WINDOW_OPACITY after two Page Up";
    EXPECT_NEAR(static_cast<double>(opacity->toULongLong()), static_cast<double>(kOpacity235), 1.0);

    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("shift+Right")));
    ASSERT_EQ(ruler_.waitForGeometry(moved), moved);

    // Kept so that after F5 the test can tell a restyled window from a newly created one.
    const QString windowBefore = ruler_.window();
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("F5")));
    // Looks the window up again, since F5 is the step that could have replaced it.
    ASSERT_TRUE(ruler_.findWindow());
    EXPECT_TRUE(waitUntil([&] { return stateHasAbove(ruler_); }, 5s))
        << "_NET_WM_STATE after F5: " << ruler_.property(QStringLiteral("_NET_WM_STATE")).value_or("(not set)").toStdString();
    EXPECT_EQ(ruler_.window(), windowBefore) << "F5 replaced the window instead of restyling it";
    EXPECT_EQ(ruler_.geometry(), moved);

    ASSERT_NO_FATAL_FAILURE(endWithEscape());
    const auto record = ruler_.readSettings();
    ASSERT_TRUE(record) << "no settings file in " << ruler_.folder().toStdString();
    ASSERT_EQ(record->size(), 72);
    // Bytes 17, 18 and 20 hold stay-on-top, orientation and opacity; the 32-bit fields follow from
    // offset 24.
    EXPECT_EQ(record->at(17), 1) << "stay on top";
    EXPECT_EQ(record->at(18), 1) << "orientation";
    EXPECT_EQ(record->mid(20, 4), QByteArray::fromHex("eb000000")) << "opacity";
    struct Field {
        const char* name;
        int offset;
        qint32 value;
    };
    for (const Field& field : {Field{"units", 24, 1}, Field{"height", 28, 622}, Field{"width", 32, 42},
                               Field{"top", 36, 100}, Field{"left", 40, 120}})
        EXPECT_EQ(storedInt(*record, field.offset), field.value) << field.name;

    // Same folder, so this start reads the file the first run just wrote.
    ASSERT_TRUE(ruler_.start()) << "second start in the same folder: " << ruler_.lastError().toStdString();
    EXPECT_EQ(ruler_.waitForGeometry(moved), moved);
    EXPECT_TRUE(waitUntil([&] { return stateHasAbove(ruler_); }, 5s))
        << "_NET_WM_STATE after the restart: "
        << ruler_.property(QStringLiteral("_NET_WM_STATE")).value_or("(not set)").toStdString();

    // Whole centimetres (length 12) at rows 37 and 75 of a vertical scale; their neighbour
    // rows hold no finer tick. Columns 0 and 1 carry the marker at its first place.
    const std::vector<Tick> centimetres{{37, 12}, {75, 12}};
    // Waits until the window has the moved size and the second centimetre tick is exact, so the
    // restored units are on screen.
    const QImage shot = ruler_.waitForWindowImage([&](const QImage& image) {
        return image.size() == moved.size() && tickShown(image, true, centimetres.back());
    });
    ASSERT_EQ(shot.size(), moved.size());
    std::vector<std::string> faults = tickFaults(shot, true, centimetres);
    // Back on top, it wears the 3-pixel frame F5 gave it.
    for (const int row : {36, 38, 74, 76}) {
        expectPixel(shot, 2, row, kBlack, "the frame of a ruler on top", faults);
        expectPixel(shot, moved.width() - 3, row, kBlack, "the frame of a ruler on top", faults);
        expectPixel(shot, 3, row, kFace, "between ticks", faults);
        expectPixel(shot, moved.width() - 4, row, kFace, "between ticks", faults);
    }
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

struct BadFile {
    const char* name;
    QByteArray content;
};

void PrintTo(const BadFile& file, std::ostream* os) { *os << file.name; }

// Only 40 of the 72 bytes. Each field in it differs from the defaults, so any field applied from
// it would move or recolour the ruler.
QByteArray truncatedRecord()
{
    // The first 40 bytes of a record for a small magenta vertical pixel ruler 200 pixels down:
    // applied even in part, it would show on the screen.
    QByteArray record(40, '\0');
    // The four 32-bit words at offsets 0, 4, 8 and 12 all get the same colour value.
    for (int colour = 0; colour < 4; ++colour)
        qToLittleEndian<quint32>(0x00ff00ffU, record.data() + 4 * colour);
    // Orientation byte 1 is vertical and opacity byte 20 is 200. Units 2 is pixels, height 300,
    // width 40, top 200.
    record[18] = 1;
    record[20] = char(200);
    qToLittleEndian<qint32>(2, record.data() + 24);
    qToLittleEndian<qint32>(300, record.data() + 28);
    qToLittleEndian<qint32>(40, record.data() + 32);
    qToLittleEndian<qint32>(200, record.data() + 36);
    return record;
}

class UnusableSettings : public CommandTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnusableSettings, StartTheDefaultRuler)
{
    // The file must be in place before start, because the program reads it only while starting.
    ASSERT_TRUE(ruler_.placeSettings(GetParam().content));
    ASSERT_NO_FATAL_FAILURE(startRuler());
    EXPECT_EQ(ruler_.waitForGeometry(kDefaultGeometry), kDefaultGeometry);
    const QImage shot = ruler_.waitForWindowImage(faceShown);
    EXPECT_TRUE(faceShown(shot)) << "saw " << rgbText(pixelAt(shot, 250, kMidRow)) << " at (250, 21)";
}

// A short record, and a full-length record of zero bytes; each must still yield the default ruler.
INSTANTIATE_TEST_SUITE_P(Files, UnusableSettings,
                         ::testing::Values(BadFile{"Truncated", truncatedRecord()},
                                           BadFile{"AllZero", QByteArray(72, '\0')}),
                         [](const auto& info) { return std::string(info.param.name); });

// The anchored title match counts only windows titled exactly Quillane. xdotool prints one id per
// line.
QStringList visibleRulerWindows()
{
    const ToolResult found = runTool(QStringLiteral("/usr/bin/xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^Quillane$")});
    return QString::fromLocal8Bit(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Ends the second ruler however the test leaves, so that it cannot linger into other tests.
class SecondRuler {
public:
    // Sends SIGTERM, then waits up to 5 s for the window to disappear, so the next test starts
    // with one ruler on screen.
    ~SecondRuler()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        if (!window_.isEmpty())
            waitUntil([&] { return !visibleRulerWindows().contains(window_); }, 5s);
    }
    void adopt(const QString& window, pid_t pid)
    {
        window_ = window;
        pid_ = pid;
    }

private:
    QString window_;
    pid_t pid_ = 0;
};

TEST_F(CommandTest, CtrlNStartsASecondRulerAndTurnsTheFirst)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("ctrl+n")));

    SecondRuler second;
    QStringList windows;
    // The wait's result is ignored on purpose: the count is checked by EXPECT_EQ below, which also
    // prints the windows found.
    waitUntil([&] {
        windows = visibleRulerWindows();
        return windows.size() >= 2;
    });
    // Adopts each window that is not the test's own; if more than one were found, the last one
    // adopted is the one ended.
    for (const QString& id : windows) {
        if (id.trimmed() == ruler_.window())
            continue;
        const ToolResult pid = runTool(QStringLiteral("/usr/bin/xdotool"), {QStringLiteral("getwindowpid"), id.trimmed()});
        // toInt gives 0 when the text is not a number, so only a real process id is adopted.
        const int value = QString::fromLocal8Bit(pid.out).trimmed().toInt();
        if (value > 0)
            second.adopt(id.trimmed(), value);
    }
    EXPECT_EQ(windows.size(), 2) << "visible windows named Quillane: " << windows.join(QLatin1Char(' ')).toStdString();
    const QRect turned(100, 100, 42, 622);
    EXPECT_EQ(ruler_.waitForGeometry(turned), turned);
}

// The processes running this test's copy of the program.
std::vector<pid_t> rulerProcesses(const QString& program)
{
    std::vector<pid_t> found;
    const QString wanted = QFileInfo(program).canonicalFilePath();
    // Matches on the resolved path of /proc/<pid>/exe, so copies of the program run from other
    // folders are not counted.
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (number && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == wanted)
            found.push_back(pid);
    }
    return found;
}

// A key held down repeats; the ruler starts one copy for the press, not one per repeat.
TEST_F(CommandTest, AHeldCtrlNStartsOneRuler)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    const QString program = QDir(ruler_.folder()).filePath(QStringLiteral("quillane"));
    ASSERT_TRUE(ruler_.activate());
    // keydown holds ctrl+n until the keyup 3 s later, letting the server auto-repeat the key.
    ASSERT_TRUE(runTool(QStringLiteral("/usr/bin/xdotool"), {QStringLiteral("keydown"), QStringLiteral("ctrl+n")}).ok());
    // Well past the repeat delay: dozens of repeats at the server's rate.
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(runTool(QStringLiteral("/usr/bin/xdotool"), {QStringLiteral("keyup"), QStringLiteral("ctrl+n")}).ok());

    std::vector<pid_t> running;
    // Waits for at least the one new copy; the sleep after it gives any repeat-started copies time
    // to appear too.
    waitUntil([&] {
        running = rulerProcesses(program);
        return running.size() >= 2;
    });
    // Copies a repeat would have started have had time to show.
    std::this_thread::sleep_for(2s);
    running = rulerProcesses(program);
    const std::size_t count = running.size();
    // Every copy except the test's own is ended, so none lingers; ruler_ is then checked for its
    // turn.
    for (const pid_t pid : running)
        if (pid != ruler_.processId())
            ::kill(pid, SIGTERM);
    // The first ruler plus the single copy started by the press.
    EXPECT_EQ(count, 2u);
    const QRect turned(100, 100, 42, 622);
    EXPECT_EQ(ruler_.waitForGeometry(turned), turned);
}

// Two notches up from inch step past centimetre to pixel.
TEST_F(CommandTest, TwoWheelNotchesStepTwoUnits)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    // The bottom row of the window, which is still inside it, since the height is 42 and rows run
    // 0 to 41.
    ASSERT_TRUE(ruler_.movePointer({300, kDefaultGeometry.height() - 1}));
    ASSERT_TRUE(clickButton(ruler_, 4));
    ASSERT_TRUE(clickButton(ruler_, 4));
    ASSERT_TRUE(ruler_.movePointerOnScreen(kParkedPointer));

    // Pixel scale: 50 px ticks of 12, 25 px of 10, 10 and 5 px of 6; none in between.
    const std::vector<Tick> pixels{{50, 12}, {100, 12}, {150, 12}, {25, 10}, {75, 10}, {110, 6}, {115, 6}};
    const QImage shot = ruler_.waitForWindowImage([&](const QImage& image) { return tickShown(image, false, pixels.front()); });
    std::vector<std::string> faults = tickFaults(shot, false, pixels);
    // Columns 112 and 137 fall between 5-pixel ticks. Row 1 is inside even the shortest tick's
    // reach, so a stray finer tick would show there.
    for (const int column : {112, 137})
        expectPixel(shot, column, 1, kFace, "between ticks", faults);
    EXPECT_TRUE(faults.empty()) << describe(faults);

    ASSERT_NO_FATAL_FAILURE(endWithEscape());
    const auto record = ruler_.readSettings();
    ASSERT_TRUE(record && record->size() == 72);
    // Units 2 is pixel, two steps up from the default.
    EXPECT_EQ(storedInt(*record, 24), 2) << "units";
}

TEST_F(CommandTest, FirstDoubleClickTrimsTheStart)
{
    ASSERT_NO_FATAL_FAILURE(startDefaultRuler());
    ASSERT_TRUE(ruler_.movePointer({200, kMidRow}));
    // Two clicks 80 ms apart are taken as one double-click.
    const ToolResult clicks = runTool(QStringLiteral("/usr/bin/xdotool"),
                                      {QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                       QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(clicks.ok()) << clicks.err.toStdString();
    // A double-click at column 200 trims everything before it: the left edge moves from 100 to 300
    // and the width shrinks from 622 to 422.
    const QRect trimmed(300, 100, 422, 42);
    EXPECT_EQ(ruler_.waitForGeometry(trimmed), trimmed);
}

} // namespace
