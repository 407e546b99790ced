// The real program on a 3840 x 2160 X server of its own whose desktop draws text at 200%
// (Xft.dpi 192), as a high-density laptop panel sets it.

#include "harness.h"

#include "core/settings_record.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>

using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};

class HighDensityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Its own server: the other tests keep their 96-dpi desktop.
        const QString display =
            startPrivateXvfb(server_, {QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("3840x2160x24")});
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
        savedDisplay_ = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.toLocal8Bit());
        ASSERT_TRUE(waitUntil([] { return displayProblem().isEmpty(); })) << displayProblem().toStdString();

        // What a desktop at 200% sets, before any program starts.
        ASSERT_TRUE(resources_.isValid());
        const QString file = resources_.filePath(QStringLiteral("Xresources"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Xft.dpi: 192\n");
        out.close();
        const ToolResult merged = runTool(QStringLiteral("xrdb"), {QStringLiteral("-merge"), file});
        ASSERT_TRUE(merged.ok()) << merged.err.toStdString();

        ASSERT_TRUE(runTool(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#808080")}).ok());
        windowManager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(waitUntil([] {
            return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .out.contains("window id");
        })) << "openbox did not start";
        if (!monitorSize_.isEmpty()) {
            // After the window manager: before it, the server may not take the monitor.
            const ToolResult monitor = runTool(QStringLiteral("xrandr"), {QStringLiteral("--setmonitor"), QStringLiteral("PANEL"),
                                                                          monitorSize_ + QStringLiteral("+0+0"), QStringLiteral("screen")});
            ASSERT_TRUE(monitor.ok()) << monitor.err.toStdString();
        }
    }

    void TearDown() override
    {
        if (HasFailure() && ruler_->running()) {
            const QImage screen = grabScreen();
            if (!screen.isNull())
                screen.save(artifactFolder() + QStringLiteral("/HighDensity.") +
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

    // The monitor's size in millimetres as RandR reports it ("WIDTH/MMxHEIGHT/MM"); empty keeps
    // Xvfb's own, which gives 96 pixels per inch.
    QString monitorSize_;
    QTemporaryDir resources_;
    QProcess server_;
    QProcess windowManager_;
    QByteArray savedDisplay_;
    std::unique_ptr<RulerProcess> ruler_ = std::make_unique<RulerProcess>();
};

// Twice today's ruler: 84 pixels thick, its whole-inch ticks 28 pixels long (at 96 pixels per
// inch, the size this monitor reports: the calibration follows the monitor, not the text size).
TEST_F(HighDensityTest, FirstStartIsTwiceTodaysRuler)
{
    ASSERT_TRUE(ruler_->start()) << ruler_->lastError().toStdString();
    const QRect twice(100, 100, 1244, 84);
    ASSERT_EQ(ruler_->waitForGeometry(twice), twice);

    // A grab of this large a screen takes a while; the first may come before the first paint.
    const QImage face = ruler_->waitForWindowImage(
        [](const QImage& image) { return pixelAt(image, 384, 27) == kBlack && pixelAt(image, 384, 28) == kFace; },
        20s);
    EXPECT_EQ(pixelAt(face, 384, 27), kBlack) << "the fourth inch's tick is shorter than 28 pixels";
    EXPECT_EQ(pixelAt(face, 384, 28), kFace) << "the fourth inch's tick is longer than 28 pixels";
    EXPECT_EQ(pixelAt(face, 384, 84 - 28), kBlack) << "the bottom tick is shorter than 28 pixels";
    EXPECT_EQ(pixelAt(face, 384, 84 - 29), kFace) << "the bottom tick is longer than 28 pixels";

    // Kept in pixels: the next start opens at the same size.
    ASSERT_TRUE(ruler_->pressKey(QStringLiteral("Escape")));
    ASSERT_EQ(ruler_->waitForExit(), 0);
    const std::optional<QByteArray> saved = ruler_->readSettings();
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->size(), 72);
    quillane::SettingsRecord record{};
    std::copy(saved->begin(), saved->end(), record.begin());
    const quillane::RulerSettings settings = quillane::DecodeSettings(record);
    EXPECT_EQ(settings.Width, 1244);
    EXPECT_EQ(settings.Height, 84);
    EXPECT_EQ(settings.GripWidth, 10);
}

// A ruler stored at today's size stays that size on the denser desktop.
TEST_F(HighDensityTest, StoredRulerKeepsItsPixels)
{
    quillane::RulerSettings settings;
    settings.BackgroundColor = quillane::RgbColour(250, 240, 230);
    settings.AlphaBlendValue = 255;
    settings.Width = 622;
    settings.Height = 42;
    settings.Top = 300;
    settings.Left = 200;
    settings.FontSize = 6;
    settings.GripWidth = 10;
    settings.PixelsPerInchX = 192;
    settings.PixelsPerInchY = 192;
    settings.LanguageCode = "en_GB";
    quillane::SettingsRecord record{};
    quillane::EncodeSettings(settings, record);
    ASSERT_TRUE(ruler_->placeSettings(QByteArray(reinterpret_cast<const char*>(record.data()),
                                                 static_cast<qsizetype>(record.size()))));
    ASSERT_TRUE(ruler_->start()) << ruler_->lastError().toStdString();
    const QRect stored(200, 300, 622, 42);
    EXPECT_EQ(ruler_->waitForGeometry(stored), stored);
}

} // namespace

// A 200% panel that reports its real size (254 x 143 mm for 3840 x 2160 pixels): a first start
// measures at the panel's 384 pixels per inch, as Reset would, so a centimetre is a real one.
class HighDensityPanelTest : public HighDensityTest {
protected:
    HighDensityPanelTest() { monitorSize_ = QStringLiteral("3840/254x2160/143"); }
};

TEST_F(HighDensityPanelTest, FirstStartMeasuresAtThePanelsOwnDensity)
{
    ASSERT_TRUE(ruler_->start()) << ruler_->lastError().toStdString();
    const QRect twice(100, 100, 1244, 84);
    ASSERT_EQ(ruler_->waitForGeometry(twice), twice);
    // At 384 pixels per inch 96 pixels are a quarter inch: its tick is shorter than an inch's.
    const QImage face = ruler_->waitForWindowImage(
        [](const QImage& image) { return pixelAt(image, 384, 27) == kBlack && pixelAt(image, 96, 27) == kFace; }, 20s);
    EXPECT_EQ(pixelAt(face, 384, 27), kBlack) << "no whole-inch tick at 384 pixels";
    EXPECT_EQ(pixelAt(face, 96, 27), kFace) << "a whole-inch tick at 96 pixels";
    ASSERT_TRUE(ruler_->pressKey(QStringLiteral("Escape")));
    ASSERT_EQ(ruler_->waitForExit(), 0);
    const std::optional<QByteArray> saved = ruler_->readSettings();
    ASSERT_TRUE(saved.has_value() && saved->size() == 72);
    quillane::SettingsRecord record{};
    std::copy(saved->begin(), saved->end(), record.begin());
    EXPECT_EQ(quillane::DecodeSettings(record).PixelsPerInchX, 384);
    EXPECT_EQ(quillane::DecodeSettings(record).PixelsPerInchY, 384);
}
