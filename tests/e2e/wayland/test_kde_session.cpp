// The program in a real KDE Plasma session: kwin_wayland with XWayland and the KDE desktop
// portal, as scripts/kde-session brings them up around this test. Input comes through KWin
// itself (its fake input, as a person's keys and pointer would), never through XTEST, which
// reaches X clients past the compositor and would hide every focus fault. KWin's own picture of
// the screen is the reference for what shows.

#include "../harness.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <iostream>

using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};
// Below the overlay's legend, every pixel of the overlay is the screen's.
constexpr int kBelowLegend = 120;
// Where the pointer rests while the overlay opens: KDE's portal draws the cursor into its
// picture there, and KWin's reference leaves it out.
constexpr QPoint kPointerRest{1180, 640};
const QRect kCursorArea{kPointerRest - QPoint(8, 8), QSize(64, 64)};

// Linux input codes.
constexpr int kKeyEsc = 1;
constexpr int kKey2 = 3;
constexpr int kKeyF4 = 62;
constexpr int kKeyRight = 106;
constexpr int kLeftButton = 272;

QString artifact(const QString& name)
{
    const QString folder = qEnvironmentVariable("QUILLANE_SESSION_LOGS", QDir::tempPath());
    return QDir(folder).filePath(name);
}

// Commands for the fake-input tool: "move X Y", "click BUTTON", "key CODE", "sleep MS".
bool kwinInput(const QStringList& commands)
{
    const ToolResult result = runTool(QStringLiteral(KWIN_INPUT), commands);
    if (!result.ok()) std::cerr << "kwin_input: " << result.err.toStdString() << '\n';
    return result.ok();
}

bool key(int code)
{
    return kwinInput({QStringLiteral("key"), QString::number(code)});
}

bool clickAt(QPoint onScreen)
{
    return kwinInput({QStringLiteral("move"), QString::number(onScreen.x()), QString::number(onScreen.y()),
                      QStringLiteral("sleep"), QStringLiteral("100"), QStringLiteral("click"),
                      QString::number(kLeftButton)});
}

bool movePointer(QPoint onScreen)
{
    return kwinInput({QStringLiteral("move"), QString::number(onScreen.x()), QString::number(onScreen.y())});
}

// The whole workspace as KWin composes it (org.kde.KWin.ScreenShot2), without the cursor; null
// when KWin gave none.
QImage kwinShot()
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    QVariantMap results;
    {
        const QDBusUnixFileDescriptor writeEnd(pipeEnds[1]); // holds a duplicate
        ::close(pipeEnds[1]);
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
                                                           QStringLiteral("org.kde.KWin.ScreenShot2"),
                                                           QStringLiteral("CaptureWorkspace"));
        call << QVariantMap{{QStringLiteral("include-cursor"), false}, {QStringLiteral("native-resolution"), true}}
             << QVariant::fromValue(writeEnd);
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 20000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            results = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
        else
            std::cerr << "CaptureWorkspace: " << reply.errorMessage().toStdString() << '\n';
    }
    QByteArray data;
    char buffer[1 << 16];
    for (;;) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (::poll(&readable, 1, 10000) <= 0) break;
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        data.append(buffer, got);
    }
    ::close(pipeEnds[0]);
    const int width = results.value(QStringLiteral("width")).toInt();
    const int height = results.value(QStringLiteral("height")).toInt();
    const int stride = results.value(QStringLiteral("stride")).toInt();
    const auto format = static_cast<QImage::Format>(results.value(QStringLiteral("format")).toInt());
    if (width <= 0 || height <= 0 || stride < width * 4 || data.size() < qsizetype(stride) * height) return {};
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return {};
    const QImage shot(reinterpret_cast<const uchar*>(data.constData()), width, height, stride, format);
    return shot.convertToFormat(QImage::Format_RGB32); // a deep copy
}

QString differences(const QImage& shown, const QImage& reference, int fromRow, const QRect& leftOut)
{
    if (shown.size() != reference.size()) return QStringLiteral("sizes differ");
    int count = 0;
    QString first;
    for (int y = fromRow; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            if (leftOut.contains(x, y) || shown.pixel(x, y) == reference.pixel(x, y)) continue;
            if (count++ == 0)
                first = QStringLiteral("first at (%1, %2): %3 instead of %4")
                            .arg(x).arg(y).arg(shown.pixel(x, y), 8, 16).arg(reference.pixel(x, y), 8, 16);
        }
    }
    return count == 0 ? QString() : QStringLiteral("%1 pixels differ, %2").arg(count).arg(first);
}

QByteArray settingsRecord(const QRect& place, std::optional<quillane::TColor> background = std::nullopt)
{
    quillane::RulerSettings settings = quillane::DefaultSettings(quillane::StringTable::Builtin());
    settings.Left = place.x();
    settings.Top = place.y();
    settings.Width = place.width();
    settings.Height = place.height();
    if (background) settings.BackgroundColor = *background;
    quillane::SettingsRecord record{};
    quillane::EncodeSettings(settings, record);
    return QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<int>(record.size()));
}

// A point of the ruler's middle row that shows its face colour in the picture, if any, from
// `fromLeft` pixels on.
std::optional<QPoint> facePoint(const QImage& shot, const QRect& ruler, int fromLeft = 20)
{
    for (int x = ruler.left() + fromLeft; x < ruler.right() - 20; ++x) {
        const QPoint p(x, ruler.center().y());
        if (pixelAt(shot, p.x(), p.y()) == kFace && pixelAt(shot, p.x() + 1, p.y()) == kFace) return p;
    }
    return std::nullopt;
}

// The measuring overlay alone (--measure), as a command line starts it.
class MeasureProcess {
public:
    MeasureProcess()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process_.setProcessEnvironment(environment);
        process_.start(QStringLiteral(QUILLANE_BINARY), {QStringLiteral("--measure")});
    }
    ~MeasureProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool started() { return process_.waitForStarted(5000); }
    bool mapped() const
    {
        return runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                                  QString::number(process_.processId())})
            .ok();
    }
    std::optional<int> exitCode(std::chrono::milliseconds timeout)
    {
        if (!process_.waitForFinished(int(timeout.count())) || process_.exitStatus() != QProcess::NormalExit)
            return std::nullopt;
        return process_.exitCode();
    }
    QByteArray errors() { return process_.readAllStandardError(); }

private:
    QProcess process_;
};

class KdeSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) << "run under scripts/kde-session";
        ASSERT_EQ(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        ASSERT_TRUE(movePointer(kPointerRest));
    }

    void TearDown() override
    {
        if (HasFailure()) kwinShot().save(artifact(QStringLiteral("%1.png").arg(QString::fromUtf8(
                              ::testing::UnitTest::GetInstance()->current_test_info()->name()))));
    }

    // A ruler at its place, once KWin shows its face there.
    void startRuler(RulerProcess& ruler, const QRect& place, std::optional<quillane::TColor> background = std::nullopt)
    {
        ASSERT_TRUE(ruler.placeSettings(settingsRecord(place, background)));
        ASSERT_TRUE(ruler.start(20s)) << ruler.lastError().toStdString();
        std::optional<QRect> area;
        ASSERT_TRUE(waitUntil([&] { return (area = ruler.geometry()) == place; }))
            << "the ruler is at " << ::testing::PrintToString(area);
        // The ruler's own start moves the X pointer; KWin's stays where the test put it.
        ASSERT_TRUE(movePointer(kPointerRest));
    }

    // Waits until the overlay's legend shows over the screen KWin showed before.
    bool legendShows(const QImage& before, QImage& shown)
    {
        return waitUntil([&] {
            shown = kwinShot();
            return !differences(shown.copy(0, 0, shown.width(), kBelowLegend),
                                before.copy(0, 0, before.width(), kBelowLegend), 0, {})
                        .isEmpty();
        }, 20s);
    }
};

TEST_F(KdeSession, TheRulerShowsAtItsPlace)
{
    RulerProcess ruler;
    const QRect place(100, 300, 600, 42);
    ASSERT_NO_FATAL_FAILURE(startRuler(ruler, place));
    QImage shot;
    EXPECT_TRUE(waitUntil([&] { return facePoint(shot = kwinShot(), place).has_value(); }))
        << "KWin shows no face at " << ::testing::PrintToString(place);
}

// Real arrows right after the start, before anyone clicked the ruler, move it: it has the
// keyboard from the start.
TEST_F(KdeSession, RealArrowsMoveTheRulerRightAfterStart)
{
    RulerProcess ruler;
    const QRect place(100, 300, 600, 42);
    ASSERT_NO_FATAL_FAILURE(startRuler(ruler, place));
    ASSERT_TRUE(key(kKeyRight));
    ASSERT_TRUE(key(kKeyRight));
    std::optional<QRect> area;
    EXPECT_TRUE(waitUntil([&] { return (area = ruler.geometry()) == place.translated(2, 0); }, 5s))
        << "the ruler is at " << ::testing::PrintToString(area);
}

TEST_F(KdeSession, TheMeasuringOverlayShowsWhatKWinShows)
{
    RulerProcess ruler;
    const QRect place(100, 300, 600, 42);
    ASSERT_NO_FATAL_FAILURE(startRuler(ruler, place));
    QImage reference;
    ASSERT_TRUE(waitUntil([&] {
        const QImage before = reference;
        reference = kwinShot();
        return facePoint(reference, place) && reference == before;
    })) << "the ruler's face does not settle";

    MeasureProcess measure;
    ASSERT_TRUE(measure.started());
    QImage shown;
    EXPECT_TRUE(legendShows(reference, shown)) << "no overlay; program said: " << measure.errors().toStdString();
    const QString different = differences(shown, reference, kBelowLegend, kCursorArea);
    EXPECT_TRUE(different.isEmpty()) << "the overlay does not show the screen: " << different.toStdString();
    if (!different.isEmpty()) reference.save(artifact(QStringLiteral("kde-reference.png")));
    // KWin's picture, not the X root's (black under XWayland): the ruler's face is in it.
    EXPECT_TRUE(facePoint(shown, place).has_value());
}

// Keys typed through KWin while the overlay is open: it must have the keyboard, and Esc closes it.
struct KeysRow {
    const char* name;
    bool clickFirst;
    std::vector<int> before; // keys whose effect shows before Esc
};

class OverlayKeys : public KdeSession, public ::testing::WithParamInterface<KeysRow> {};

TEST_P(OverlayKeys, RealKeysReachTheOverlayAndEscClosesIt)
{
    const QImage reference = kwinShot();
    ASSERT_FALSE(reference.isNull());
    MeasureProcess measure;
    ASSERT_TRUE(measure.started());
    QImage shown;
    ASSERT_TRUE(legendShows(reference, shown)) << measure.errors().toStdString();
    ASSERT_TRUE(measure.mapped());
    if (GetParam().clickFirst) {
        ASSERT_TRUE(clickAt({640, 400}));
    }
    for (const int code : GetParam().before) {
        const QImage legend = kwinShot().copy(0, 0, reference.width(), kBelowLegend);
        ASSERT_TRUE(key(code));
        EXPECT_TRUE(waitUntil([&] { return kwinShot().copy(0, 0, reference.width(), kBelowLegend) != legend; }, 5s))
            << "key " << code << " did not change the legend";
    }
    ASSERT_TRUE(key(kKeyEsc));
    const std::optional<int> code = measure.exitCode(5s);
    EXPECT_EQ(code, std::optional<int>(0)) << "a real Esc did not close the overlay";
    const QByteArray errors = measure.errors();
    EXPECT_FALSE(errors.contains("Sanitizer") || errors.contains("runtime error")) << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kde, OverlayKeys,
                         ::testing::Values(KeysRow{"Esc", false, {}}, KeysRow{"TwoThenEsc", false, {kKey2}},
                                           KeysRow{"ClickThenEsc", true, {}}),
                         [](const ::testing::TestParamInfo<KeysRow>& row) { return std::string(row.param.name); });

// KDE's portal (5.27) saves every screenshot into ~/Pictures and, without that folder, answers
// as if the user had cancelled: nobody cancelled a request that asks nobody.
TEST_F(KdeSession, WithoutAPicturesFolderTheOverlaySaysWhy)
{
    QDir home = QDir::home();
    ASSERT_TRUE(home.exists(QStringLiteral("Pictures")));
    ASSERT_TRUE(home.rename(QStringLiteral("Pictures"), QStringLiteral("Pictures.away")));
    MeasureProcess measure;
    ASSERT_TRUE(measure.started());
    const std::optional<int> code = measure.exitCode(30s);
    const QString errors = QString::fromLocal8Bit(measure.errors());
    EXPECT_TRUE(home.rename(QStringLiteral("Pictures.away"), QStringLiteral("Pictures")));
    EXPECT_EQ(code, std::optional<int>(1));
    EXPECT_TRUE(errors.contains(QStringLiteral("Pictures"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("XDG_PICTURES_DIR"))) << errors.toStdString();
}

// The see-through face shows what lies under it in KWin's picture, not only lets clicks through.
TEST_F(KdeSession, TheSeeThroughFaceShowsWhatIsUnderIt)
{
    const QRect place(100, 300, 600, 42);
    // Beneath: a ruler of another face colour (0x00ff00 is green: red in the low byte).
    RulerProcess beneath;
    ASSERT_NO_FATAL_FAILURE(startRuler(beneath, place, quillane::TColor{0x00ff00}));
    RulerProcess ruler;
    ASSERT_NO_FATAL_FAILURE(startRuler(ruler, place));
    QImage shot;
    std::optional<QPoint> face;
    ASSERT_TRUE(waitUntil([&] { return (face = facePoint(shot = kwinShot(), place)).has_value(); }))
        << "the upper ruler's face does not show";
    ASSERT_TRUE(clickAt(*face));
    // Away from the square that follows the pointer over a see-through face.
    face = facePoint(shot, place, 300);
    ASSERT_TRUE(face.has_value());
    ASSERT_TRUE(key(kKeyF4));
    constexpr Rgb kGreen{0, 0xff, 0};
    EXPECT_TRUE(waitUntil([&] { return pixelAt(shot = kwinShot(), face->x(), face->y()) == kGreen; }, 5s))
        << "at " << ::testing::PrintToString(*face) << " KWin shows " << ::testing::PrintToString(pixelAt(shot, face->x(), face->y()));
}

} // namespace

int main(int argc, char** argv)
{
    // QtDBus wants an application object.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QElapsedTimer timer;
    timer.start();
    const int status = RUN_ALL_TESTS();
    std::cout << "wayland.kde: the tests took " << timer.elapsed() << " ms\n";
    return status;
}
