// Ctrl+S on the measuring overlay of the real program: a box pinned on a white screen with a
// black box from (500, 400) to (799, 599), saved as a PNG into a pictures folder of the test's own.

#include "harness.h"
#include "measure_support.h"

#include <QDir>
#include <QFile>

using namespace e2e;

namespace {

// The colour of pinned measurements on the overlay.
constexpr Rgb kPinColour{255, 64, 160};
constexpr Rgb kWhite{255, 255, 255};

// Ctrl+C after the keys given, until the clipboard's text starts as expected: keys typed before
// the overlay has taken the keyboard go elsewhere.
bool copiesStartingWith(const QString& start, const QStringList& keysBefore = {})
{
    return waitUntil([&] {
        return xdotool(QStringList{QStringLiteral("key")} + keysBefore + QStringList{QStringLiteral("ctrl+c")})
            && clipboard().startsWith(start);
    }, 5s);
}

class MeasureSaveOnScreen : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(ShowBoxOnRoot(folder_.path(), QStringLiteral("black"), kBlack))
            << "the picture did not reach the root window";
        ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("pictures")));
    }
    void TearDown() override
    {
        runTool(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#808080")});
        DisplayTest::TearDown();
    }
    QString picturesFolder() const { return folder_.filePath(QStringLiteral("pictures")); }

    QTemporaryDir folder_;
};

TEST_F(MeasureSaveOnScreen, CtrlSWritesThePinnedBoxIntoThePicturesFolder)
{
    RulerProcess overlay;
    ASSERT_TRUE(overlay.placeSettings(PixelRulerSettings()));
    const QString program = QDir(overlay.folder()).filePath(QStringLiteral("quillane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLANE_BINARY), program));
    overlay.setLaunch(program, {QStringLiteral("--measure")});
    overlay.setEnvironment(QStringLiteral("XDG_PICTURES_DIR"), picturesFolder());
    ASSERT_TRUE(overlay.start()) << overlay.lastError().toStdString();

    // The keyboard is the overlay's once the gaps in the black box are copied.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("650"), QStringLiteral("500")}));
    ASSERT_TRUE(copiesStartingWith(QStringLiteral("Gaps (650, 500)"), {QStringLiteral("3")}))
        << "clipboard: " << clipboard().toStdString();
    // A box from (200, 150) to (400, 300) over white, dragged with real input.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("2")}));
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150"),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                         QStringLiteral("300"), QStringLiteral("220"), QStringLiteral("mousemove"),
                         QStringLiteral("400"), QStringLiteral("300"), QStringLiteral("mouseup"), QStringLiteral("1"),
                         QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("900")}));
    ASSERT_TRUE(copiesStartingWith(QStringLiteral("Box (200, 150)")))
        << "clipboard: " << clipboard().toStdString();

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
    const QDir pictures(picturesFolder());
    QStringList saved;
    ASSERT_TRUE(waitUntil([&] {
        saved = pictures.entryList({QStringLiteral("Quillane *.png")}, QDir::Files);
        return !saved.isEmpty();
    })) << "no picture in the pictures folder";
    ASSERT_EQ(saved.size(), 1) << saved.join(u',').toStdString();
    const QImage screen = grabScreen();
    screen.save(QDir(artifactFolder()).filePath(QStringLiteral("measure-save-screen.png")));
    QImage picture;
    ASSERT_TRUE(picture.load(pictures.filePath(saved.first()), "PNG"));
    picture.save(QDir(artifactFolder()).filePath(QStringLiteral("measure-save-picture.png")));
    EXPECT_EQ(picture.size(), QSize(1920, 1080));
    // Nothing half-written is left beside it.
    EXPECT_EQ(pictures.entryList(QDir::Files | QDir::Hidden), saved);

    // The box's outline on its outermost pixels, in the pin colour, all the way round (the corners
    // are where the dark edge under it shows).
    for (int x = 210; x <= 390; x += 20) {
        EXPECT_EQ(pixelAt(picture, x, 150), kPinColour) << "top, x " << x;
        EXPECT_EQ(pixelAt(picture, x, 300), kPinColour) << "bottom, x " << x;
    }
    for (int y = 160; y <= 290; y += 13) {
        EXPECT_EQ(pixelAt(picture, 200, y), kPinColour) << "left, y " << y;
        EXPECT_EQ(pixelAt(picture, 400, y), kPinColour) << "right, y " << y;
    }
    // The frozen screen around it; neither the legend, nor the loupe at the pointer.
    EXPECT_EQ(pixelAt(picture, 600, 500), kBlack);
    EXPECT_EQ(pixelAt(picture, 16, 16), kWhite);
    EXPECT_NE(pixelAt(screen, 16, 16), kWhite) << "the legend is not where it was looked for";
    const QRect nearPointer(QPoint(1300, 700), QPoint(1919, 1079));
    int whiteInPicture = 0;
    int whiteOnScreen = 0;
    for (int y = nearPointer.top(); y <= nearPointer.bottom(); ++y)
        for (int x = nearPointer.left(); x <= nearPointer.right(); ++x) {
            whiteInPicture += pixelAt(picture, x, y) == kWhite;
            whiteOnScreen += pixelAt(screen, x, y) == kWhite;
        }
    const int area = nearPointer.width() * nearPointer.height();
    EXPECT_EQ(whiteInPicture, area);
    EXPECT_LT(whiteOnScreen, area) << "the loupe is not where it was looked for";

    // The overlay stays, with its pin: the copy still names the box.
    EXPECT_TRUE(overlay.running());
    EXPECT_TRUE(copiesStartingWith(QStringLiteral("Box (200, 150)"))) << "clipboard: " << clipboard().toStdString();
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_EQ(overlay.waitForExit(), 0) << overlay.output().toStdString();
}

} // namespace
