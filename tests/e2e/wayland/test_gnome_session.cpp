// The program in a real GNOME Shell session, as scripts/gnome-session brings it up around this
// test: mutter with XWayland, its desktop portal, and input that passes through the compositor
// (mutter's RemoteDesktop interface), so the compositor decides which window has the keyboard,
// as it does for a person. gnome-shell's own screenshot is the reference picture.

#include "../harness.h"
#include "session_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace e2e;

namespace {

constexpr QSize kScreen{1280, 720};
constexpr Rgb kProbeColour{0xff, 0x80, 0x00};
constexpr Rgb kFace{250, 240, 230};
// The overlay's legend and GNOME's top bar (with its clock) lie above this row; below it every
// pixel of the overlay is the screen's.
constexpr int kBelowLegend = 140;
// GNOME's "Allow Applications to Take Screenshots?" dialog on a 1280 x 720 monitor.
constexpr QPoint kAllow{762, 456};
constexpr QPoint kDeny{516, 456};
// Where the pointer rests: no window or hot corner reacts there, and the overlay's loupe stands
// beside it, inside kLoupeArea.
constexpr QPoint kPointerRest{kScreen.width() - 8, kScreen.height() - 8};
constexpr QRect kLoupeArea{kScreen.width() - 400, kScreen.height() - 300, 400, 300};

ToolResult shellTool(const QStringList& arguments)
{
    return runTool(QStringLiteral("python3"), QStringList{QStringLiteral(QUILLANE_GNOME_SHELL_TOOL)} + arguments, 15s);
}

// The whole screen as gnome-shell shows it; null when it gave no picture.
QImage shellPicture()
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("screen.png"));
    if (!scratch.isValid() || !shellTool({QStringLiteral("shot"), path}).ok())
        return {};
    QImage image(path);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The pictures until two in a row agree: the screen has settled.
QImage settledPicture()
{
    QImage last;
    QImage now;
    waitUntil([&] {
        last = now;
        now = shellPicture();
        return !now.isNull() && now == last;
    });
    return now;
}

// Where the colour covers the picture, as the smallest rectangle around it.
QRect areaOf(const QImage& image, Rgb colour)
{
    QRect area;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if (pixelAt(image, x, y) == colour)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// The overlay is up once its legend covers the top-left corner below the top bar, which is dark
// itself and so tells nothing.
bool overlayLegendShows(const QImage& picture, const QImage& reference)
{
    const QRect below(16, 40, 120, 40);
    int changed = 0;
    for (int y = below.top(); y <= below.bottom(); ++y) {
        for (int x = below.left(); x <= below.right(); ++x)
            changed += pixelAt(picture, x, y) != pixelAt(reference, x, y);
    }
    return changed > below.width() * below.height() / 2;
}

// What the home folder holds besides the desktop's own hidden folders, and any picture in ~/Pictures.
QStringList visibleInHome()
{
    const QDir home = QDir::home();
    QStringList found = home.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    found.removeAll(QStringLiteral("Pictures"));
    for (const QString& picture : QDir(home.filePath(QStringLiteral("Pictures"))).entryList(QDir::Files))
        found.append(QStringLiteral("Pictures/") + picture);
    return found;
}

// A keyboard and a pointer that reach the session the way a person's do.
class CompositorInput {
public:
    bool start()
    {
        tool_.start(QStringLiteral("python3"), {QStringLiteral(QUILLANE_GNOME_SHELL_TOOL), QStringLiteral("input")});
        return tool_.waitForStarted(5000) && answer() == "ready";
    }
    ~CompositorInput()
    {
        tool_.closeWriteChannel();
        if (!tool_.waitForFinished(3000)) tool_.kill();
        tool_.waitForFinished(1000);
    }
    bool key(const QString& name) { return send(QStringLiteral("key ") + name); }
    bool click(QPoint onScreen)
    {
        return send(QStringLiteral("move %1 %2").arg(onScreen.x()).arg(onScreen.y())) && send(QStringLiteral("click"));
    }
    bool move(QPoint onScreen) { return send(QStringLiteral("move %1 %2").arg(onScreen.x()).arg(onScreen.y())); }
    QString errors() { return QString::fromLocal8Bit(tool_.readAllStandardError()); }

private:
    bool send(const QString& command)
    {
        tool_.write(command.toUtf8() + '\n');
        return answer() == "ok";
    }
    QByteArray answer()
    {
        while (!tool_.canReadLine()) {
            if (!tool_.waitForReadyRead(10000)) return {};
        }
        return tool_.readLine().trimmed();
    }

    QProcess tool_;
};

class GnomeSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME")) << "run under scripts/gnome-session";
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
        homeBefore_ = visibleInHome();
        // A native window of one colour.
        probe_.start(QStringLiteral("foot"),
                     {QStringLiteral("--app-id=quillane-probe"), QStringLiteral("--window-size-pixels=480x300"),
                      QStringLiteral("-o"), QStringLiteral("colors.background=ff8000"), QStringLiteral("-o"),
                      QStringLiteral("main.pad=0x0"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("printf '\\033[?25l'; exec sleep 600")});
        ASSERT_TRUE(probe_.waitForStarted(5000)) << "foot did not start";
        ASSERT_TRUE(waitUntil([&] { return (probeArea_ = areaOf(shellPicture(), kProbeColour)).width() > 300; }, 20s))
            << "the foot window does not show";
        ASSERT_TRUE(input_.start()) << "no input through mutter: " << input_.errors().toStdString();
        // The native window has the keyboard, as when a person starts the program from a terminal.
        ASSERT_TRUE(input_.click(probeArea_.center()));
        ASSERT_TRUE(input_.move(kPointerRest));
    }

    void TearDown() override
    {
        // A question GNOME still asks (a failed test's) would cover the next test's screen.
        input_.key(QStringLiteral("Escape"));
        probe_.kill();
        probe_.waitForFinished(3000);
        EXPECT_EQ(visibleInHome(), homeBefore_) << "the program left files in the home folder";
    }

    // `quillane --measure` with this stored answer to GNOME's screenshot question (none: no answer).
    void startMeasuring(QProcess& program, const QString& storedAnswer)
    {
        ASSERT_TRUE(shellTool({QStringLiteral("permission"), storedAnswer}).ok());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILLANE_BINARY), {QStringLiteral("--measure")});
        ASSERT_TRUE(program.waitForStarted(5000));
    }

    // The overlay shows the screen as it was, but for its legend and its loupe by the pointer.
    void expectTheOverlayShowsTheScreen(QProcess& program, const QImage& reference)
    {
        QImage shown;
        const bool up = waitUntil([&] { return overlayLegendShows(shown = shellPicture(), reference); }, 30s);
        EXPECT_TRUE(up) << "no overlay over the screen; program said: " << program.readAllStandardError().toStdString();
        const QString different = differences(shown, reference, kBelowLegend, kLoupeArea);
        EXPECT_TRUE(different.isEmpty()) << "the overlay does not show the screen: " << different.toStdString();
        EXPECT_EQ(pixelAt(shown, probeArea_.center().x(), probeArea_.center().y()), kProbeColour);
        if (::testing::Test::HasFailure()) {
            reference.save(sessionArtifact(QStringLiteral("gnome-reference.png")));
            shown.save(sessionArtifact(QStringLiteral("gnome-overlay.png")));
        }
    }

    // A person's Esc closes the overlay, and the program ends well.
    void expectARealEscClosesIt(QProcess& program)
    {
        ASSERT_TRUE(input_.key(QStringLiteral("Escape")));
        const bool ended = program.waitForFinished(10000);
        EXPECT_TRUE(ended) << "a real Esc did not close the overlay";
        if (!ended) program.kill();
        program.waitForFinished(3000);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        expectNoSanitizerReport(program);
    }

    static void expectNoSanitizerReport(QProcess& program)
    {
        const QByteArray errors = program.readAllStandardError();
        EXPECT_FALSE(errors.contains("Sanitizer") || errors.contains("runtime error")) << errors.toStdString();
    }

    // The dialog is up once the picture changes where its buttons are.
    bool waitForPermissionDialog(const QImage& before)
    {
        return waitUntil([&] {
            const QImage now = shellPicture();
            return pixelAt(now, kAllow.x(), kAllow.y()) != pixelAt(before, kAllow.x(), kAllow.y())
                && pixelAt(now, kDeny.x(), kDeny.y()) != pixelAt(before, kDeny.x(), kDeny.y());
        }, 20s);
    }

    QProcess probe_;
    QRect probeArea_;
    CompositorInput input_;
    QStringList homeBefore_;
};

// The ruler comes up where its settings put it, above the window that had the keyboard, and
// takes the keyboard itself: a person's arrow key moves it at once, without a click first.
TEST_F(GnomeSession, TheRulerStartsAtItsPlaceOnTopWithTheKeyboard)
{
    const QRect place(probeArea_.left() + 40, probeArea_.top() + 60, 320, 42);
    RulerProcess ruler;
    ASSERT_TRUE(ruler.placeSettings(settingsAt(place)));
    ASSERT_TRUE(ruler.start(20s)) << ruler.lastError().toStdString();
    EXPECT_EQ(ruler.waitForGeometry(place), place);
    QImage shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = shellPicture();
        return pixelAt(shown, place.center().x(), place.top() + 30) == kFace;
    })) << "the ruler's face does not show above the window that was active";
    if (::testing::Test::HasFailure()) shown.save(sessionArtifact(QStringLiteral("gnome-ruler.png")));

    ASSERT_TRUE(input_.key(QStringLiteral("Right")));
    EXPECT_EQ(ruler.waitForGeometry(place.translated(1, 0)), place.translated(1, 0))
        << "a real Right key did not reach the ruler";
    ASSERT_TRUE(input_.key(QStringLiteral("Escape")));
    const auto code = ruler.waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << "a real Esc did not close the ruler";
    EXPECT_EQ(*code, 0);
    const auto saved = ruler.readSettings();
    ASSERT_TRUE(saved.has_value());
    const quillane::RulerSettings after = decodeSettings(*saved);
    EXPECT_EQ(QRect(after.Left, after.Top, after.Width, after.Height), ruler.geometry().value_or(place.translated(1, 0)));
    EXPECT_EQ(QRect(after.Left, after.Top, after.Width, after.Height), place.translated(1, 0));
}

TEST_F(GnomeSession, MeasuringWithTheStoredPermissionShowsTheScreenAndARealEscClosesIt)
{
    const QImage reference = settledPicture();
    QProcess program;
    startMeasuring(program, QStringLiteral("yes"));
    expectTheOverlayShowsTheScreen(program, reference);
    expectARealEscClosesIt(program);
}

// However long a person takes to answer, Allow opens the overlay and leaves nothing behind.
TEST_F(GnomeSession, AllowInTheDialogOpensTheOverlayHoweverLongItWaited)
{
    const QImage reference = settledPicture();
    QProcess program;
    startMeasuring(program, QStringLiteral("none"));
    ASSERT_TRUE(waitForPermissionDialog(reference)) << "GNOME asked no question";
    // A person reading the question.
    program.waitForFinished(8000);
    ASSERT_EQ(program.state(), QProcess::Running) << "the program gave up while the question waited: "
                                                  << program.readAllStandardError().toStdString();
    ASSERT_TRUE(input_.click(kAllow));
    ASSERT_TRUE(input_.move(kPointerRest));
    expectTheOverlayShowsTheScreen(program, reference);
    expectARealEscClosesIt(program);
}

// Deny ends the program with a message that says how to ask again.
TEST_F(GnomeSession, DenyInTheDialogEndsWithHowToResetTheAnswer)
{
    const QImage reference = settledPicture();
    QProcess program;
    startMeasuring(program, QStringLiteral("none"));
    ASSERT_TRUE(waitForPermissionDialog(reference)) << "GNOME asked no question";
    ASSERT_TRUE(input_.click(kDeny));
    ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end after Deny";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    // The command that removes the stored answer, whole, so that GNOME asks again.
    EXPECT_TRUE(said.contains(QStringLiteral("To be asked again"))
                && said.contains(QStringLiteral("gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
                                                "--object-path /org/freedesktop/impl/portal/PermissionStore --method "
                                                "org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot "
                                                "screenshot ''")))
        << "no word on how to reset the stored answer: " << said.toStdString();
}

} // namespace
