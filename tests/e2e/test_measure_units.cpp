// The measuring overlay's unit key and its other copies on a real X server: a white screen with
// a blue box from (500, 400) to (799, 599), both included, measured by `quillane --measure` with
// real input; what the keys copy is read back from the clipboard.

#include "harness.h"
#include "measure_support.h"

#include <QDir>
#include <QFile>

using namespace e2e;

namespace {

// The keys until the clipboard passes `check`: input may still be on its way.
bool copies(const QStringList& keys, const std::function<bool(const QString&)>& check)
{
    return waitUntil([&] { return typeKeys(keys) && check(clipboard()); }, 5s);
}

class MeasureUnits : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_TRUE(ShowBoxOnRoot(pictureFolder_.path(), QStringLiteral("#3a6ea5"), (Rgb{0x3a, 0x6e, 0xa5})))
            << "the picture did not reach the root window";
    }
    void TearDown() override
    {
        runTool(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#808080")});
        DisplayTest::TearDown();
    }

    QTemporaryDir pictureFolder_;
};

TEST_F(MeasureUnits, ColourUnitsAllPinsAndDistances)
{
    RulerProcess overlay;
    ASSERT_TRUE(overlay.placeSettings(PixelRulerSettings()));
    const QString program = QDir(overlay.folder()).filePath(QStringLiteral("quillane"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLANE_BINARY), program));
    overlay.setLaunch(program, {QStringLiteral("--measure")});
    ASSERT_TRUE(overlay.start()) << overlay.lastError().toStdString();

    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("650"), QStringLiteral("500")}));
    EXPECT_TRUE(copies({QStringLiteral("c")}, [](const QString& text) { return text == QStringLiteral("#3A6EA5"); }))
        << "clipboard: " << clipboard().toStdString();

    // Two boxes 100 pixels apart.
    ASSERT_TRUE(typeKeys({QStringLiteral("2")}));
    for (const auto& [from, to] : {std::pair{QStringList{QStringLiteral("500"), QStringLiteral("400")},
                                             QStringList{QStringLiteral("799"), QStringLiteral("599")}},
                                   std::pair{QStringList{QStringLiteral("900"), QStringLiteral("450")},
                                             QStringList{QStringLiteral("999"), QStringLiteral("549")}}})
        ASSERT_TRUE(xdotool(QStringList{QStringLiteral("mousemove")} + from + QStringList{QStringLiteral("mousedown"), QStringLiteral("1"),
                                                                                           QStringLiteral("mousemove")} +
                            to + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")}));
    const QString first = QStringLiteral("Box (500, 400) \u2013 (799, 599): width 300 px, height 200 px, ratio 3:2 (1.50)");
    const QString second = QStringLiteral("Box (900, 450) \u2013 (999, 549): width 100 px, height 100 px, ratio 1:1 (1.00)");
    EXPECT_TRUE(copies({QStringLiteral("ctrl+shift+c")}, [&](const QString& text) { return text == first + u'\n' + second; }))
        << "clipboard: " << clipboard().toStdString();

    // The pointer on the first box's right edge: its distance to the second.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("798"), QStringLiteral("500"), QStringLiteral("mousemove"),
                         QStringLiteral("799"), QStringLiteral("500")}));
    EXPECT_TRUE(copies({QStringLiteral("ctrl+c")}, [&](const QString& text) {
        return text == first + QStringLiteral("; nearest pins: right 100 px");
    })) << "clipboard: " << clipboard().toStdString();
    grabScreen().save(QDir(artifactFolder()).filePath(QStringLiteral("measure-distances.png")));

    // One unit back, to centimetres: the pixels follow in brackets.
    ASSERT_TRUE(typeKeys({QStringLiteral("shift+F3")}));
    EXPECT_TRUE(copies({QStringLiteral("ctrl+c")}, [&](const QString& text) {
        return text.startsWith(QStringLiteral("Box (500, 400) \u2013 (799, 599): width "))
               && text.contains(QStringLiteral(" cm, ratio 3:2 (1.50) (width 300 px, height 200 px); nearest pins: right "))
               && text.endsWith(QStringLiteral(" cm (100 px)"));
    })) << "clipboard: " << clipboard().toStdString();

    ASSERT_TRUE(typeKeys({QStringLiteral("Escape")}));
    EXPECT_EQ(overlay.waitForExit(), 0) << overlay.output().toStdString();
}

} // namespace
