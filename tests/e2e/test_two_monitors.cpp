// The real program on an X server of its own with two monitors: one 3200 x 1080 screen split into
// 1920 x 1080 at (0, 0) and 1280 x 1024 at (1920, 0), which Qt sees as two screens.

#include "harness.h"

#include "core/defaults_table.h"
#include "core/ruler_types.h"
#include "core/settings_record.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};
constexpr int kMidRow = 21;

class TwoMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Its own server, so that the other tests keep their single monitor.
        const QString display =
            startPrivateXvfb(server_, {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("3200x1080x24")});
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
        savedDisplay_ = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.toLocal8Bit());
        ASSERT_TRUE(waitUntil([] { return displayProblem().isEmpty(); })) << displayProblem().toStdString();

        ASSERT_TRUE(runTool(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#808080")}).ok());
        windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(waitUntil([] {
            return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .out.contains("window id");
        })) << "openbox did not start";
        for (const QStringList& monitor :
             {QStringList{QStringLiteral("LEFT"), QStringLiteral("1920/508x1080/286+0+0"), QStringLiteral("screen")},
              QStringList{QStringLiteral("RIGHT"), rightMonitor_, QStringLiteral("none")}}) {
            const ToolResult r = runTool(QStringLiteral("xrandr"), QStringList{QStringLiteral("--setmonitor")} + monitor);
            ASSERT_TRUE(r.ok()) << r.err.toStdString();
        }
    }

    void TearDown() override
    {
        if (HasFailure() && ruler_->running()) {
            const QImage screen = grabScreen();
            if (!screen.isNull())
                screen.save(artifactFolder() + QStringLiteral("/TwoMonitors.") +
                            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                            QStringLiteral(".png"));
        }
        ruler_.reset();
        windowManager_.kill();
        windowManager_.waitForFinished(3000);
        server_.kill();
        server_.waitForFinished(3000);
        qputenv("DISPLAY", savedDisplay_);
    }

    bool key(const QString& keys)
    {
        return runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}).ok();
    }

    // 96 pixels per inch, as the left one.
    QString rightMonitor_ = QStringLiteral("1280/338x1024/270+1920+0");
    QProcess server_;
    QProcess windowManager_;
    QByteArray savedDisplay_;
    std::unique_ptr<RulerProcess> ruler_ = std::make_unique<RulerProcess>();
};

// Dragged onto the right monitor with real input, the ruler centres, docks and measures there,
// and comes back to the left one when the right monitor goes.
TEST_F(TwoMonitorTest, RulerWorksOnTheMonitorItIsOn)
{
    ASSERT_TRUE(ruler_->start()) << ruler_->lastError().toStdString();
    ASSERT_EQ(ruler_->waitForGeometry(QRect(100, 100, 622, 42)), QRect(100, 100, 622, 42));
    ASSERT_TRUE(ruler_->activate());
    ASSERT_TRUE(ruler_->drag(QPoint(300, kMidRow), QPoint(2000, 400)));
    ASSERT_EQ(ruler_->waitForGeometry(QRect(2100, 500, 622, 42)), QRect(2100, 500, 622, 42));

    ASSERT_TRUE(ruler_->movePointerOnScreen(QPoint(3190, 1070)));
    ASSERT_TRUE(key(QStringLiteral("Home")));
    const QRect centred(2240, (1024 - 42) / 2, 640, 42);
    EXPECT_EQ(ruler_->waitForGeometry(centred), centred);

    // Ten percent of the right monitor's 1280 pixels: only ten-percent ticks reach row 11.
    ASSERT_TRUE(key(QStringLiteral("F3")));
    ASSERT_TRUE(key(QStringLiteral("F3")));
    ASSERT_TRUE(key(QStringLiteral("F3")));
    const QImage percent = ruler_->waitForWindowImage([](const QImage& image) {
        return pixelAt(image, 128, 11) == kBlack;
    });
    EXPECT_EQ(pixelAt(percent, 128, 11), kBlack) << "no ten-percent tick 128 pixels from the start";
    EXPECT_EQ(pixelAt(percent, 192, 11), kFace) << "a tick where the left monitor's ten percent would be";

    ASSERT_TRUE(key(QStringLiteral("ctrl+Right")));
    const QRect right(3158, 0, 42, 1024);
    EXPECT_EQ(ruler_->waitForGeometry(right), right);
    ASSERT_TRUE(key(QStringLiteral("ctrl+Down")));
    const QRect bottom(1920, 1024 - 42, 1280, 42);
    EXPECT_EQ(ruler_->waitForGeometry(bottom), bottom);

    const ToolResult removed = runTool(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")});
    ASSERT_TRUE(removed.ok()) << removed.err.toStdString();
    // The window manager or the program itself brings it onto the left monitor, where it shows.
    const QRect left(0, 0, 1920, 1080);
    EXPECT_TRUE(waitUntil([&] {
        const auto g = ruler_->geometry();
        const QRect shown = g ? g->intersected(left) : QRect();
        return shown.width() >= 8 && shown.height() >= 8;
    })) << "the ruler stayed off the remaining monitor";
    EXPECT_TRUE(ruler_->running());
}

// The same desktop with a denser right monitor: 1280 pixels on 271 mm, 120 pixels per inch.
class CalibrationTwoMonitorTest : public TwoMonitorTest {
protected:
    CalibrationTwoMonitorTest() { rightMonitor_ = QStringLiteral("1280/271x1024/217+1920+0"); }

    // Opens the options dialog on its Calibrate page (the page last shown stays for the next
    // opening), clicks "From the monitor's size" and closes it again. A failure keeps a
    // screenshot of the whole screen, dialog included.
    void calibrateFromTheMonitor(RulerProcess& ruler, bool toCalibratePage)
    {
        const auto dialog = ruler.openOptionsDialog(QStringLiteral("^Options Dialogue"));
        ASSERT_TRUE(dialog) << ruler.lastError().toStdString();
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), *dialog}, 3s);
        if (toCalibratePage) {
            ASSERT_TRUE(key(QStringLiteral("ctrl+Tab")));
            QThread::msleep(300);
        }
        const auto origin = optionsPageOrigin(*dialog);
        ASSERT_TRUE(origin);
        // The button's centre: its group's place, its own place and half its size.
        ASSERT_TRUE(clickOnScreen(*origin + QPoint(16 + 16 + 160, 124 + 110 + 13)));
        QThread::msleep(300);
        ASSERT_TRUE(key(QStringLiteral("Escape")));
        ASSERT_TRUE(waitUntil([&] { return !ruler.windowNamed(QStringLiteral("^Options Dialogue")).has_value(); }, 5s));
    }

    static bool inchTickAt(const QImage& image, int x)
    {
        for (int row = 0; row < 14; ++row)
            if (pixelAt(image, x, row) != kBlack) return false;
        return true;
    }

    // The whole-inch tick shows at `inch` pixels from the start, and not at the other density's.
    static void expectInchTick(const RulerProcess& ruler, int inch, int other, const QString& screenshot)
    {
        const QImage image = ruler.waitForWindowImage([&](const QImage& i) { return inchTickAt(i, inch); });
        if (!inchTickAt(image, inch) || inchTickAt(image, other))
            image.save(artifactFolder() + QStringLiteral("/TwoMonitors.") + screenshot + QStringLiteral(".png"));
        EXPECT_TRUE(inchTickAt(image, inch)) << "no whole-inch tick at x = " << inch << " (" << screenshot.toStdString() << ")";
        EXPECT_FALSE(inchTickAt(image, other)) << "a whole-inch tick at x = " << other << " (" << screenshot.toStdString() << ")";
    }
};

TEST_F(CalibrationTwoMonitorTest, EachMonitorKeepsTheCalibrationFromItsSize)
{
    const QPoint grip(300, kMidRow);
    const QRect onLeft(100, 100, 622, 42);
    const QRect onRight(2100, 500, 622, 42);
    ASSERT_TRUE(ruler_->start()) << ruler_->lastError().toStdString();
    ASSERT_EQ(ruler_->waitForGeometry(onLeft), onLeft);
    ASSERT_TRUE(ruler_->activate());
    ASSERT_TRUE(ruler_->drag(grip, QPoint(2000, 400)));
    ASSERT_EQ(ruler_->waitForGeometry(onRight), onRight);
    calibrateFromTheMonitor(*ruler_, true);
    ASSERT_FALSE(HasFatalFailure());
    expectInchTick(*ruler_, 120, 96, QStringLiteral("InchOnRight"));

    // The left monitor has nothing stored yet: the ruler keeps its calibration until it is set.
    ASSERT_TRUE(ruler_->activate());
    ASSERT_TRUE(ruler_->drag(grip, QPoint(-2000, -400)));
    ASSERT_EQ(ruler_->waitForGeometry(onLeft), onLeft);
    expectInchTick(*ruler_, 120, 96, QStringLiteral("InchOnLeftBeforeCalibrating"));
    calibrateFromTheMonitor(*ruler_, false);
    ASSERT_FALSE(HasFatalFailure());
    expectInchTick(*ruler_, 96, 120, QStringLiteral("InchOnLeft"));

    ASSERT_TRUE(ruler_->activate());
    ASSERT_TRUE(ruler_->drag(grip, QPoint(2000, 400)));
    ASSERT_EQ(ruler_->waitForGeometry(onRight), onRight);
    expectInchTick(*ruler_, 120, 96, QStringLiteral("InchBackOnRight"));

    // Closed on the right monitor and started again: both are remembered.
    ASSERT_TRUE(ruler_->pressKey(QStringLiteral("Escape")));
    ASSERT_EQ(ruler_->waitForExit(), 0);
    const auto settings = ruler_->readSettings();
    ASSERT_TRUE(settings);
    QFile monitors(ruler_->folder() + QStringLiteral("/monitors"));
    ASSERT_TRUE(monitors.open(QIODevice::ReadOnly));
    const QByteArray calibrations = monitors.readAll();
    EXPECT_EQ(calibrations.count('\n'), 3) << calibrations.toStdString();

    auto again = std::make_unique<RulerProcess>();
    ASSERT_TRUE(again->placeSettings(*settings));
    QFile copy(again->folder() + QStringLiteral("/monitors"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(calibrations);
    copy.close();
    ruler_ = std::move(again);
    ASSERT_TRUE(ruler_->start()) << ruler_->lastError().toStdString();
    ASSERT_EQ(ruler_->waitForGeometry(onRight), onRight);
    expectInchTick(*ruler_, 120, 96, QStringLiteral("InchOnRightAfterRestart"));
    ASSERT_TRUE(ruler_->activate());
    ASSERT_TRUE(ruler_->drag(grip, QPoint(-2000, -400)));
    ASSERT_EQ(ruler_->waitForGeometry(onLeft), onLeft);
    expectInchTick(*ruler_, 96, 120, QStringLiteral("InchOnLeftAfterRestart"));
}

// The measuring overlay covers both monitors; a measurement on the right one counts from that
// monitor's corner. Unplugged while the overlay is open, the right monitor takes nothing with it.
TEST_F(TwoMonitorTest, MeasuringOverlayCountsWithinTheMonitorOfTheMeasurement)
{
    QTemporaryDir pictureFolder;
    const QString picture = pictureFolder.filePath(QStringLiteral("blue.png"));
    ASSERT_TRUE(runTool(QStringLiteral("convert"),
                        {QStringLiteral("-size"), QStringLiteral("3200x1080"), QStringLiteral("xc:white"), QStringLiteral("-fill"),
                         QStringLiteral("blue"), QStringLiteral("-draw"), QStringLiteral("rectangle 2100,100 2299,299"), picture},
                        30s)
                    .ok());
    // ImageMagick 6's display exits with 1 after setting the root; the screen tells.
    runTool(QStringLiteral("display"), {QStringLiteral("-window"), QStringLiteral("root"), picture}, 30s);
    ASSERT_TRUE(waitUntil([] { return pixelAt(grabScreen(), 2200, 200) == Rgb{0, 0, 255}; }));

    quillane::RulerSettings settings = quillane::DefaultSettings(quillane::StringTable::Builtin());
    settings.Units = quillane::ruPixel;
    quillane::SettingsRecord record{};
    quillane::EncodeSettings(settings, record);
    ASSERT_TRUE(ruler_->placeSettings(QByteArray(reinterpret_cast<const char*>(record.data()), int(record.size()))));
    const QString program = QDir(ruler_->folder()).filePath(QStringLiteral("quillane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLANE_BINARY), program));
    ruler_->setLaunch(program, {QStringLiteral("--measure")});
    ASSERT_TRUE(ruler_->start()) << ruler_->lastError().toStdString();
    ASSERT_EQ(ruler_->geometry(), QRect(0, 0, 3200, 1080));

    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("2200"), QStringLiteral("200")}).ok());
    const QString expected = QStringLiteral("Gaps (280, 200): width 200 px, height 200 px");
    QString copied;
    // Keys typed before the overlay has taken the keyboard go elsewhere: typed until they arrive.
    EXPECT_TRUE(waitUntil([&] {
        key(QStringLiteral("3"));
        key(QStringLiteral("ctrl+c"));
        copied = QString::fromUtf8(runTool(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                                                      QStringLiteral("clipboard")}, 3s).out);
        return copied == expected;
    }, 5s)) << copied.toStdString();

    const ToolResult removed = runTool(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("RIGHT")});
    ASSERT_TRUE(removed.ok()) << removed.err.toStdString();
    EXPECT_TRUE(waitUntil([&] { return ruler_->geometry() == QRect(0, 0, 1920, 1080); }))
        << "the overlay did not shrink to the monitor left";
    EXPECT_TRUE(ruler_->running());
    ASSERT_TRUE(key(QStringLiteral("Escape")));
    EXPECT_EQ(ruler_->waitForExit(), 0);
}

} // namespace
