// The program as the desktop sees it: a first start in the desktop's language, Qt's own windows in
// the interface language, and where the settings live for a build tree, a portable folder and an
// installed copy.
#include "fakes.h"
#include "options/options_dialog.h"
#include "platform/platform_services.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <sys/stat.h>

#include <map>
#include <memory>
#include <optional>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::FakeServices;

namespace {

// LocaleEnvironment clears every one of these before a test sets its own, so a variable inherited
// from the shell that runs the tests cannot decide the language a test sees.
const char* const kLocaleVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

using Locale = std::map<QByteArray, QByteArray>;

// Sets the locale variables for one test and puts back what was there.
class LocaleEnvironment {
public:
    // Each listed variable is saved if set and then unset, and only the given pairs are put back
    // in. For example, Locale{{"LANG", "fr_FR.UTF-8"}} leaves LANG as the only one set, and
    // Locale{} leaves none set.
    explicit LocaleEnvironment(const Locale& values)
    {
        for (const char* name : kLocaleVariables) {
            if (qEnvironmentVariableIsSet(name)) saved_[name] = qgetenv(name);
            qunsetenv(name);
        }
        for (const auto& [name, value] : values) qputenv(name.constData(), value);
    }
    // All four are unset first and then only the saved ones are restored. A variable that was
    // absent before construction is therefore absent again, even if the test set it.
    ~LocaleEnvironment()
    {
        for (const char* name : kLocaleVariables) {
            qunsetenv(name);
            if (const auto it = saved_.find(name); it != saved_.end()) qputenv(name, it->second);
        }
    }

private:
    // Holds only the variables that were set when the object was built; a missing key means
    // "restore as unset".
    std::map<QByteArray, QByteArray> saved_;
};

// Stores the default settings with only LanguageCode replaced, in the file "dat" of the fakes'
// data folder. A TForm1 built afterwards therefore starts from a stored choice rather than from
// the locale variables. A failed write is recorded as a test failure by QVERIFY.
void writeSettings(FakeServices& fakes, const std::string& code)
{
    RulerSettings s = DefaultSettings(StringTable::Builtin());
    s.LanguageCode = code;
    SettingsRecord record{};
    EncodeSettings(s, record);
    QVERIFY(WriteSettingsFile((fakes.files.dataFolder() + u"dat"_s).toStdString(), record));
}

// The title of the colour chooser that a colour button of the dialog opens; the chooser is closed.
QString colourChooserTitle(TPagesDlg& dialog)
{
    QString title;
    // The timer is armed before the click because the click does not return while the modal
    // chooser is open. The shot runs inside the chooser's own event loop, reads its title and
    // rejects it so the click can return. If no colour dialog is modal when it fires, the title
    // stays empty.
    QTimer::singleShot(50, [&title] {
        if (auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            title = chooser->windowTitle();
            chooser->reject();
        }
    });
    dialog.BGBtn->click();
    return title;
}

// Languages are chosen the way a user would: ListBox1 holds the codes and ListBox2 the names in
// the same rows, and the name row is clicked with the mouse. If no row carries the code, the test
// fails with "no language" and the code.
void chooseLanguage(TPagesDlg& dialog, const QString& code)
{
    // The language page must be current first, or the list has no visible geometry to click on.
    dialog.PageControl1->setCurrentWidget(dialog.TabSheet6);
    for (int row = 0; row < dialog.ListBox1->count(); ++row) {
        if (dialog.ListBox1->item(row)->text() != code) continue;
        QListWidget* names = dialog.ListBox2;
        QTest::mouseClick(names->viewport(), Qt::LeftButton, {}, names->visualItemRect(names->item(row)).center());
        // Lets the dialog act on the click before the caller checks the language.
        QCoreApplication::processEvents();
        return;
    }
    QFAIL(qPrintable(u"no language "_s + code));
}

} // namespace

namespace {

// Where shipped files are looked for from a program in the given folder.
class ProgramIn final : public FileLocations {
public:
    // The folder is expected to end in "/", since programFile() appends the name directly; the
    // test passes program + "/".
    explicit ProgramIn(QString folder) : folder_(std::move(folder)) {}
    QString programFolder() const override { return folder_; }
    QString programFile() const override { return folder_ + QStringLiteral("quillane"); }
    QString dataFolder() const override { return folder_; }

private:
    QString folder_;
};

} // namespace

class TestDesktopLanguage : public QObject {
    Q_OBJECT

private slots:
    // Points the catalogue lookup at the build's locale folder, so the French, Dutch and Spanish
    // texts can be found.
    void initTestCase() { SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR)); }
    // Resets the language so a choice made by one test does not carry over into the next.
    void cleanup() { UseLanguage(u"default"_s); }

    // Each row gives one variable, its value, the language code expected and the Exit menu text in
    // that language. Here "nl_BE" gives "nl" while "en_US" stays whole, and the German row expects
    // the default "en_GB".
    void aFirstStartSpeaksTheDesktopsLanguage_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("exit");
        QTest::newRow("LANG French") << QByteArray("LANG") << QByteArray("fr_FR.UTF-8") << u"fr"_s << u"&Quitter"_s;
        QTest::newRow("LC_MESSAGES Dutch") << QByteArray("LC_MESSAGES") << QByteArray("nl_BE") << u"nl"_s << u"&Afsluiten"_s;
        QTest::newRow("LANGUAGE Spanish") << QByteArray("LANGUAGE") << QByteArray("es") << u"es"_s << u"&Salir"_s;
        QTest::newRow("American") << QByteArray("LANG") << QByteArray("en_US.UTF-8") << u"en_US"_s << u"E&xit"_s;
        QTest::newRow("German keeps the default") << QByteArray("LANG") << QByteArray("de_DE.UTF-8") << u"en_GB"_s
                                                  << u"E&xit"_s;
    }
    void aFirstStartSpeaksTheDesktopsLanguage()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, locale);
        QFETCH(QString, code);
        QFETCH(QString, exit);
        // The environment is declared before the fakes and the form, so it is in place when TForm1
        // reads it and is destroyed last, after the form.
        const LocaleEnvironment environment(Locale{{variable, locale}});
        FakeServices fakes;
        TForm1 form(fakes.services());
        QCOMPARE(form.LanguageCode, code);
        QCOMPARE(CurrentLanguage(), code);
        QCOMPARE(form.Exit1->text(), exit);
        // The choice is kept as if the user had made it.
        form.SaveSettings();
        // Reading the file back shows that the detected language was written as a stored choice.
        const auto record = ReadSettingsFile((fakes.files.dataFolder() + u"dat"_s).toStdString());
        QVERIFY(record);
        QCOMPARE(QString::fromStdString(DecodeSettings(*record).LanguageCode), code);
    }

    void aStoredChoiceAlwaysWins()
    {
        // Both LANG and LANGUAGE point elsewhere, yet the stored "en_US" decides.
        const LocaleEnvironment environment(Locale{{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "nl"}});
        FakeServices fakes;
        writeSettings(fakes, "en_US");
        TForm1 form(fakes.services());
        QCOMPARE(form.LanguageCode, u"en_US"_s);
        QCOMPARE(form.Exit1->text(), u"E&xit"_s);
    }

    void qtsColourChooserFollowsALanguageSwitch()
    {
        // An empty Locale leaves no locale variable set, so only the stored "en_GB" decides.
        const LocaleEnvironment environment(Locale{});
        FakeServices fakes;
        writeSettings(fakes, "en_GB");
        TForm1 form(fakes.services());
        TPagesDlg dialog(form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(colourChooserTitle(dialog), u"Select Color"_s);

        chooseLanguage(dialog, u"fr"_s);
        QCOMPARE(CurrentLanguage(), u"fr"_s);
        QCOMPARE(QtTranslationsLanguage(), u"fr"_s);
        QCOMPARE(colourChooserTitle(dialog), u"Sélectionner une couleur"_s);
        // A box built after the switch must already show Qt's own French texts.
        QMessageBox box(QMessageBox::NoIcon, u"Quillane"_s, u"?"_s, QMessageBox::Cancel);
        // The ampersand is removed so the check does not depend on where the catalogue places the
        // mnemonic.
        QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), u"Annuler"_s);

        chooseLanguage(dialog, u"en_GB"_s);
        // Returning to English unloads the Qt catalogue: an empty language means Qt's built-in
        // English texts are used.
        QCOMPARE(QtTranslationsLanguage(), QString());
        QCOMPARE(colourChooserTitle(dialog), u"Select Color"_s);
    }

    void anEnglishStartLoadsNoQtCatalogue()
    {
        const LocaleEnvironment environment(Locale{});
        FakeServices fakes;
        writeSettings(fakes, "en_US");
        TForm1 form(fakes.services());
        TPagesDlg dialog(form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QtTranslationsLanguage(), QString());
    }

    // Here beside is true when the settings are expected in the program's own folder, and false
    // when they go in the user's folder.
    void theSettingsFolder_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("beside");
        QTest::newRow("build tree") << u"build"_s << false << true;
        QTest::newRow("portable folder") << u"portable"_s << false << true;
        QTest::newRow("installed prefix, writable as for root") << u"installed"_s << false << false;
        QTest::newRow("installed prefix, read-only as for a user") << u"installed"_s << true << false;
        // glibc's own program /usr/bin/locale, and a folder of that name without our catalogues.
        QTest::newRow("installed prefix whose bin holds a program named locale") << u"locale program"_s << false << false;
        QTest::newRow("installed prefix whose bin holds another locale folder") << u"locale folder"_s << false << false;
    }
    void theSettingsFolder()
    {
        QFETCH(QString, layout);
        QFETCH(bool, readOnly);
        QFETCH(bool, beside);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // The "installed", "locale program" and "locale folder" rows all count as installed, with
        // the program in usr/bin. The other two rows put it in a folder of its own.
        const bool installed = layout != u"build"_s && layout != u"portable"_s;
        const QString program = root.filePath(installed ? u"usr/bin"_s : u"quillane"_s);
        QVERIFY(QDir().mkpath(program));
        if (layout == u"build"_s) {
            QVERIFY(QDir().mkpath(program + u"/locale/fr/LC_MESSAGES"_s));
            QFile catalogue(program + u"/locale/fr/LC_MESSAGES/default.mo"_s);
            QVERIFY(catalogue.open(QIODevice::WriteOnly));
        }
        // Every installed layout ships its catalogues under usr/share/quillane/locale.
        if (installed) QVERIFY(QDir().mkpath(root.filePath(u"usr/share/quillane/locale"_s)));
        // The entries the test itself places in bin; at the end they must be the only ones there.
        QStringList foreign;
        if (layout == u"locale program"_s) {
            QFile locale(program + u"/locale"_s);
            QVERIFY(locale.open(QIODevice::WriteOnly));
            locale.write("#!/bin/sh\n");
            locale.close();
            QVERIFY(locale.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            foreign << u"locale"_s;
        }
        if (layout == u"locale folder"_s) {
            QVERIFY(QDir().mkpath(program + u"/locale/fr/LC_MESSAGES"_s));
            foreign << u"locale"_s;
        }
        // With mode 0555 nothing can be created in bin. The QCOMPARE confirms that chmod
        // succeeded.
        if (readOnly) QCOMPARE(::chmod(QFile::encodeName(program).constData(), 0555), 0);
        const QString user = root.filePath(u"home/.config/quillane"_s);

        const QString chosen = SettingsFolderFor(program, user);
        ::chmod(QFile::encodeName(program).constData(), 0755);
        QCOMPARE(chosen, beside ? program + u"/"_s : user + u"/"_s);
        QCOMPARE(InstalledUnderPrefix(program), installed);
        // Shipped files are looked for where that program's own lie.
        const ProgramIn files(program + u"/"_s);
        // Installed layouts find the cleaned share path, even when bin holds a file or folder
        // named locale. The build tree finds bin/locale. The portable folder finds nothing.
        QCOMPARE(files.findData(u"locale"_s), installed ? QDir::cleanPath(root.filePath(u"usr/share/quillane/locale"_s))
                                                        : layout == u"build"_s ? program + u"/locale"_s : QString());
        // When the settings go elsewhere, the user folder must exist after the call.
        if (!beside) {
            QVERIFY(QFileInfo(user).isDir());
            // Nothing was written beside an installed program, not even a probe.
            QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), foreign);
        }
    }
};

QTEST_MAIN(TestDesktopLanguage)
#include "tst_desktop_language.moc"
