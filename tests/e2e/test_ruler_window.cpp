// The default ruler (no settings file) as a user sees and handles it on a real X server.

#include "harness.h"

#include <QtEndian>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};
const QRect kDefaultGeometry(100, 100, 622, 42);
// Below the longest top tick (14 rows) and above the longest bottom one: only the face,
// the numbers, the readout and the marker reach this row.
constexpr int kMidRow = 21;

std::string describe(const std::vector<std::string>& faults)
{
    std::ostringstream out;
    const std::size_t shown = std::min<std::size_t>(faults.size(), 12);
    for (std::size_t i = 0; i < shown; ++i)
        out << "\n  " << faults[i];
    if (faults.size() > shown)
        out << "\n  ... and " << faults.size() - shown << " more";
    return out.str();
}

std::string rgbText(const Rgb& colour)
{
    std::ostringstream out;
    PrintTo(colour, &out);
    return out.str();
}

// Records a fault when the pixel is not the expected colour.
void expectPixel(const QImage& image, int x, int y, const Rgb& expected, const char* what,
                 std::vector<std::string>& faults)
{
    const Rgb actual = pixelAt(image, x, y);
    if (actual != expected)
        faults.push_back(std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") is "
                         + rgbText(actual) + ", expected " + rgbText(expected));
}

bool faceShown(const QImage& image) { return pixelAt(image, 250, kMidRow) == kFace; }

class DefaultRuler : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
        firstSight_ = ruler_.waitForWindowImage(faceShown);
        ASSERT_TRUE(faceShown(firstSight_)) << "the face never showed at (250, 21); saw "
                                            << rgbText(pixelAt(firstSight_, 250, kMidRow));
    }

    RulerProcess ruler_;
    QImage firstSight_;
};

TEST_F(DefaultRuler, OpensAtTheDefaultPlaceAndSize)
{
    EXPECT_EQ(ruler_.geometry(), kDefaultGeometry);
}

// A utility window leaves the taskbar and maps without the keyboard: only tiling window managers
// get that type.
TEST_F(DefaultRuler, IsAnOrdinaryWindowOnX11)
{
    const auto types = ruler_.property(QStringLiteral("_NET_WM_WINDOW_TYPE"));
    ASSERT_TRUE(types.has_value());
    EXPECT_TRUE(types->contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL"))) << types->toStdString();
    EXPECT_FALSE(types->contains(QStringLiteral("UTILITY"))) << types->toStdString();
}

TEST_F(DefaultRuler, ShowsTheFaceInsideABlackFrame)
{
    const auto frame = ruler_.geometry();
    ASSERT_EQ(frame, kDefaultGeometry);
    const QImage screen = grabScreen();
    ASSERT_FALSE(screen.isNull());
    const int left = frame->left();
    const int top = frame->top();
    const int right = frame->right();
    const int bottom = frame->bottom();

    std::vector<std::string> faults;
    for (int x = left; x <= right; ++x) {
        expectPixel(screen, x, top, kBlack, "top frame", faults);
        expectPixel(screen, x, bottom, kBlack, "bottom frame", faults);
        expectPixel(screen, x, top - 1, kRootGrey, "root above", faults);
        expectPixel(screen, x, bottom + 1, kRootGrey, "root below", faults);
    }
    for (int y = top; y <= bottom; ++y) {
        expectPixel(screen, left, y, kBlack, "left frame", faults);
        expectPixel(screen, right, y, kBlack, "right frame", faults);
        expectPixel(screen, left - 1, y, kRootGrey, "root on the left", faults);
        expectPixel(screen, right + 1, y, kRootGrey, "root on the right", faults);
    }
    // Face samples clear of the readout, the numbers, the ticks and the marker's first place.
    for (const int x : {120, 250, 330, 450, 600, 620})
        expectPixel(screen, left + x, top + kMidRow, kFace, "face", faults);
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

struct TickLevel {
    const char* name;
    int spacing; // pixels between ticks of this level at 96 pixels per inch
    int length;
};

void PrintTo(const TickLevel& level, std::ostream* os) { *os << level.name; }

class InchTicks : public DefaultRuler, public ::testing::WithParamInterface<TickLevel> {};

// Each level's own ticks sit at the odd multiples of its spacing (coarser levels draw the
// even ones longer). Columns 100 to 560 keep clear of the readout and of the window's ends.
TEST_P(InchTicks, ReachTheirLengthFromBothEdges)
{
    const TickLevel level = GetParam();
    const QImage& image = firstSight_;
    const int height = image.height();
    ASSERT_EQ(height, kDefaultGeometry.height());

    std::vector<std::string> faults;
    int checked = 0;
    for (int x = 100; x <= 560; ++x) {
        const bool ownTick = x % level.spacing == 0 && (level.spacing == 96 || (x / level.spacing) % 2 == 1);
        if (!ownTick)
            continue;
        ++checked;
        for (int row = 0; row < level.length; ++row) {
            expectPixel(image, x, row, kBlack, "top tick", faults);
            expectPixel(image, x, height - 1 - row, kBlack, "bottom tick", faults);
        }
        expectPixel(image, x, level.length, kFace, "below the top tick", faults);
        expectPixel(image, x, height - 1 - level.length, kFace, "above the bottom tick", faults);
        // One pixel wide: at 96 pixels per inch no tick of any level falls on x + 1.
        expectPixel(image, x + 1, 1, kFace, "beside the top tick", faults);
        expectPixel(image, x + 1, height - 2, kFace, "beside the bottom tick", faults);
    }
    ASSERT_GT(checked, 0);
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

INSTANTIATE_TEST_SUITE_P(Levels, InchTicks,
                         ::testing::Values(TickLevel{"WholeInch", 96, 14}, TickLevel{"HalfInch", 48, 12},
                                           TickLevel{"QuarterInch", 24, 10}, TickLevel{"EighthInch", 12, 8},
                                           TickLevel{"SixteenthInch", 6, 6}, TickLevel{"ThirtySecondInch", 3, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

bool markerAt(const QImage& image, int x)
{
    return pixelAt(image, x, kMidRow) == kBlack && pixelAt(image, x + 1, kMidRow) == kBlack;
}

// Columns away from the numbers (at 96, 192, ...) and the readout (near the left end). The
// pointer hovers on the bottom row so that the window's tooltip, which opens below the
// pointer and stays put while it moves, falls below the ruler instead of over the marker.
TEST_F(DefaultRuler, MarkerFollowsThePointer)
{
    std::optional<int> previous;
    for (const int x : {250, 330, 455}) {
        SCOPED_TRACE("pointer at window column " + std::to_string(x));
        ASSERT_TRUE(ruler_.movePointer({x, kDefaultGeometry.height() - 1}));
        const QImage image = ruler_.waitForWindowImage([x](const QImage& shot) { return markerAt(shot, x); });

        std::vector<std::string> faults;
        for (int row = 0; row < image.height(); ++row) {
            expectPixel(image, x, row, kBlack, "marker", faults);
            expectPixel(image, x + 1, row, kBlack, "marker", faults);
        }
        expectPixel(image, x - 1, kMidRow, kFace, "left of the marker", faults);
        expectPixel(image, x + 2, kMidRow, kFace, "right of the marker", faults);
        if (previous) {
            expectPixel(image, *previous, kMidRow, kFace, "the marker's last place", faults);
            expectPixel(image, *previous + 1, kMidRow, kFace, "the marker's last place", faults);
        }
        EXPECT_TRUE(faults.empty()) << describe(faults);
        previous = x;
    }
}

struct Drag {
    const char* name;
    QPoint from; // in the window
    QPoint travel;
    QRect expected;
};

void PrintTo(const Drag& drag, std::ostream* os) { *os << drag.name; }

class DraggingTheRuler : public DefaultRuler, public ::testing::WithParamInterface<Drag> {};

// The window follows the pointer's whole travel: no part of it may be lost to the start of
// the drag or to the window manager taking over.
TEST_P(DraggingTheRuler, FollowsThePointersTravel)
{
    const Drag drag = GetParam();
    ASSERT_TRUE(ruler_.drag(drag.from, drag.travel));
    EXPECT_EQ(ruler_.waitForGeometry(drag.expected), drag.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Zones, DraggingTheRuler,
    ::testing::Values(Drag{"FaceMovesTheWindow", {300, 20}, {150, 80}, QRect(250, 180, 622, 42)},
                      Drag{"RightEndStretchesTheWidth", {615, 20}, {100, 0}, QRect(100, 100, 722, 42)},
                      Drag{"LeftEndStretchesTheWidth", {5, 20}, {-60, 0}, QRect(40, 100, 682, 42)}),
    [](const auto& info) { return std::string(info.param.name); });

qint32 storedInt(const QByteArray& record, int offset)
{
    return qFromLittleEndian<qint32>(record.constData() + offset);
}

TEST_F(DefaultRuler, EscapeEndsTheProgramAndSavesItsSettings)
{
    ASSERT_FALSE(ruler_.readSettings()) << "a settings file existed before the program ended";
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Escape"))) << "the window could not be activated";
    const auto exitCode = ruler_.waitForExit();
    ASSERT_TRUE(exitCode) << ruler_.lastError().toStdString();
    EXPECT_EQ(*exitCode, 0);

    const auto record = ruler_.readSettings();
    ASSERT_TRUE(record) << "no settings file in " << ruler_.folder().toStdString();
    ASSERT_EQ(record->size(), 72);
    // Height, width, top and left of the window it closed.
    EXPECT_EQ(storedInt(*record, 28), 42);
    EXPECT_EQ(storedInt(*record, 32), 622);
    EXPECT_EQ(storedInt(*record, 36), 100);
    EXPECT_EQ(storedInt(*record, 40), 100);
}

} // namespace
