// The options dialog of the real program: opened from the ruler's menu with real clicks, placed
// where it belongs, and acting on the ruler at once.

#include "harness.h"

#include <QFile>
#include <QStringList>
#include <QThread>

#include <optional>
#include <sstream>
#include <string>

using namespace e2e;

namespace {

// The face colour: a sample at column 250 of row kMidRow equals this only while the ruler's face
// is drawn there opaque.
constexpr Rgb kFace{250, 240, 230};
const QRect kDefaultGeometry(100, 100, 622, 42);
constexpr int kMidRow = 21;
constexpr QPoint kParkedPointer{1910, 1070};
// Every xdotool call here names the tool by its full path.
const QString kXdotool = QStringLiteral("/usr/bin/xdotool");
// A pattern anchored at the start of the title; the exact quoted title is checked separately
// through WM_NAME.
const QString kDialogTitle = QStringLiteral("^Options Dialogue");

// Places on the pages, in the pages' own coordinates, as the form lays them out: the centre of
// a control is its group's place plus its own place plus half its size.
constexpr QPoint kVertical{268 + 16 + 8, 60 + 76 + 8};
// Worked: 16 + 14 + 39 = 69 across and 180 + 30 + 39 = 249 down on the page.
constexpr QPoint kSkeletonize{16 + 14 + 39, 180 + 30 + 39};
// Worked: 400 + 19 + 39 = 458 across and 60 + 21 + 39 = 120 down.
constexpr QPoint kDefaults{400 + 19 + 39, 60 + 21 + 39};
// Worked: 16 + 352 + 58 = 426 across and 124 + 24 + 21 = 169 down.
constexpr QPoint kHorizontalCalibrationUp{16 + 352 + 58, 124 + 24 + 21};
// The button strip is the dialog's last 34 pixels, however tall the pages make it.
constexpr QPoint kOkButtonFromBottomLeft{259 + 37, -34 + 4 + 12};

// Renders a colour through its gtest printer, for failure messages.
std::string rgbText(const Rgb& colour)
{
    std::ostringstream out;
    PrintTo(colour, &out);
    return out.str();
}

// Used both as the wait condition for a drawn ruler and as the check on the image the wait
// returns.
bool faceShown(const QImage& image) { return pixelAt(image, 250, kMidRow) == kFace; }

class OptionsDialog : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // Without a working display from the base fixture there is nothing to start the ruler on.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
        // The returned image is checked again, so a wait that gives up still fails here.
        ASSERT_TRUE(faceShown(ruler_.waitForWindowImage(faceShown)));
    }

    void TearDown() override
    {
        // The pointer is parked before the base fixture tears the display down.
        movePointerOnScreen(kParkedPointer);
        DisplayTest::TearDown();
    }

    bool movePointerOnScreen(QPoint at) { return ruler_.movePointerOnScreen(at); }

    // An ASSERT in a void helper only returns from the helper, so every test checks
    // HasFatalFailure right after calling it.
    void openOptions()
    {
        const auto dialog = ruler_.openOptionsDialog(kDialogTitle);
        ASSERT_TRUE(dialog) << ruler_.lastError().toStdString();
        // The dialog's window id as text, passed to xprop and xdotool as "-id" or a window
        // argument.
        dialog_ = *dialog;
    }

    // Empty when the dialog's window area cannot be read.
    std::optional<QRect> clientArea() const { return windowArea(dialog_); }

    bool clickOnPage(QPoint onPage)
    {
        // Page coordinates become screen coordinates by adding the page's origin; no origin means
        // no click and false.
        const auto origin = optionsPageOrigin(dialog_);
        return origin && clickOnScreen(*origin + onPage);
    }

    RulerProcess ruler_;
    QString dialog_;
};

TEST_F(OptionsDialog, OpensFromTheMenuAtItsPlaceAndSize)
{
    openOptions();
    ASSERT_FALSE(HasFatalFailure());
    const auto area = clientArea();
    ASSERT_TRUE(area);
    // As wide as designed; the Calibrate page's length and message lines make it taller.
    EXPECT_EQ(area->width(), 538);
    // Only a range is fixed for the height, since the pages make the dialog taller.
    EXPECT_GE(area->height(), 389);
    EXPECT_LE(area->height(), 768 - 64);
    // The window's outer top-left corner, frame included, is where the form puts it.
    const auto extents = runTool(QStringLiteral("/usr/bin/xprop"),
                                 {QStringLiteral("-id"), dialog_, QStringLiteral("_NET_FRAME_EXTENTS")});
    // xprop prints the four extents after '=' as left, right, top, bottom, so parts[0] is the left
    // frame width and parts[2] the top one.
    const QStringList parts = QString::fromLocal8Bit(extents.out).section(QLatin1Char('='), 1).split(QLatin1Char(','));
    ASSERT_EQ(parts.size(), 4) << extents.out.toStdString();
    // Subtracting the left and top frame widths from the client area's corner gives the frame's
    // outer corner.
    EXPECT_EQ(area->topLeft() - QPoint(parts[0].trimmed().toInt(), parts[2].trimmed().toInt()), QPoint(320, 250));
    const auto name = runTool(QStringLiteral("/usr/bin/xprop"), {QStringLiteral("-id"), dialog_, QStringLiteral("WM_NAME")});
    // Searching for the quoted title means the whole name, not just a prefix.
    EXPECT_NE(name.out.indexOf("\"Options Dialogue\""), -1) << name.out.toStdString();
}

TEST_F(OptionsDialog, EscapeClosesTheDialogAndTheRulerGoesOn)
{
    openOptions();
    ASSERT_FALSE(HasFatalFailure());
    // Vertical swaps width and height about the top-left corner: 622 by 42 becomes 42 by 622 at
    // (100, 100).
    ASSERT_TRUE(clickOnPage(kVertical));
    ASSERT_EQ(ruler_.waitForGeometry(QRect(100, 100, 42, 622)), QRect(100, 100, 42, 622));
    // The dialog is made active first so that Escape goes to it; this call's result is not
    // checked.
    runTool(kXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog_}, 3s);
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("Escape")}).ok());
    // Polls up to five seconds for the dialog's window to disappear.
    EXPECT_TRUE(waitUntil([&] { return !ruler_.windowNamed(kDialogTitle).has_value(); }, 5s)) << "the dialog stayed open";
    EXPECT_TRUE(ruler_.running());
    // Closing keeps the change.
    EXPECT_EQ(ruler_.geometry(), QRect(100, 100, 42, 622));
}

TEST_F(OptionsDialog, SkeletonizeShowsTheScreenThroughTheFaceAndDefaultsBringItBack)
{
    openOptions();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(clickOnPage(kSkeletonize));
    // Waits for the face to stop showing, then expects the root window's grey at the same place.
    const QImage seeThrough = ruler_.waitForWindowImage([](const QImage& image) { return !faceShown(image); });
    EXPECT_EQ(pixelAt(seeThrough, 250, kMidRow), kRootGrey) << "the face did not become see-through";
    // Ticks and frame stay.
    EXPECT_EQ(pixelAt(seeThrough, 96, 1), kBlack);
    // Row 0 is the top frame and column 96, row 1, the first whole-inch tick.
    EXPECT_EQ(pixelAt(seeThrough, 250, 0), kBlack);

    // Making the ruler vertical first gives Defaults a geometry to undo back to 622 by 42.
    ASSERT_TRUE(clickOnPage(kVertical));
    ASSERT_EQ(ruler_.waitForGeometry(QRect(100, 100, 42, 622)), QRect(100, 100, 42, 622));
    ASSERT_TRUE(clickOnPage(kDefaults));
    EXPECT_EQ(ruler_.waitForGeometry(kDefaultGeometry), kDefaultGeometry);
    const QImage restored = ruler_.waitForWindowImage(faceShown);
    EXPECT_EQ(pixelAt(restored, 250, kMidRow), kFace) << "the default face did not come back";
    // Defaults leave the dialog open.
    EXPECT_TRUE(ruler_.windowNamed(kDialogTitle).has_value());
}

TEST_F(OptionsDialog, CalibrationArrowsMoveTheInchTicksAtOnce)
{
    openOptions();
    ASSERT_FALSE(HasFatalFailure());
    // To the Calibrate page.
    runTool(kXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog_}, 3s);
    // Ctrl+Tab brings the next page, the Calibrate page, and the pause lets it show before the
    // clicks.
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("ctrl+Tab")}).ok());
    QThread::msleep(300);
    // Four presses take the scale from 96 to 100 pixels to the inch, so each press adds one; the
    // pause lets each click take effect.
    for (int press = 0; press < 4; ++press) {
        ASSERT_TRUE(clickOnPage(kHorizontalCalibrationUp));
        QThread::msleep(100);
    }
    // 100 pixels to the inch: the whole-inch tick, 14 rows long, moves from 96 to 100.
    const auto inchTickAt = [](const QImage& image, int x) {
        for (int row = 0; row < 14; ++row)
            if (pixelAt(image, x, row) != kBlack) return false;
        return true;
    };
    const QImage image = ruler_.waitForWindowImage([&](const QImage& i) { return inchTickAt(i, 100); });
    EXPECT_TRUE(inchTickAt(image, 100)) << "no whole-inch tick at x = 100; row 12 there is "
                                        << rgbText(pixelAt(image, 100, 12));
    // Row 12 at column 96 lies within the old tick's 14 rows, so it must be face now.
    EXPECT_EQ(pixelAt(image, 96, 12), kFace) << "the tick of 96 pixels to the inch is still there";
    // At 100 pixels to the inch the second whole-inch tick falls at 200.
    EXPECT_TRUE(inchTickAt(image, 200));
}

// A calibration reaches the file of monitors the moment it is set, while the ruler still runs:
// a ruler started now measures with it.
TEST_F(OptionsDialog, ACalibrationIsSharedWhileTheRulerRuns)
{
    openOptions();
    ASSERT_FALSE(HasFatalFailure());
    runTool(kXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog_}, 3s);
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("ctrl+Tab")}).ok());
    QThread::msleep(300);
    for (int press = 0; press < 4; ++press) {
        ASSERT_TRUE(clickOnPage(kHorizontalCalibrationUp));
        QThread::msleep(100);
    }
    const QString path = ruler_.folder() + QStringLiteral("/monitors");
    const auto stored = [&] {
        QFile file(path);
        // A missing or unreadable file reads as empty, so the wait simply keeps polling.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The wait rereads the file each time; the text sought starts a line other than the first with
    // 100 then 96.
    ASSERT_TRUE(waitUntil([&] { return stored().contains("\n100 96 "); }, 5s)) << stored().toStdString();
    EXPECT_TRUE(ruler_.running());

    RulerProcess second;
    // The second ruler runs the copy in the first ruler's folder, so it reads the same monitors
    // file.
    second.setLaunch(ruler_.folder() + QStringLiteral("/quillane"), {});
    ASSERT_TRUE(second.start()) << second.lastError().toStdString();
    const auto inchTickAt = [](const QImage& image, int x) {
        for (int row = 0; row < 14; ++row)
            if (pixelAt(image, x, row) != kBlack) return false;
        return true;
    };
    const QImage image = second.waitForWindowImage([&](const QImage& i) { return inchTickAt(i, 100); });
    EXPECT_TRUE(inchTickAt(image, 100)) << "the second ruler does not measure at 100 pixels to the inch";
    // Escape ends the second ruler, and it must exit with code 0.
    ASSERT_TRUE(second.pressKey(QStringLiteral("Escape")));
    EXPECT_EQ(second.waitForExit(), 0);
}

TEST_F(OptionsDialog, OkClosesAndTheRulerKeepsTheChangeAfterARestart)
{
    openOptions();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(clickOnPage(kVertical));
    ASSERT_EQ(ruler_.waitForGeometry(QRect(100, 100, 42, 622)), QRect(100, 100, 42, 622));
    const auto area = clientArea();
    ASSERT_TRUE(area);
    // QRect::bottom() is the last row, so bottom() + 1 is the strip's lower edge; adding (296,
    // -18) lands 18 rows above it, inside the 34-row strip.
    ASSERT_TRUE(clickOnScreen(QPoint(area->left(), area->bottom() + 1) + kOkButtonFromBottomLeft));
    ASSERT_TRUE(waitUntil([&] { return !ruler_.windowNamed(kDialogTitle).has_value(); }, 5s)) << "OK did not close the dialog";
    // Escape ends the program, which writes its settings file.
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Escape")));
    ASSERT_EQ(ruler_.waitForExit(), 0) << ruler_.lastError().toStdString();
    const auto settings = ruler_.readSettings();
    ASSERT_TRUE(settings);
    RulerProcess again;
    // The saved record goes into the new process's own folder, so the restart opens vertical only
    // through those settings.
    ASSERT_TRUE(again.placeSettings(*settings));
    ASSERT_TRUE(again.start()) << again.lastError().toStdString();
    EXPECT_EQ(again.waitForGeometry(QRect(100, 100, 42, 622)), QRect(100, 100, 42, 622));
}

} // namespace
