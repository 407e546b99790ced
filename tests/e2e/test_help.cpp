// Help from the real program: F1 and the menu's "&Help..." hand the welcome page of the pages
// shipped beside the program to xdg-open. A stand-in xdg-open placed first on the program's PATH
// records what it was given and where it ran.

#include "harness.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

using namespace e2e;

namespace {

constexpr Rgb kFace{250, 240, 230};
constexpr QPoint kParkedPointer{1910, 1070};
const QString kXdotool = QStringLiteral("/usr/bin/xdotool");

bool faceShown(const QImage& image) { return pixelAt(image, 250, 21) == kFace; }

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool any = false;
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) return false;
        any = true;
    }
    return any;
}

class Help : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(standIn_.isValid());
        record_ = standIn_.filePath(QStringLiteral("record.txt"));
        // The working directory, the number of arguments, then each argument on a line of its own.
        QFile script(standIn_.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } >> '");
        script.write(QFile::encodeName(record_));
        script.write("'\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ruler_.setEnvironment(QStringLiteral("PATH"), standIn_.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));

        // The build places the help pages beside the program; the private copy gets them too.
        const QString built = QFileInfo(QStringLiteral(QUILLANE_BINARY)).path() + QStringLiteral("/help");
        ASSERT_TRUE(copyTree(built, QDir(ruler_.folder()).filePath(QStringLiteral("help")))) << "no pages in " << built.toStdString();
        ASSERT_TRUE(ruler_.start()) << ruler_.lastError().toStdString();
        ASSERT_TRUE(faceShown(ruler_.waitForWindowImage(faceShown)));
    }

    void TearDown() override
    {
        ruler_.movePointerOnScreen(kParkedPointer);
        DisplayTest::TearDown();
    }

    QStringList recorded() const
    {
        QFile file(record_);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QStringList expectedRecord() const
    {
        const QString page = QDir(ruler_.folder()).filePath(QStringLiteral("help/welcome/index.html"));
        return {QDir(ruler_.folder()).canonicalPath(), QStringLiteral("1"),
                QUrl::fromLocalFile(QFileInfo(page).canonicalFilePath()).toString(QUrl::FullyEncoded)};
    }

    void expectOneWelcomePage()
    {
        ASSERT_TRUE(waitUntil([&] { return recorded().size() >= 3; }, 5s)) << "xdg-open was not started";
        // A moment more: a second start would show here.
        QThread::msleep(300);
        QStringList seen = recorded();
        seen[0] = QDir(seen[0]).canonicalPath();
        EXPECT_EQ(seen, expectedRecord());
        const QString page = QUrl(seen.value(2)).toLocalFile();
        EXPECT_TRUE(QFileInfo(page).isFile()) << page.toStdString();
        EXPECT_TRUE(ruler_.running());
    }

    QTemporaryDir standIn_;
    QString record_;
    RulerProcess ruler_;
};

TEST_F(Help, F1OpensTheWelcomePage)
{
    ASSERT_TRUE(ruler_.pressKey(QStringLiteral("F1")));
    expectOneWelcomePage();
}

TEST_F(Help, TheMenusHelpOpensTheWelcomePage)
{
    const auto ruler = ruler_.geometry();
    ASSERT_TRUE(ruler);
    const QPoint at = ruler->topLeft() + QPoint(200, ruler->height() - 2);
    ASSERT_TRUE(ruler_.movePointerOnScreen(at));
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("click"), QStringLiteral("3")}).ok());
    QThread::msleep(400);
    // "&Help..." is the menu's second item, below "&Options...".
    ASSERT_TRUE(ruler_.movePointerOnScreen(at + QPoint(40, 11 + 24)));
    ASSERT_TRUE(runTool(kXdotool, {QStringLiteral("click"), QStringLiteral("1")}).ok());
    expectOneWelcomePage();
}

} // namespace
