/*
 * Drives a copy of the ruler program on an X display for end-to-end tests. runTool runs external X
 * tools (xdotool, xwininfo, xprop, import, xdpyinfo) with timeouts, and waitUntil polls their
 * answers until a condition holds. RulerProcess starts the program from its own temporary folder
 * with an adjusted environment and finds its window by process id and title. Its geometry,
 * property, pointer, key and grab calls all go through that window id, and they give nullopt,
 * false or a null image while the id is empty, so start() or findWindow() must succeed first.
 * PrivateDisplay starts Xvfb and openbox, and its Use guard points DISPLAY at them. DisplayTest
 * checks the display before each test and saves a screenshot after a failed one.
 */
#include "harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <iostream>
#include <ostream>

namespace e2e {

namespace {

// The poll step of waitUntil: with the default 10 s timeout, the predicate runs at most about 200
// times.
constexpr auto kPollInterval = 50ms;
const QString kXdotool = QStringLiteral("/usr/bin/xdotool");
// /usr/local/bin may hold stand-ins of these tools; the real ones are in /usr/bin.
const QString kImport = QStringLiteral("/usr/bin/import");

// Decodes in the local 8-bit encoding and trims both ends, so a tool's trailing newline does not
// spoil comparisons such as a window id against window_.
QString text(const QByteArray& bytes) { return QString::fromLocal8Bit(bytes).trimmed(); }

// Returns the integer of the first report row that consists of exactly the label, a colon and a
// number, with optional whitespace around them. For example, "  Width: 640" with the label "Width"
// gives 640.
std::optional<int> fieldAfter(const QString& report, const QString& label)
{
    // The anchored pattern must match the whole row, so a label only counts when it starts the
    // row, after whitespace, and is followed directly by the colon.
    const QRegularExpression line(QRegularExpression::anchoredPattern(
                                      QStringLiteral("\\s*") + QRegularExpression::escape(label)
                                      + QStringLiteral(":\\s*(-?\\d+)\\s*")));
    for (const QString& row : report.split(QLatin1Char('\n'))) {
        const auto match = line.match(row);
        if (match.hasMatch())
            return match.captured(1).toInt();
    }
    // Returns nullopt when no row matched, for example when the label is missing or its value is
    // not an integer.
    return std::nullopt;
}

// Copies every file under `from` to the same relative path under `to`, creating folders as needed.
// Stops with false at the first failure and leaves the files already copied. QFile::copy does not
// overwrite, so a target that already exists also fails.
bool copyTree(const QString& from, const QString& to)
{
    // Only files are listed, so a folder appears in the target only as the parent of some file,
    // and empty folders are not copied.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // For example, from "/b/locale" and source "/b/locale/de/q.qm", the relative path is
        // "de/q.qm" and the target is to + "/de/q.qm".
        const QString target = to + QDir(from).relativeFilePath(source).prepend(QLatin1Char('/'));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

} // namespace

// The predicate runs before the deadline check, so a condition that already holds returns true at
// once. A zero timeout still calls the predicate once. A slow predicate can overrun the timeout by
// its own running time.
bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // msleep blocks the calling thread, so this thread handles no Qt events while it waits.
        QThread::msleep(static_cast<unsigned long>(kPollInterval.count()));
    }
    return true;
}

// Blocks until the tool ends. When the tool cannot start or times out, `finished` stays false and
// `exitCode` stays -1, so ok() is false and `err` says why.
ToolResult runTool(const QString& program, const QStringList& arguments, std::chrono::milliseconds timeout)
{
    ToolResult result;
    QProcess tool;
    tool.start(program, arguments);
    // The start wait is a fixed 5 s, separate from `timeout`.
    if (!tool.waitForStarted(5000)) {
        result.err = tool.errorString().toLocal8Bit();
        return result;
    }
    if (!tool.waitForFinished(static_cast<int>(timeout.count()))) {
        // After the kill, a bounded wait reaps the process before the result is returned.
        tool.kill();
        tool.waitForFinished(2000);
        result.err = QByteArrayLiteral("timed out");
        return result;
    }
    // A tool ended by a signal counts as not finished, so ok() is false even if its exit code
    // reads 0.
    result.finished = tool.exitStatus() == QProcess::NormalExit;
    result.exitCode = tool.exitCode();
    result.out = tool.readAllStandardOutput();
    result.err = tool.readAllStandardError();
    return result;
}

// The click is sent only after the pointer move succeeded, and xdotool is found by name on PATH.
bool clickOnScreen(QPoint onScreen, int button)
{
    const QString xdotool = QStringLiteral("xdotool");
    return runTool(xdotool, {QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y())}).ok()
        && runTool(xdotool, {QStringLiteral("click"), QString::number(button)}).ok();
}

// Reads the four fields from xwininfo rows by label prefix. A row whose value after the colon is
// not a number reads as 0 through toInt(). The result is nullopt unless exactly four matching rows
// were seen.
std::optional<QRect> windowArea(const QString& window)
{
    const ToolResult info = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    if (!info.ok()) return std::nullopt;
    int x = 0, y = 0, w = 0, h = 0, seen = 0;
    for (const QString& row : QString::fromLocal8Bit(info.out).split(QLatin1Char('\n'))) {
        const QString line = row.trimmed();
        const int value = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        // The comma operator stores the value and counts the row in one statement.
        if (line.startsWith(QStringLiteral("Absolute upper-left X"))) x = value, ++seen;
        else if (line.startsWith(QStringLiteral("Absolute upper-left Y"))) y = value, ++seen;
        else if (line.startsWith(QStringLiteral("Width"))) w = value, ++seen;
        else if (line.startsWith(QStringLiteral("Height"))) h = value, ++seen;
    }
    if (seen != 4) return std::nullopt;
    return QRect(x, y, w, h);
}

// Scans column 200 of the dialog's grab, over its top 120 rows, for the first row in the strip
// colour. It then requires that colour within the first 40 columns, 30 rows lower. For example, a
// strip found at row 50 with its edge at column 12 gives the window's top-left + (12, 50). A
// mismatch at that first row gives nullopt rather than scanning further rows.
std::optional<QPoint> optionsPageOrigin(const QString& dialog)
{
    constexpr Rgb kHeaderStrip{247, 247, 247};
    const auto area = windowArea(dialog);
    if (!area) return std::nullopt;
    // A failed grab gives a null image, so pixelAt returns the impossible colour everywhere and
    // the search ends with nullopt.
    const QImage image = grabScreen().copy(*area);
    for (int y = 0; y < 120; ++y) {
        if (pixelAt(image, 200, y) != kHeaderStrip) continue;
        for (int x = 0; x < 40; ++x)
            if (pixelAt(image, x, y + 30) == kHeaderStrip) return area->topLeft() + QPoint(x, y);
        return std::nullopt;
    }
    return std::nullopt;
}

// Accumulates partial reads of the server's stdout until a newline arrives; the trimmed digits
// become ":N". Returns empty when Xvfb does not start within 5 s or no full line comes within
// waitUntil's default 10 s.
QString startPrivateXvfb(QProcess& server, const QStringList& arguments)
{
    // -displayfd: the server takes a free display number and says which, so tests never collide.
    server.start(QStringLiteral("Xvfb"), QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                                     QStringLiteral("-nolisten"), QStringLiteral("tcp")}
                                             + arguments);
    if (!server.waitForStarted(5000)) return {};
    QByteArray number;
    if (!waitUntil([&] {
            // Each read wait is capped at 100 ms, so a quiet server cannot hold one poll far past
            // the deadline.
            server.waitForReadyRead(100);
            number += server.readAllStandardOutput();
            return number.contains('\n');
        }))
        return {};
    return QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

// Starts Xvfb, checks that it answers, then starts openbox and waits until the root window carries
// _NET_SUPPORTING_WM_CHECK. Any failure clears name_, which callers read as "did not start".
// Processes already started are still killed by the destructor.
PrivateDisplay::PrivateDisplay(const QString& size)
{
    name_ = startPrivateXvfb(server_, {QStringLiteral("-screen"), QStringLiteral("0"), size});
    if (name_.isEmpty()) return;
    // DISPLAY names the new server only until the constructor returns. The probes and openbox,
    // which takes the environment when it starts, see the new server, and the caller's DISPLAY
    // comes back afterwards.
    const Use here(*this);
    if (!waitUntil([] { return displayProblem().isEmpty(); })) {
        name_.clear();
        return;
    }
    windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!waitUntil([] {
            // xprop prints "window id" once the property holds a window.
            return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .out.contains("window id");
        }))
        name_.clear();
}

// The window manager is killed before the server it runs on.
PrivateDisplay::~PrivateDisplay()
{
    for (QProcess* process : {&windowManager_, &server_}) {
        process->kill();
        process->waitForFinished(3000);
    }
}

// Unlike the destructor, leaves openbox running, now without its display.
void PrivateDisplay::killServer()
{
    server_.kill();
    server_.waitForFinished(5000);
}

// An unset DISPLAY is saved as empty and restored as an empty value, which displayProblem treats
// the same as unset.
PrivateDisplay::Use::Use(const PrivateDisplay& display) : saved_(qgetenv("DISPLAY"))
{
    qputenv("DISPLAY", display.name_.toLocal8Bit());
}

PrivateDisplay::Use::~Use()
{
    qputenv("DISPLAY", saved_);
}

QString displayProblem()
{
    // The message for a missing display names the xsession script to run under.
    if (qEnvironmentVariable("DISPLAY").isEmpty())
        return QStringLiteral("DISPLAY is not set: run the e2e tests under scripts/xsession");
    // Uses xdpyinfo with a 5 s limit; its trimmed stderr goes into the message when it fails.
    const ToolResult probe = runTool(QStringLiteral("/usr/bin/xdpyinfo"), {}, 5s);
    if (!probe.ok())
        return QStringLiteral("the X display %1 does not answer: %2")
            .arg(qEnvironmentVariable("DISPLAY"), text(probe.err));
    return {};
}

QString artifactFolder()
{
    // Resolves /proc/self/exe to the test binary, so the folder sits beside it whatever the
    // working directory. mkpath runs on every call and its result is not checked.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString folder = QFileInfo(exe).path() + QStringLiteral("/e2e-artifacts");
    QDir().mkpath(folder);
    return folder;
}

namespace {

// The failed test's name in the artifact folder, without the file's ending.
QString failureArtifactBase()
{
    // Returns null outside a running test, which gives the fixed name instead.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = info ? QStringLiteral("%1.%2").arg(QString::fromUtf8(info->test_suite_name()), QString::fromUtf8(info->name()))
                        : QStringLiteral("outside-a-test");
    // Parameterised test names contain '/', for example
    // "Axes/WorkAreaPlaces.FarEdgeAndCentreAreTheWorkAreasOwn/0", and replacing it keeps the name
    // a single file in the folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return artifactFolder() + QLatin1Char('/') + name;
}

} // namespace

QImage grabScreen()
{
    // The scratch folder and its PNG are removed when the function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return {};
    const QString path = scratch.filePath(QStringLiteral("root.png"));
    // The whole root window is written as a PNG by the absolute-path import tool; any failure
    // returns a null image.
    if (!runTool(kImport, {QStringLiteral("-window"), QStringLiteral("root"), path}).ok())
        return {};
    QImage image(path);
    // Converting to RGB32 gives every grab the same format, whatever the PNG held.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// gtest finds this by argument-dependent lookup in e2e, so a failed comparison of colours prints
// them as rgb(r, g, b).
void PrintTo(const Rgb& colour, std::ostream* os)
{
    *os << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

Rgb pixelAt(const QImage& image, int x, int y)
{
    // A null image is invalid at every point, so every lookup gives the impossible colour.
    if (!image.valid(x, y))
        return {-1, -1, -1};
    const QRgb value = image.pixel(x, y);
    return {qRed(value), qGreen(value), qBlue(value)};
}

RulerProcess::RulerProcess() = default;

// Writes the log only for a failed test and only when a process id is known. The id in the file
// name keeps several rulers of one test apart.
RulerProcess::~RulerProcess()
{
    // Kept here rather than by the test's fixture, which may outlive a ruler it did not own.
    if (::testing::Test::HasFailure() && process_.processId() > 0) {
        QFile log(failureArtifactBase() + QStringLiteral("-%1.log").arg(process_.processId()));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) log.write(output().toLocal8Bit());
    }
    // Kills the process only if it is still running, then waits at most 5 s.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString RulerProcess::folder() const { return dir_.path(); }

// The settings file is a fixed name inside the private folder.
QString RulerProcess::settingsPath() const { return dir_.filePath(QStringLiteral("dat")); }

bool RulerProcess::placeSettings(const QByteArray& record)
{
    QFile file(settingsPath());
    // Returns true only when the whole record was written; any earlier contents are replaced.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(record) == record.size();
}

std::optional<QByteArray> RulerProcess::readSettings() const
{
    // Gives nullopt when the file is missing; otherwise the whole contents, which may be empty.
    QFile file(settingsPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void RulerProcess::setLaunch(const QString& program, const QStringList& arguments)
{
    // Only stored; it takes effect at the next start().
    launchProgram_ = program;
    launchArguments_ = arguments;
}

void RulerProcess::setEnvironment(const QString& name, const QString& value)
{
    // Entries are applied in order at start(), so a later entry for the same name wins. A null
    // value removes the variable, while an empty but non-null value sets it to empty.
    environment_.append({name, value});
}

// The first start copies the built program, and its locale folder if present, into the private
// folder. Later starts reuse that copy because it already exists. Then it parks the pointer,
// builds the environment, launches, and spends `timeout` only on finding the window.
bool RulerProcess::start(std::chrono::milliseconds timeout)
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder: ") + dir_.errorString();
        return false;
    }
    const QFileInfo built(QStringLiteral(QUILLANE_BINARY));
    // A program set with setLaunch runs as given, and nothing is copied.
    const QString program = launchProgram_.isEmpty() ? dir_.filePath(built.fileName()) : launchProgram_;
    if (launchProgram_.isEmpty() && !QFile::exists(program)) {
        if (!QFile::copy(built.filePath(), program)) {
            error_ = QStringLiteral("cannot copy %1 to %2").arg(built.filePath(), program);
            return false;
        }
        // Adds owner execute to whatever permissions the copy received.
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        // The build tree keeps the compiled catalogues beside the program.
        const QString catalogues = built.path() + QStringLiteral("/locale");
        if (QFileInfo(catalogues).isDir() && !copyTree(catalogues, dir_.filePath(QStringLiteral("locale")))) {
            error_ = QStringLiteral("cannot copy the catalogues of ") + catalogues;
            return false;
        }
    }

    // A pointer left over the new window would move its marker before the test looks.
    movePointerOnScreen({1910, 1070});

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Turns Qt's high-DPI scaling off for the program, so its sizes are in device pixels, as
    // xwininfo and the grabs report them.
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    // The rulers a test starts count themselves apart from any other test's or user's.
    const QString runtime = dir_.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The runtime folder is readable, writable and searchable by its owner only.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Appends with ':', so "halt_on_error=1" becomes "halt_on_error=1:detect_leaks=0". Because
    // this comes before the test's own entries, setEnvironment can still replace it.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan.isEmpty() ? QStringLiteral("detect_leaks=0") : asan + QStringLiteral(":detect_leaks=0"));
    for (const auto& [name, value] : environment_) {
        if (value.isNull())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    process_.setProcessEnvironment(environment);
    // The working directory is the private folder, so relative paths the program opens resolve
    // there.
    process_.setWorkingDirectory(dir_.path());
    // A file, not a pipe: nobody reads a pipe while a test waits, and a full one would stall the program.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // output() reads this file. A later start() truncates it, since that is QProcess's default
    // open mode here.
    process_.setStandardOutputFile(dir_.filePath(QStringLiteral("output.log")));
    process_.start(program, launchArguments_);
    if (!process_.waitForStarted(5000)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(program, process_.errorString());
        return false;
    }
    return findWindow(timeout);
}

bool RulerProcess::running() const { return process_.state() == QProcess::Running; }

// Each non-empty line of xdotool's output is one window id. A failed search prints nothing and so
// gives an empty list.
QStringList RulerProcess::visibleWindows(const QString& titlePattern) const
{
    const ToolResult found = runTool(QStringLiteral("xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--pid"), QString::number(processId()), QStringLiteral("--name"),
                                      titlePattern});
    QStringList ids;
    for (const QString& id : QString::fromLocal8Bit(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        ids.append(id.trimmed());
    return ids;
}

std::optional<QString> RulerProcess::windowNamed(const QString& titlePattern) const
{
    const QStringList ids = visibleWindows(titlePattern);
    if (ids.isEmpty()) return std::nullopt;
    return ids.last();
}

// Example: a frame at (100, 300) with height 42 gives a right-click at (300, 340) and a left-click
// at (340, 351). It then waits up to 5 s for the dialog window and another 5 s for its header
// strip.
std::optional<QString> RulerProcess::openOptionsDialog(const QString& titlePattern)
{
    const auto frame = geometry();
    if (!frame) {
        error_ = QStringLiteral("the ruler's window has no geometry");
        return std::nullopt;
    }
    const QPoint at = frame->topLeft() + QPoint(200, frame->height() - 2);
    if (!clickOnScreen(at, 3)) {
        error_ = QStringLiteral("the right-click failed");
        return std::nullopt;
    }
    // A fixed pause for the menu to open; nothing checks that it did.
    QThread::msleep(400);
    // The menu opens at the pointer; its first item is "&Options...".
    if (!clickOnScreen(at + QPoint(40, 11))) {
        error_ = QStringLiteral("the click on the menu failed");
        return std::nullopt;
    }
    std::optional<QString> dialog;
    // The assignment keeps the id found on the last poll, and that id is the one returned.
    if (!waitUntil([&] { return (dialog = windowNamed(titlePattern)).has_value(); }, 5s)) {
        error_ = QStringLiteral("no dialog titled %1 came up").arg(titlePattern);
        return std::nullopt;
    }
    if (!waitUntil([&] { return optionsPageOrigin(*dialog).has_value(); }, 5s)) {
        error_ = QStringLiteral("no header strip in the dialog");
        return std::nullopt;
    }
    return dialog;
}

QString RulerProcess::output() const
{
    QFile file(dir_.filePath(QStringLiteral("output.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool RulerProcess::findWindow(std::chrono::milliseconds timeout)
{
    const QStringList search{QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--pid"), QString::number(process_.processId()),
                             QStringLiteral("--name"), QStringLiteral("^Quillane$")};
    // window_ is cleared first, so a failed search leaves no stale id for the other calls.
    window_.clear();
    const bool found = waitUntil(
        [&] {
            // Returning true ends the wait early, so a program that quits reports its exit code
            // and output instead of waiting out the timeout.
            if (process_.state() == QProcess::NotRunning)
                return true;
            // Each search is limited to 3 s, so one hanging xdotool cannot consume the whole
            // timeout.
            const QStringList ids = text(runTool(kXdotool, search, 3s).out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (ids.isEmpty())
                return false;
            // While stay-on-top re-creates the window, the newest one is listed last.
            window_ = ids.last().trimmed();
            return true;
        },
        timeout);
    if (process_.state() == QProcess::NotRunning) {
        error_ = QStringLiteral("the program ended (exit code %1) before its window was found; output:\n%2")
                     .arg(process_.exitCode())
                     .arg(output());
        window_.clear();
        return false;
    }
    // `found` is false only when the timeout passed while the process was still alive.
    if (!found)
        error_ = QStringLiteral("no visible window named \"Quillane\" within %1 ms").arg(timeout.count());
    return found;
}

std::optional<QRect> RulerProcess::geometry() const
{
    if (window_.isEmpty())
        return std::nullopt;
    // Reads the window_ that findWindow last stored. After stay-on-top re-creates the window,
    // findWindow must run again to follow the new one.
    const ToolResult info = runTool(QStringLiteral("/usr/bin/xwininfo"), {QStringLiteral("-id"), window_});
    if (!info.ok())
        return std::nullopt;
    const QString report = QString::fromLocal8Bit(info.out);
    const auto x = fieldAfter(report, QStringLiteral("Absolute upper-left X"));
    const auto y = fieldAfter(report, QStringLiteral("Absolute upper-left Y"));
    const auto width = fieldAfter(report, QStringLiteral("Width"));
    const auto height = fieldAfter(report, QStringLiteral("Height"));
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

// Returns the last read even on timeout, so a failing test can print what it saw; nullopt means
// the last read itself failed.
std::optional<QRect> RulerProcess::waitForGeometry(const QRect& expected, std::chrono::milliseconds timeout)
{
    std::optional<QRect> last;
    waitUntil(
        [&] {
            last = geometry();
            return last == expected;
        },
        timeout);
    return last;
}

std::optional<QString> RulerProcess::property(const QString& name) const
{
    if (window_.isEmpty())
        return std::nullopt;
    // Returns the text after the first '=' of xprop's trimmed reply, which only a set property
    // prints. For example, "WM_NAME(STRING) = x" gives "x".
    const ToolResult reply = runTool(QStringLiteral("/usr/bin/xprop"), {QStringLiteral("-id"), window_, name});
    const QString line = text(reply.out);
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (!reply.ok() || equals < 0)
        return std::nullopt;
    return line.mid(equals + 1).trimmed();
}

bool RulerProcess::xdotool(const QStringList& arguments) { return runTool(kXdotool, arguments).ok(); }

// Counts success only by checking the active window or the input focus, never by a command's own
// result. If the window manager's activation has not given focus within 2 s, it asks xdotool to
// focus the window directly and checks again.
bool RulerProcess::activate()
{
    if (window_.isEmpty())
        return false;
    const auto holdsFocus = [&] {
        return text(runTool(kXdotool, {QStringLiteral("getactivewindow")}).out) == window_
            || text(runTool(kXdotool, {QStringLiteral("getwindowfocus")}).out) == window_;
    };
    // --sync waits for the window manager without a bound of its own, hence the tool timeout.
    runTool(kXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window_}, 3s);
    if (waitUntil(holdsFocus, 2s))
        return true;
    runTool(kXdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window_}, 3s);
    return waitUntil(holdsFocus, 2s);
}

bool RulerProcess::pressKey(const QString& keys)
{
    // Keys typed through XTEST to the active window; Qt mishandles synthetic (XSendEvent) keys.
    return activate() && xdotool({QStringLiteral("key"), keys});
}

bool RulerProcess::movePointer(QPoint inWindow)
{
    // The geometry is read on every call, so offsets follow a window that has moved.
    const auto frame = geometry();
    return frame && movePointerOnScreen(frame->topLeft() + inWindow);
}

bool RulerProcess::movePointerOnScreen(QPoint onScreen)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(onScreen.x()), QString::number(onScreen.y())});
}

bool RulerProcess::pressButton(int button)
{
    return xdotool({QStringLiteral("mousedown"), QString::number(button)});
}

bool RulerProcess::releaseButton(int button)
{
    return xdotool({QStringLiteral("mouseup"), QString::number(button)});
}

bool RulerProcess::doubleClick(QPoint inWindow)
{
    // Both clicks of button 1 go out in one xdotool call, after the pointer has moved.
    return movePointer(inWindow)
        && xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
}

// Example: travel (100, 0) in 5 steps moves to start + (20, 0), (40, 0), up to (100, 0). QPoint
// division rounds to nearest, and the last step always lands on start + travel.
bool RulerProcess::drag(QPoint fromInWindow, QPoint travel, int steps)
{
    const auto frame = geometry();
    if (!frame || steps < 1)
        return false;
    const QPoint start = frame->topLeft() + fromInWindow;
    // Pauses between the events give the program and the window manager time to take each
    // one in turn, as a hand would; nothing is measured against them.
    const auto pause = [] { QThread::msleep(60); };
    bool ok = movePointerOnScreen(start);
    pause();
    ok = ok && pressButton(1);
    pause();
    for (int step = 1; ok && step <= steps; ++step) {
        ok = movePointerOnScreen(start + travel * step / steps);
        pause();
    }
    // The release is sent even after a failed move, so a pressed button is not left held.
    return releaseButton(1) && ok;
}

QImage RulerProcess::grabWindow() const
{
    const auto frame = geometry();
    if (!frame)
        return {};
    const QImage screen = grabScreen();
    // Crops a whole-root grab to the window's area as xwininfo reports it.
    return screen.isNull() ? screen : screen.copy(*frame);
}

QImage RulerProcess::waitForWindowImage(const std::function<bool(const QImage&)>& predicate,
                                        std::chrono::milliseconds timeout) const
{
    QImage last;
    waitUntil(
        [&] {
            last = grabWindow();
            // The predicate only ever sees non-null grabs; the returned last grab may still be
            // null.
            return !last.isNull() && predicate(last);
        },
        timeout);
    return last;
}

std::optional<int> RulerProcess::waitForExit(std::chrono::milliseconds timeout)
{
    // An already-ended process skips the wait. On a timeout the process keeps running.
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(static_cast<int>(timeout.count()))) {
        error_ = QStringLiteral("still running after %1 ms").arg(timeout.count());
        return std::nullopt;
    }
    // An exit by signal counts as a crash, and the program's output goes into lastError().
    if (process_.exitStatus() != QProcess::NormalExit) {
        error_ = QStringLiteral("crashed; output:\n") + output();
        return std::nullopt;
    }
    return process_.exitCode();
}

void DisplayTest::SetUp()
{
    const QString problem = displayProblem();
    // ASSERT in SetUp marks the test failed, not skipped, when no display answers.
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
}

void DisplayTest::TearDown()
{
    // Only failed tests leave a screenshot, named after the test. A failed save prints nothing.
    if (!HasFailure())
        return;
    const QString base = failureArtifactBase();
    const QImage screen = grabScreen();
    if (!screen.isNull() && screen.save(base + QStringLiteral(".png")))
        std::cerr << "screenshot of the failure: " << (base + QStringLiteral(".png")).toStdString() << '\n';
}

} // namespace e2e

// Qt's types sit in the global namespace, so these overloads live there too to be found by
// argument-dependent lookup.
void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

void PrintTo(const QPoint& point, std::ostream* os) { *os << "QPoint(" << point.x() << ", " << point.y() << ")"; }
