// The program in a real Wayland session: headless sway with XWayland, PipeWire and the desktop
// portal, as scripts/wayland-session brings them up around this test. A native window of a
// known colour (foot) stands where no X client can read it; grim's picture of the output is the
// reference for what the measuring overlay shows.

#include "../harness.h"
#include "session_support.h"

#include <iostream>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace e2e;

namespace {

// Clear of the place where sway centres a ruler on its 1280 x 720 output.
const QRect kProbe{880, 420, 360, 260};
constexpr Rgb kProbeColour{0xff, 0x80, 0x00};
// Below the overlay's legend, every pixel of the overlay is the screen's.
constexpr int kBelowLegend = 120;

ToolResult swaymsg(const QStringList& arguments)
{
    return runTool(QStringLiteral("swaymsg"), arguments, 5s);
}

// The whole output as the compositor shows it; null when grim failed.
QImage grim()
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("output.png"));
    if (!scratch.isValid() || !runTool(QStringLiteral("grim"), {path}).ok())
        return {};
    QImage image(path);
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The nodes of sway's tree, depth first, floating ones included.
void collectNodes(const QJsonObject& node, QList<QJsonObject>& into)
{
    into.append(node);
    for (const char* key : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(key)).toArray())
            collectNodes(child.toObject(), into);
    }
}

QList<QJsonObject> swayNodes()
{
    QList<QJsonObject> nodes;
    const ToolResult tree = swaymsg({QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (tree.ok())
        collectNodes(QJsonDocument::fromJson(tree.out).object(), nodes);
    return nodes;
}

std::optional<QJsonObject> swayNodeOf(qint64 pid)
{
    for (const QJsonObject& node : swayNodes()) {
        if (node.value(QLatin1String("pid")).toInteger() == pid && node.value(QLatin1String("visible")).toBool())
            return node;
    }
    return std::nullopt;
}

// Where a node's window is, inside any border sway draws.
QRect contentArea(const QJsonObject& node)
{
    const QJsonObject rect = node.value(QLatin1String("rect")).toObject();
    const QJsonObject inner = node.value(QLatin1String("window_rect")).toObject();
    return {rect.value(QLatin1String("x")).toInt() + inner.value(QLatin1String("x")).toInt(),
            rect.value(QLatin1String("y")).toInt() + inner.value(QLatin1String("y")).toInt(),
            inner.value(QLatin1String("width")).toInt(), inner.value(QLatin1String("height")).toInt()};
}

class WaylandSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) << "run under scripts/wayland-session";
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("SWAYSOCK"));
        // A native window of one colour at a known place, with no cursor or text in it.
        probe_.start(QStringLiteral("foot"),
                     {QStringLiteral("--app-id=quillane-probe"), QStringLiteral("-o"), QStringLiteral("colors.background=ff8000"),
                      QStringLiteral("-o"), QStringLiteral("main.pad=0x0"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("printf '\\033[?25l'; exec sleep 600")});
        ASSERT_TRUE(probe_.waitForStarted(5000)) << "foot did not start";
        ASSERT_TRUE(waitUntil([&] { return swayNodeOf(probe_.processId()).has_value(); })) << "foot did not map";
        // Asked again until it holds: a command sway gets before the window's first commit may not.
        const QString place = QStringLiteral("[app_id=\"quillane-probe\"] floating enable, resize set %1 %2, move position %3 %4")
                                  .arg(kProbe.width()).arg(kProbe.height()).arg(kProbe.x()).arg(kProbe.y());
        QRect area;
        ASSERT_TRUE(waitUntil([&] {
            const auto node = swayNodeOf(probe_.processId());
            area = node ? contentArea(*node) : QRect();
            if (area != kProbe) {
                swaymsg({place});
                return false;
            }
            const QImage screen = grim();
            return pixelAt(screen, kProbe.center().x(), kProbe.center().y()) == kProbeColour;
        })) << "the foot window did not show at its place; it is at " << testing::PrintToString(area);
    }

    void TearDown() override
    {
        probe_.kill();
        probe_.waitForFinished(3000);
    }

    QProcess probe_;
};

// How the overlay is opened: from the command line, or by M on the ruler that stands beside it.
enum class Opening { CommandLine, KeyOnTheRuler };

void ExpectTheOverlayShowsWhatTheCompositorShows(Opening opening)
{
    // A ruler beside the native window: an X window, which the overlay must show as well.
    RulerProcess ruler;
    ASSERT_TRUE(ruler.start(20s)) << ruler.lastError().toStdString();
    std::optional<QJsonObject> node;
    ASSERT_TRUE(waitUntil([&] { return (node = swayNodeOf(ruler.processId())).has_value(); }));
    const QRect rulerArea = contentArea(*node);
    constexpr Rgb kFace{250, 240, 230};
    // The reference once the ruler shows its face and has settled into the size sway gave it.
    QImage reference;
    ASSERT_TRUE(waitUntil([&] {
        const QImage before = reference;
        reference = grim();
        bool face = false;
        for (int x = rulerArea.left(); x <= rulerArea.right() && !face; ++x)
            face = pixelAt(reference, x, rulerArea.center().y()) == kFace;
        return face && reference == before;
    })) << "the ruler's face does not show at " << testing::PrintToString(rulerArea);
    ASSERT_GE(rulerArea.top(), kBelowLegend);
    ASSERT_FALSE(QFile::exists(QStringLiteral("/tmp/out.png")));

    QProcess program;
    if (opening == Opening::CommandLine) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILLANE_BINARY), {QStringLiteral("--measure")});
        ASSERT_TRUE(program.waitForStarted(5000));
    } else {
        // Headless sway has no keyboard: sway gives the ruler the focus, and the key comes
        // through XWayland's own test extension, as a person's would reach an X program.
        ASSERT_TRUE(swaymsg({QStringLiteral("[pid=%1] focus").arg(ruler.processId())}).ok());
        ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("m")}).ok());
    }

    // The overlay is up once its legend darkens the top-left corner of the picture.
    QImage shown;
    const bool legend = waitUntil([&] {
        shown = grim();
        const Rgb corner = pixelAt(shown, 16, 16);
        return corner.r < 100 && corner.g < 100 && corner.b < 100;
    }, 20s);
    EXPECT_TRUE(legend) << "no overlay over the screen; program said: " << program.readAllStandardError().toStdString();
    const QString different = differences(shown, reference, kBelowLegend);
    EXPECT_TRUE(different.isEmpty()) << "the overlay does not show the screen: " << different.toStdString();
    if (!different.isEmpty()) reference.save(sessionArtifact(QStringLiteral("reference.png")));
    EXPECT_EQ(pixelAt(shown, kProbe.center().x(), kProbe.center().y()), kProbeColour);
    if (::testing::Test::HasFailure()) shown.save(sessionArtifact(QStringLiteral("overlay.png")));
    // The portal's picture is not left behind for others to read.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/out.png")));

    if (opening == Opening::CommandLine) {
        program.kill();
        program.waitForFinished(5000);
        const QByteArray errors = program.readAllStandardError();
        EXPECT_FALSE(errors.contains("Sanitizer") || errors.contains("runtime error")) << errors.toStdString();
    }
}

TEST_F(WaylandSession, TheMeasuringOverlayShowsWhatTheCompositorShows)
{
    ExpectTheOverlayShowsWhatTheCompositorShows(Opening::CommandLine);
}

TEST_F(WaylandSession, MOnTheRulerOpensTheOverlayOverWhatTheCompositorShows)
{
    ExpectTheOverlayShowsWhatTheCompositorShows(Opening::KeyOnTheRuler);
}

TEST_F(WaylandSession, TheRulerFloatsAndKeepsItsOwnPlaceAndSize)
{
    quillane::RulerSettings settings = quillane::DefaultSettings(quillane::StringTable::Builtin());
    settings.Left = 40;
    settings.Top = 30;
    settings.Width = 500;
    settings.Height = 42;
    quillane::SettingsRecord record{};
    quillane::EncodeSettings(settings, record);
    RulerProcess ruler;
    ASSERT_TRUE(ruler.placeSettings(QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<int>(record.size()))));
    ASSERT_TRUE(ruler.start(20s)) << ruler.lastError().toStdString();

    std::optional<QJsonObject> node;
    ASSERT_TRUE(waitUntil([&] { return (node = swayNodeOf(ruler.processId())).has_value(); }))
        << "the ruler's window is not in sway's tree";
    // No rule of the user's: the ruler floats at its own size, not in a full-screen tile.
    EXPECT_EQ(node->value(QLatin1String("type")).toString(), QStringLiteral("floating_con"));
    // sway keeps floating windows at least 50 px high by default (floating_minimum_size 75 x 50).
    EXPECT_EQ(contentArea(*node).size(), QSize(settings.Width, 50));
    std::cout << "sway shows the ruler at " << testing::PrintToString(contentArea(*node)) << '\n';

    // sway places floating X windows itself (centred); that place is not saved as the ruler's.
    ASSERT_TRUE(swaymsg({QStringLiteral("[pid=%1] kill").arg(ruler.processId())}).ok());
    ASSERT_TRUE(ruler.waitForExit(10s).has_value()) << "the ruler did not close";
    const auto saved = ruler.readSettings();
    ASSERT_TRUE(saved.has_value());
    const quillane::RulerSettings after = decodeSettings(*saved);
    EXPECT_EQ(QRect(after.Left, after.Top, after.Width, after.Height), QRect(40, 30, 500, 42))
        << "sway showed it at " << testing::PrintToString(contentArea(*node));
}

} // namespace
