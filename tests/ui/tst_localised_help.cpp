// Help in the interface language: the page of that language when the shipped pages have it, the
// English one otherwise, and a message with the address when no browser could be opened.
#include "fakes.h"
#include "options/options_dialog.h"
#include "platform/help_launcher.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QAction>
#include <QApplication>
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
using quillane::testing::FakeServices;

namespace {

// Creates the parent folders, then writes a bare doctype. It returns false if the file cannot be
// opened or nothing is written.
bool writePage(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("<!DOCTYPE html>\n") > 0;
}

} // namespace

class TestLocalisedHelp : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeServices> fakes_;
    std::unique_ptr<TForm1> form_;

    // Joins the program folder and "help" with no separator between them.
    QString helpFolder() const { return fakes_->files.programFolder() + u"help"_s; }
    QString pageAddress(const QString& relative) const
    {
        // Gives the fully encoded file URL of relative/index.html: "fr/welcome" ends in
        // help/fr/welcome/index.html. This is the form the tests expect to be handed to xdg-open.
        return QUrl::fromLocalFile(helpFolder() + u"/"_s + relative + u"/index.html"_s).toString(QUrl::FullyEncoded);
    }

    // A ruler whose settings file holds `code`, beside the English pages and the French ones.
    void start(const std::string& code)
    {
        // The old form goes first, before the fakes it was built on are replaced.
        form_.reset();
        fakes_ = std::make_unique<FakeServices>();
        // English has both pages, French both, and Dutch only welcome, so a Dutch latest-version
        // has to fall back to English.
        for (const char* page : {"welcome", "latest-version", "fr/welcome", "fr/latest-version", "nl/welcome"})
            QVERIFY(writePage(helpFolder() + u"/"_s + QString::fromLatin1(page) + u"/index.html"_s));
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.LanguageCode = code;
        SettingsRecord record{};
        EncodeSettings(s, record);
        // Written before the form is built, so the form starts in the stored language.
        QVERIFY(WriteSettingsFile((fakes_->files.dataFolder() + u"dat"_s).toStdString(), record));
        form_ = std::make_unique<TForm1>(fakes_->services());
    }

    QStringList handedToBrowser() const
    {
        QStringList addresses;
        // Arguments of every xdg-open start, in order, flattened into one list.
        for (const auto& [program, arguments] : fakes_->processes.started) {
            if (program == u"xdg-open"_s) addresses << arguments;
        }
        return addresses;
    }

private slots:
    void initTestCase() { SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR)); }

    void cleanup()
    {
        form_.reset();
        fakes_.reset();
        // Puts the translation back, so a language set by one test does not leak into the next.
        UseLanguage(u"default"_s);
    }

    void f1OpensThePageOfTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("page");
        QTest::newRow("French has its page") << u"fr"_s << u"fr/welcome"_s;
        QTest::newRow("Dutch has its page") << u"nl"_s << u"nl/welcome"_s;
        // No Spanish pages are written, and the English variants share the unprefixed pages.
        QTest::newRow("Spanish falls back to English") << u"es"_s << u"welcome"_s;
        QTest::newRow("American English") << u"en_US"_s << u"welcome"_s;
        QTest::newRow("Canadian English") << u"en_CA"_s << u"welcome"_s;
        QTest::newRow("the program's own English") << u"default"_s << u"welcome"_s;
    }
    void f1OpensThePageOfTheInterfaceLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, page);
        start(code.toStdString());
        form_->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
        QCOMPARE(handedToBrowser(), QStringList{pageAddress(page)});
    }

    void theMenuAndTheDialogOpenTheSamePage()
    {
        start("fr");
        form_->Help1->trigger();
        TPagesDlg dialog(*form_);
        dialog.show();
        QTest::mouseClick(dialog.HelpBtn, Qt::LeftButton);
        // One page from the menu and one from the dialog's Help button, both the French welcome
        // page.
        QCOMPARE(handedToBrowser(), QStringList(2, pageAddress(u"fr/welcome"_s)));
    }

    void aMissingTranslationOfOnePageFallsBackForThatPageOnly()
    {
        start("nl");
        const QString site = form_->HelpSiteUrl();
        // The result is the address with a leading space. Dutch has welcome but not
        // latest-version, so only the second falls back.
        QCOMPARE(HelpPageCommand(site, u"welcome/"_s), u" "_s + site + u"nl/welcome/"_s);
        QCOMPARE(HelpPageCommand(site, u"latest-version/"_s), u" "_s + site + u"latest-version/"_s);
    }

    void aWebSiteIsGivenTheLanguagesPageUnasked()
    {
        start("es");
        // For a web address the language folder is added without looking for it: Spanish gets
        // "es/" though no Spanish pages exist. British English gets no prefix.
        QCOMPARE(HelpPageCommand(u"https://help.example/"_s, u"welcome/"_s), u" https://help.example/es/welcome/"_s);
        start("en_GB");
        QCOMPARE(HelpPageCommand(u"https://help.example/"_s, u"welcome/"_s), u" https://help.example/welcome/"_s);
    }

    void aFailingBrowserIsReportedWithTheAddressInTheInterfaceLanguage()
    {
        start("fr");
        // Makes the fake's process starts fail, so opening the browser fails.
        fakes_->processes.quietStartsFail = true;
        QString said;
        int boxes = 0;
        QTimer watcher;
        // A timer polls every 10 ms because the message box runs modally while F1 is handled. Each
        // poll records the box's text and accepts it, so the test can go on.
        connect(&watcher, &QTimer::timeout, this, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes;
                said = box->text();
                box->accept();
            }
        });
        watcher.start(10);
        form_->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
        QTRY_COMPARE(boxes, 1);
        QVERIFY2(said.contains(pageAddress(u"fr/welcome"_s)), qPrintable(said));
        QVERIFY2(said.contains(u"navigateur"_s), qPrintable(said));
        // One failure, one message.
        QTest::qWait(100);
        QCOMPARE(boxes, 1);
    }

    void aBrowserThatStartsSaysNothing()
    {
        start("fr");
        bool boxSeen = false;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, this,
                [&] { boxSeen = boxSeen || qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); });
        watcher.start(10);
        form_->FormKeyDown(Qt::Key_F1, Qt::NoModifier);
        QTest::qWait(100);
        QVERIFY(!boxSeen);
        QCOMPARE(handedToBrowser().size(), 1);
    }
};

QTEST_MAIN(TestLocalisedHelp)
#include "tst_localised_help.moc"
