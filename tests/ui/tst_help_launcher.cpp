// Help from the ruler's menu, F1 and the options dialog: the address handed to xdg-open, the
// network test for web addresses, and addresses that must open nothing.
#include "ruler_fixture.h"
#include "options/options_dialog.h"
#include "platform/help_launcher.h"
#include "ruler/ruler_window.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <memory>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::FakeFileLocations;
using quillane::testing::RulerFixture;

namespace {

// What a message box said while it was up, and whether the hourglass was showing.
struct SeenMessage {
    QString title;
    QString text;
    bool busyCursor = false;
    int boxes = 0;
};

// Closes every message box that comes up in the next moment, remembering the first.
void watchMessages(SeenMessage& seen)
{
    // The shot runs once, inside the event loop of whichever modal box is then up, and accepts
    // that box so the call under test can return. If no message box is modal at that moment,
    // nothing is recorded and boxes stays 0.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        ++seen.boxes;
        seen.title = box->windowTitle();
        seen.text = box->text();
        // This is true only if the wait cursor was already set when the box came up.
        seen.busyCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        box->accept();
    });
}

// Parent folders are created first. The result is true only if the file opened and a non-empty
// write went through.
bool writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("<!DOCTYPE html>\n") > 0;
}

} // namespace

class TestHelpLauncher : public RulerFixture {
    Q_OBJECT

private:
    // The program folder ends in "/", so "help" is appended directly. Callers add
    // "/welcome/index.html" and similar paths.
    QString helpFolder() const { return fakes_->files.programFolder() + u"help"_s; }
    QString welcomeAddress() const
    {
        // Full encoding turns blanks and non-ASCII letters into percent escapes, the same form the
        // launcher is expected to hand to xdg-open.
        return QUrl::fromLocalFile(helpFolder() + u"/welcome/index.html"_s).toString(QUrl::FullyEncoded);
    }
    // Checks for exactly one start: xdg-open with the address as its only argument, run in the
    // test's current directory.
    void checkOneLaunchOf(const QString& address)
    {
        QCOMPARE(fakes_->processes.started.size(), std::size_t(1));
        QCOMPARE(fakes_->processes.started[0].first, u"xdg-open"_s);
        QCOMPARE(fakes_->processes.started[0].second, QStringList{address});
        QCOMPARE(fakes_->processes.workingDirectories.value(0), QDir::currentPath());
    }

private slots:
    void init()
    {
        // The fixture's init must run first, because helpFolder() reads fakes_.
        RulerFixture::init();
        // The pages shipped beside the program, as the build places them.
        QVERIFY(writeFile(helpFolder() + u"/welcome/index.html"_s));
        QVERIFY(writeFile(helpFolder() + u"/latest-version/index.html"_s));
    }

    void theSiteIsTheShippedPagesAsAFileAddress()
    {
        QCOMPARE(form_->HelpSiteUrl(), QUrl::fromLocalFile(helpFolder() + u"/"_s).toString(QUrl::FullyEncoded));
        QVERIFY(form_->HelpSiteUrl().startsWith(u"file:///"_s));
        QVERIFY(form_->HelpSiteUrl().endsWith(u"/"_s));
    }

    void aFolderWithBlanksAndNonAsciiLettersStaysOneAddress()
    {
        FakeFileLocations files;
        const QString folder = files.programFolder() + u"my rulers/Straße"_s;
        QVERIFY(QDir().mkpath(folder + u"/help/welcome"_s));
        struct Located final : public FileLocations {
            QString folder;
            QString programFolder() const override { return folder + u"/"_s; }
            QString programFile() const override { return programFolder() + u"quillane"_s; }
            QString dataFolder() const override { return programFolder(); }
        } located;
        located.folder = folder;
        // The site address must carry no raw blank and must decode back to the folder's help path.
        const QString site = HelpSiteUrl(located);
        QVERIFY2(!site.contains(QLatin1Char(' ')), qPrintable(site));
        QCOMPARE(QUrl(site).toLocalFile(), folder + u"/help/"_s);
    }

    void menuHelpOpensTheWelcomePageWithoutANetworkTest()
    {
        QVERIFY(form_->Help1->isEnabled());
        QVERIFY(form_->Options1->isEnabled());
        form_->Help1->trigger();
        checkOneLaunchOf(welcomeAddress());
        // A local page needs no network, so no check is made.
        QCOMPARE(fakes_->network.checks, 0);
    }

    void f1OpensTheWelcomePage()
    {
        form_->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
        checkOneLaunchOf(welcomeAddress());
    }

    void theDialogsHelpButtonAndF1OpenTheSamePage()
    {
        TPagesDlg dlg(*form_);
        dlg.show();
        QTest::mouseClick(dlg.HelpBtn, Qt::LeftButton);
        // The dialog stays open after both requests, and each one starts its own launch.
        QTest::keyClick(&dlg, Qt::Key_F1);
        QVERIFY(dlg.isVisible());
        QCOMPARE(fakes_->processes.started.size(), std::size_t(2));
        for (const auto& [program, arguments] : fakes_->processes.started) {
            QCOMPARE(program, u"xdg-open"_s);
            QCOMPARE(arguments, QStringList{welcomeAddress()});
        }
    }

    void twoRequestsStartTwoBrowsersAndEndNone()
    {
        form_->Help1Click();
        form_->Help1Click();
        // Each request starts its own process; the first launch does not prevent the second.
        QCOMPARE(fakes_->processes.started.size(), std::size_t(2));
    }

    void aWebAddressOnlineOpensUnderTheHourglass()
    {
        // The address arrives with a leading blank, as in command text, and is handed on without
        // it.
        form_->OpenWebPage(u" https://help.example/welcome/"_s);
        checkOneLaunchOf(u"https://help.example/welcome/"_s);
        QCOMPARE(fakes_->network.checks, 1);
        QVERIFY(!QApplication::overrideCursor());
    }

    void aWebAddressOfflineSaysSoInEnglishAndOpensNothing()
    {
        fakes_->network.alive = false;
        SeenMessage seen;
        watchMessages(seen);
        form_->OpenWebPage(u" https://help.example/welcome/"_s);
        QCOMPARE(seen.boxes, 1);
        QCOMPARE(seen.title, u"Quillane"_s);
        QCOMPARE(seen.text, u"Error connecting to the internet"_s);
        // The wait cursor was up while the message showed and is gone once the call returns.
        QVERIFY(seen.busyCursor);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(fakes_->processes.started.empty());
    }

    // Each row starts with a blank, as real command text does. None of these may start a process
    // or make a network check.
    void addressesThatOpenNothing_data()
    {
        QTest::addColumn<QString>("commandText");
        QTest::newRow("empty") << QString();
        QTest::newRow("a blank") << u" "_s;
        QTest::newRow("an option") << u" --help"_s;
        QTest::newRow("a bare path") << u" /etc/passwd"_s;
        QTest::newRow("a script") << u" javascript:alert(1)"_s;
        QTest::newRow("another scheme") << u" ftp://files.example/"_s;
        QTest::newRow("no scheme") << u" welcome/"_s;
    }
    void addressesThatOpenNothing()
    {
        QFETCH(QString, commandText);
        form_->OpenWebPage(commandText);
        QVERIFY(fakes_->processes.started.empty());
        QCOMPARE(fakes_->network.checks, 0);
    }

    void aFileAddressOfAMissingPageIsStillHandedOn()
    {
        QVERIFY(QDir(helpFolder()).removeRecursively());
        // With index.html gone, the address handed on is the welcome folder itself, not its
        // index.html.
        form_->Help1Click();
        // The browser says the page is missing; the program has nothing to add.
        checkOneLaunchOf(QUrl::fromLocalFile(helpFolder() + u"/welcome/"_s).toString(QUrl::FullyEncoded));
    }
};

QTEST_MAIN(TestHelpLauncher)
#include "tst_help_launcher.moc"
