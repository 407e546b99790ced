// Ctrl+N on the real program: after F2 the ruler is vertical; Ctrl+N turns it back and the new
// ruler is vertical, standing below its start, so that the two readouts stay in sight.

#include "harness.h"

#include <csignal>

#include <sys/types.h>

using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};
// Middle rows of each readout at 96 dpi, where no tick near the rulers' starts reaches.
const QRect kFirstReadout(104, 116, 40, 10);
const QRect kSecondReadout(111, 150, 20, 24);

QStringList visibleRulerWindows()
{
    const ToolResult found = runTool(QStringLiteral("/usr/bin/xdotool"),
                                     {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral("^Quillane$")});
    QStringList windows;
    for (const QString& id : QString::fromLocal8Bit(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        windows.append(id.trimmed());
    return windows;
}

// Ends the new ruler however the test leaves, so that it cannot linger into other tests.
class NewRuler {
public:
    ~NewRuler()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        if (!window_.isEmpty())
            waitUntil([&] { return !visibleRulerWindows().contains(window_); }, 5s);
    }
    void adopt(const QString& window)
    {
        window_ = window;
        const ToolResult pid = runTool(QStringLiteral("/usr/bin/xdotool"), {QStringLiteral("getwindowpid"), window});
        pid_ = QString::fromLocal8Bit(pid.out).trimmed().toInt();
    }
    QString window() const { return window_; }

private:
    QString window_;
    pid_t pid_ = 0;
};

// Some pixel of the box, on the screen, is dark: the readout's digits show there.
bool showsText(const QImage& screen, const QRect& box)
{
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const Rgb p = pixelAt(screen, x, y);
            if (p.r >= 0 && p.r + p.g + p.b < 150)
                return true;
        }
    return false;
}

class SecondRulerTest : public DisplayTest {
protected:
    RulerProcess ruler_;
};

TEST_F(SecondRulerTest, CtrlNAfterF2GivesOneOfEachWithBothReadoutsInSight)
{
    ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
    const QImage shot = ruler_.waitForWindowImage([](const QImage& image) { return pixelAt(image, 250, 21) == kFace; });
    ASSERT_EQ(pixelAt(shot, 250, 21), kFace);
    const QRect vertical(100, 100, 42, 622);
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("F2")));
    ASSERT_EQ(ruler_.waitForGeometry(vertical), vertical);

    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("ctrl+n")));
    NewRuler second;
    waitUntil([&] {
        for (const QString& id : visibleRulerWindows())
            if (id != ruler_.window())
                second.adopt(id);
        return !second.window().isEmpty();
    });
    ASSERT_FALSE(second.window().isEmpty()) << "no second ruler showed";

    // The first turned back about its corner; the new one keeps the orientation the first had,
    // below the first's start: their zeros meet at a corner and neither lies on the other.
    const QRect horizontal(100, 100, 622, 42);
    EXPECT_EQ(ruler_.waitForGeometry(horizontal), horizontal);
    const QRect below(100, 142, 42, 622);
    std::optional<QRect> placed;
    waitUntil([&] {
        placed = windowArea(second.window());
        return placed == below;
    }, 5s);
    EXPECT_EQ(placed, below);

    // Both readouts are drawn and seen: the first's at its left end, the new one's at its top.
    QImage screen;
    waitUntil([&] {
        screen = grabScreen();
        return showsText(screen, kFirstReadout) && showsText(screen, kSecondReadout);
    }, 5s);
    screen.save(artifactFolder() + QStringLiteral("/SecondRuler.pair.png"));
    EXPECT_TRUE(showsText(screen, kFirstReadout)) << "the first ruler's readout is not in sight";
    EXPECT_TRUE(showsText(screen, kSecondReadout)) << "the new ruler's readout is not in sight";
}

} // namespace
