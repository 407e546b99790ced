// The real program and the desktop's language: a first start under a French locale comes up in
// French, and a help page that no browser could open is reported with its address.

#include "harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

using namespace e2e;

namespace {

const QString kXdotool = QStringLiteral("/usr/bin/xdotool");

// A catalogue's translation of one message, read from its source.
QString translationIn(const QString& code, const QString& id)
{
    QFile po(QStringLiteral(QUILLANE_SOURCE_DIR) + QStringLiteral("/po/%1.po").arg(code));
    if (!po.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(po.readAll());
    const QRegularExpression entry(QStringLiteral("msgid \"%1\"\\nmsgstr \"([^\"]*)\"").arg(QRegularExpression::escape(id)));
    return entry.match(text).captured(1);
}

void inLocale(RulerProcess& ruler, const QString& lang)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_MEASUREMENT"}) ruler.setEnvironment(QString::fromLatin1(name), QString());
    ruler.setEnvironment(QStringLiteral("LANG"), lang);
}

bool rightClickMenu(RulerProcess& ruler)
{
    const auto frame = ruler.geometry();
    if (!frame) return false;
    const QPoint at = frame->topLeft() + QPoint(200, frame->height() - 2);
    if (!clickOnScreen(at, 3)) return false;
    QThread::msleep(400);
    return true;
}

class DesktopLanguage : public DisplayTest {};

TEST_F(DesktopLanguage, AFreshStartUnderAFrenchLocaleComesUpInFrench)
{
    const QString title = translationIn(QStringLiteral("fr"), QStringLiteral("Options Dialogue"));
    ASSERT_FALSE(title.isEmpty());
    RulerProcess ruler;
    inLocale(ruler, QStringLiteral("fr_FR.UTF-8"));
    ASSERT_FALSE(QFileInfo::exists(ruler.settingsPath()));
    ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();

    const auto dialog = ruler.openOptionsDialog(QStringLiteral("^%1$").arg(QRegularExpression::escape(title)));
    ASSERT_TRUE(dialog) << ruler.lastError().toStdString();
    runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitUntil([&] { return ruler.visibleWindows(QStringLiteral("^%1$").arg(title)).isEmpty(); }));

    // The menu speaks French: its French accelerator for "E&xit", "&Quitter", closes the ruler.
    ASSERT_TRUE(ruler.activate() && rightClickMenu(ruler));
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("q")}).ok());
    EXPECT_EQ(ruler.waitForExit(), 0) << "the menu did not take q for Quitter";
    const auto saved = ruler.readSettings();
    ASSERT_TRUE(saved && saved->size() == 72);
    EXPECT_EQ(saved->mid(61, 3), QByteArray("fr\0", 3));
    // France measures in the metric system: the first start was in centimetres (unit 1).
    EXPECT_EQ(saved->mid(24, 4), QByteArray("\1\0\0\0", 4));
}

TEST_F(DesktopLanguage, AnEnglishLocaleKeepsTheMenuEnglish)
{
    RulerProcess ruler;
    inLocale(ruler, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
    // "q" means nothing in the English menu; Esc closes the menu, "x" is "E&xit".
    ASSERT_TRUE(ruler.activate() && rightClickMenu(ruler));
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("q")}).ok());
    QThread::msleep(300);
    EXPECT_TRUE(ruler.running());
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("x")}).ok());
    EXPECT_EQ(ruler.waitForExit(), 0);
    // The United States measure in inches (unit 0).
    const auto saved = ruler.readSettings();
    ASSERT_TRUE(saved && saved->size() == 72);
    EXPECT_EQ(saved->mid(24, 4), QByteArray("\0\0\0\0", 4));
}

TEST_F(DesktopLanguage, AHelpPageNoBrowserOpenedIsReportedWithItsAddress)
{
    QTemporaryDir standIn;
    ASSERT_TRUE(standIn.isValid());
    QFile script(standIn.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Says much, as browsers do, then fails.
    script.write("#!/bin/sh\necho 'browser noise on stdout'\necho 'browser noise on stderr' >&2\nexit 4\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    RulerProcess ruler;
    inLocale(ruler, QStringLiteral("fr_FR.UTF-8"));
    ruler.setEnvironment(QStringLiteral("PATH"), standIn.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    const QString built = QFileInfo(QStringLiteral(QUILLANE_BINARY)).path() + QStringLiteral("/help");
    for (QDirIterator it(built, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString source = it.next();
        const QString target = QDir(ruler.folder()).filePath(QStringLiteral("help/") + QDir(built).relativeFilePath(source));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()) && QFile::copy(source, target));
    }
    ASSERT_TRUE(ruler.start()) << ruler.lastError().toStdString();
    ASSERT_TRUE(ruler.pressKey(QStringLiteral("F1")));

    // The message box shares the program's title; the ruler's own window is the older one.
    ASSERT_TRUE(waitUntil([&] { return ruler.visibleWindows(QStringLiteral("^Quillane$")).size() >= 2; }, 10s))
        << "no message came up";
    const QString box = ruler.visibleWindows(QStringLiteral("^Quillane$")).last();
    // The message's text can be selected and copied, as a user copies the address.
    const auto area = windowArea(box);
    ASSERT_TRUE(area);
    ASSERT_TRUE(clickOnScreen(area->topLeft() + QPoint(100, 30)));
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}).ok());
    QString said;
    waitUntil([&] {
        said = QString::fromUtf8(runTool(QStringLiteral("/usr/bin/xclip"),
                                         {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), QStringLiteral("UTF8_STRING")})
                                     .out);
        return said.contains(QStringLiteral("welcome"));
    }, 5s);
    EXPECT_TRUE(said.contains(QStringLiteral("/help/fr/welcome/index.html"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("navigateur"))) << said.toStdString();
    runTool(kXdotool, {QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitUntil([&] { return ruler.visibleWindows(QStringLiteral("^Quillane$")).size() == 1; }));

    // Only one message, and the browser's words stayed out of the ruler's own output.
    QThread::msleep(500);
    EXPECT_EQ(ruler.visibleWindows(QStringLiteral("^Quillane$")).size(), 1);
    EXPECT_FALSE(ruler.output().contains(QStringLiteral("browser noise"))) << ruler.output().toStdString();
    ASSERT_TRUE(ruler.pressKey(QStringLiteral("Escape")));
    EXPECT_EQ(ruler.waitForExit(), 0);
}

} // namespace
