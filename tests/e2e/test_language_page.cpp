// The language page of the real program: French chosen with real clicks switches the dialog and
// the ruler's menu at once, and the next start in the same folder comes up in French.

#include "harness.h"

#include <QThread>

#include <algorithm>
#include <optional>

using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};
constexpr int kMidRow = 21;
constexpr QPoint kParkedPointer{1910, 1070};
const QString kXdotool = QStringLiteral("/usr/bin/xdotool");
// Where the ruler is right-clicked, from its top-left corner: its bottom row, below which its
// tooltip would open.
constexpr QPoint kMenuPlace{200, 40};
// The names' list on the language page, in the page's own coordinates (its group's place plus its
// own), and its size.
constexpr QPoint kLanguageList{16 + 16, 60 + 24};
constexpr int kListSize = 200;
constexpr int kBritishRow = 2;
constexpr int kFrenchRow = 4;
// The language codes' place in the settings record.
constexpr int kLanguageCodeAt = 61;

bool faceShown(const QImage& image) { return pixelAt(image, 250, kMidRow) == kFace; }

class LanguagePage : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(startRuler());
    }

    void TearDown() override
    {
        ruler_.movePointerOnScreen(kParkedPointer);
        DisplayTest::TearDown();
    }

    void startRuler()
    {
        ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
        ASSERT_TRUE(faceShown(ruler_.waitForWindowImage(faceShown)));
    }

    // Opens the ruler's right-click menu, grabs it once it has settled, and closes it again.
    QImage menuImage()
    {
        const auto ruler = ruler_.geometry();
        if (!ruler) return {};
        const QStringList before = ruler_.visibleWindows();
        if (!clickOnScreen(ruler->topLeft() + kMenuPlace, 3)) return {};
        std::optional<QRect> menu;
        waitUntil(
            [&] {
                for (const QString& id : ruler_.visibleWindows())
                    if (!before.contains(id) && (menu = windowArea(id.trimmed()))) return true;
                return false;
            },
            5s);
        if (!menu) return {};
        // Off the menu, so no item is highlighted; the menu stays open.
        ruler_.movePointerOnScreen(kParkedPointer);
        QImage shot, last;
        waitUntil(
            [&] {
                last = shot;
                QThread::msleep(150);
                shot = grabScreen().copy(*menu);
                return !shot.isNull() && shot == last;
            },
            5s);
        runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("Escape")});
        waitUntil([&] { return ruler_.visibleWindows().size() == before.size(); }, 3s);
        return shot;
    }

    void openOptions(const QString& title)
    {
        const auto dialog = ruler_.openOptionsDialog(title);
        ASSERT_TRUE(dialog) << ruler_.lastError().toStdString();
        dialog_ = *dialog;
    }

    // The highlighted row of the names' list, as its top and height on the screen.
    std::optional<std::pair<int, int>> highlightedRow() const
    {
        const auto origin = optionsPageOrigin(dialog_);
        if (!origin) return std::nullopt;
        const QRect list(*origin + kLanguageList, QSize(kListSize, kListSize));
        const QImage image = grabScreen().copy(list);
        // Near the right edge no name reaches; the empty bottom shows the list's own colour.
        const int x = kListSize - 20;
        const Rgb base = pixelAt(image, x, kListSize - 5);
        int top = -1;
        for (int y = 3; y < kListSize - 5; ++y) {
            const bool marked = pixelAt(image, x, y) != base;
            if (marked && top < 0) top = y;
            if (!marked && top >= 0) return std::pair{list.top() + top, y - top};
        }
        return std::nullopt;
    }

    std::optional<QByteArray> savedLanguageCode() const
    {
        const auto record = ruler_.readSettings();
        if (!record || record->size() != 72) return std::nullopt;
        const QByteArray field = record->mid(kLanguageCodeAt, 8);
        return field.left(field.indexOf('\0'));
    }

    RulerProcess ruler_;
    QString dialog_;
};

TEST_F(LanguagePage, FrenchChosenWithTheMouseSwitchesBothWindowsAndComesBackAtTheNextStart)
{
    const QImage englishMenu = menuImage();
    ASSERT_FALSE(englishMenu.isNull()) << "the ruler's menu did not open";

    ASSERT_NO_FATAL_FAILURE(openOptions(QStringLiteral("^Options Dialogue$")));
    // To the language page, the fourth.
    runTool(kXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog_}, 3s);
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("ctrl+Tab")}).ok());
        QThread::msleep(200);
    }
    // The language in force, British English, is the one highlighted.
    std::optional<std::pair<int, int>> british;
    ASSERT_TRUE(waitUntil([&] { return (british = highlightedRow()).has_value(); }, 5s)) << "no language highlighted";
    const auto [britishTop, rowHeight] = *british;
    ASSERT_GT(rowHeight, 8);
    const auto origin = optionsPageOrigin(dialog_);
    ASSERT_TRUE(origin);
    ASSERT_GT(britishTop, origin->y() + kLanguageList.y() + kBritishRow * rowHeight - 4) << "not the third row";

    const int frenchMiddle = britishTop + (kFrenchRow - kBritishRow) * rowHeight + rowHeight / 2;
    ASSERT_TRUE(clickOnScreen(QPoint(origin->x() + kLanguageList.x() + 60, frenchMiddle)));
    EXPECT_TRUE(waitUntil([&] { return ruler_.windowNamed(QStringLiteral("^Options$")) == dialog_; }, 5s))
        << "the dialog's title did not turn French";
    std::optional<std::pair<int, int>> french;
    EXPECT_TRUE(waitUntil([&] { return (french = highlightedRow()) && french->first > britishTop + rowHeight; }, 5s))
        << "French is not highlighted";

    runTool(kXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog_}, 3s);
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("Escape")}).ok());
    ASSERT_TRUE(waitUntil([&] { return !ruler_.windowNamed(QStringLiteral("^Options$")).has_value(); }, 5s));

    // The menu's first item reads the same in both languages; the others do not.
    const QImage frenchMenu = menuImage();
    ASSERT_FALSE(frenchMenu.isNull()) << "the ruler's menu did not open after the switch";
    EXPECT_NE(frenchMenu, englishMenu) << "the ruler's menu is still English";
    const int firstItem = 18;
    // Without the right frame of the narrower menu: the longest item sets each menu's width.
    const int width = std::min(frenchMenu.width(), englishMenu.width()) - 3;
    EXPECT_EQ(frenchMenu.copy(0, 0, width, firstItem), englishMenu.copy(0, 0, width, firstItem))
        << "the menu moved or changed where it should read the same";

    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Escape")));
    const auto exitCode = ruler_.waitForExit();
    ASSERT_TRUE(exitCode);
    EXPECT_EQ(*exitCode, 0);
    EXPECT_EQ(savedLanguageCode(), QByteArray("fr"));

    // The same folder, started again: French from the first showing on.
    ASSERT_NO_FATAL_FAILURE(startRuler());
    const QImage menuAfterRestart = menuImage();
    EXPECT_EQ(menuAfterRestart, frenchMenu) << "the ruler's menu is not French after the restart";
    ASSERT_NO_FATAL_FAILURE(openOptions(QStringLiteral("^Options$")));
    runTool(kXdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog_}, 3s);
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("Escape")}).ok());
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("Escape")));
    ASSERT_TRUE(ruler_.waitForExit());
    EXPECT_EQ(savedLanguageCode(), QByteArray("fr"));
}

} // namespace
