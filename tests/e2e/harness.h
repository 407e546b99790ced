#pragma once

// Drives the real program on a real X server: starts a private copy of it, finds its window,
// sends real (XTEST) input through xdotool and reads back geometry, X properties and pixels.

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>

namespace e2e {

using namespace std::chrono_literals;

// Polls about every 50 ms; true as soon as the predicate holds, false once the timeout passes.
bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout = 10s);

struct ToolResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    bool ok() const { return finished && exitCode == 0; }
};

// Runs an external tool with an argument list; a tool that outlives the timeout is killed.
ToolResult runTool(const QString& program, const QStringList& arguments,
                   std::chrono::milliseconds timeout = 10s);

// Moves the pointer to a point of the screen and clicks the button there.
bool clickOnScreen(QPoint onScreen, int button = 1);

// A window's area on the screen, inside the window manager's frame, as xwininfo reports it.
std::optional<QRect> windowArea(const QString& window);

// Where the options dialog's current page begins on the screen: the top-left of its grey header
// strip, found in a grab of the dialog's window.
std::optional<QPoint> optionsPageOrigin(const QString& dialog);

// Empty when an X display answers, else why not.
QString displayProblem();

// Starts an X server of the test's own in `server` (Xvfb, with `arguments` added to the ones every
// private server takes); its display's name (":N") once the server has chosen one, else empty.
QString startPrivateXvfb(QProcess& server, const QStringList& arguments);

// An X server of the test's own with openbox on it, for as long as the object lives; an empty
// name when either did not start.
class PrivateDisplay {
public:
    explicit PrivateDisplay(const QString& size);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    QString name() const { return name_; }
    // Ends the X server at once, as a logout does, and waits until it has gone.
    void killServer();

    // The harness and the programs it starts talk to the X server that DISPLAY names.
    class Use {
    public:
        explicit Use(const PrivateDisplay& display);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        QByteArray saved_;
    };

private:
    QProcess server_;
    QProcess windowManager_;
    QString name_;
};

// A folder in the build tree for screenshots and logs of failed tests.
QString artifactFolder();

// The whole root window; a null image when the grab failed.
QImage grabScreen();

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
void PrintTo(const Rgb& colour, std::ostream* os);

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRootGrey{0x80, 0x80, 0x80};

// The colour at (x, y), or an impossible colour (-1, -1, -1) outside the image so that a
// comparison fails visibly instead of reading out of bounds.
Rgb pixelAt(const QImage& image, int x, int y);

class RulerProcess {
public:
    RulerProcess();
    ~RulerProcess();
    RulerProcess(const RulerProcess&) = delete;
    RulerProcess& operator=(const RulerProcess&) = delete;

    // The private folder that holds the program copy and its settings file.
    QString folder() const;
    QString settingsPath() const;
    bool placeSettings(const QByteArray& record);
    std::optional<QByteArray> readSettings() const;

    // Before start(): run this program with these arguments instead of the private copy (an
    // installed copy, or one run through setpriv); the program keeps the process id, so the
    // window is still found by it.
    void setLaunch(const QString& program, const QStringList& arguments);
    // Before start(): set a variable of the program's environment, or remove it with a null value.
    void setEnvironment(const QString& name, const QString& value);

    // Parks the pointer in the screen's far corner, launches the copy and waits for its
    // window. On false, lastError() says why.
    bool start(std::chrono::milliseconds timeout = 10s);
    QString lastError() const { return error_; }
    bool running() const;
    qint64 processId() const { return process_.processId(); }
    QString output() const;

    // The visible top-level window titled "Quillane" of this process. Toggling stay-on-top
    // re-creates it, so findWindow() may be called again at any time.
    QString window() const { return window_; }
    // The visible windows of this process whose titles match the pattern, oldest first.
    QStringList visibleWindows(const QString& titlePattern = QStringLiteral(".*")) const;
    // The newest of them, if there is one.
    std::optional<QString> windowNamed(const QString& titlePattern) const;
    // Opens the options dialog as a user does: a right-click on the ruler's bottom row (its
    // tooltip opens below it), then the menu's first item, "&Options...", in any language. The
    // dialog's window once one of this process with a matching title shows its first page; on
    // nullopt, lastError() says why.
    std::optional<QString> openOptionsDialog(const QString& titlePattern);
    bool findWindow(std::chrono::milliseconds timeout = 10s);

    std::optional<QRect> geometry() const;
    // Polls until the geometry equals the expected one; returns the last geometry read.
    std::optional<QRect> waitForGeometry(const QRect& expected, std::chrono::milliseconds timeout = 5s);
    // The value part of `xprop -id WIN NAME`, or nullopt when the property is not set.
    std::optional<QString> property(const QString& name) const;

    // Makes the window the active one through the window manager, so that keys reach it.
    bool activate();
    // Activates the window, then types the keys (xdotool names, e.g. "Escape", "ctrl+Home").
    bool pressKey(const QString& keys);

    // Pointer positions are relative to the window's current top-left corner. A pointer that
    // rests over the window opens its tooltip just below the pointer, and screen grabs show it.
    bool movePointer(QPoint inWindow);
    bool movePointerOnScreen(QPoint onScreen);
    bool pressButton(int button = 1);
    bool releaseButton(int button = 1);
    bool doubleClick(QPoint inWindow);
    // Left-button drag from a point of the window by the given travel, in a few pointer moves.
    bool drag(QPoint fromInWindow, QPoint travel, int steps = 5);

    // The window's pixels from a grab of the root; null when the grab or geometry failed.
    QImage grabWindow() const;
    // Grabs the window until the predicate holds or the timeout passes; returns the last grab.
    QImage waitForWindowImage(const std::function<bool(const QImage&)>& predicate,
                              std::chrono::milliseconds timeout = 5s) const;

    // The exit code once the process has ended by itself, or nullopt after the timeout
    // (or when it crashed).
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = 10s);

private:
    bool xdotool(const QStringList& arguments);

    QTemporaryDir dir_;
    QProcess process_;
    QString launchProgram_;
    QStringList launchArguments_;
    QList<std::pair<QString, QString>> environment_;
    QString window_;
    QString error_;
};

// Base for tests that need the display: fails (never skips) without one, and keeps a
// screenshot of every failed test in artifactFolder(). Every RulerProcess keeps its program's
// output there itself when the test has failed, however long it lives.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace e2e

// Readable failure messages for Qt's geometry types (found by argument-dependent lookup).
void PrintTo(const QRect& rect, std::ostream* os);
void PrintTo(const QPoint& point, std::ostream* os);
