// The options dialog's language page on the real catalogues of the build tree: what is selected
// when it opens, how a click or a keyboard move switches both windows at once, and what an unknown
// or unsafe stored code does.
#include "fakes.h"
#include "options/options_dialog.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::FakeServices;

namespace {

constexpr int kDutch = 0;
constexpr int kBritish = 2;
constexpr int kAmerican = 3;
constexpr int kFrench = 4;
constexpr int kSpanish = 5;

// What a user reads in both windows, in this order: the dialog's title, Cancel, Help, the five tab
// texts, the language group's title, the list's tooltip, the ruler's tooltip, its three menu items,
// and the first line of the language help.
const QStringList kBritishTexts{
    u"Options Dialogue"_s, u"Cancel"_s, u"&Help"_s, u"&Appearance"_s, u"&Calibrate"_s, u"Up&date"_s, u"La&nguage"_s,
    u"&Licence"_s, u"Lang&uage"_s, u"Available translations"_s, u"Right-click for options, Esc to exit"_s,
    u"&Options..."_s, u"&Help..."_s, u"E&xit"_s,
    u"Choose the language of Quillane's menus, dialogue and help texts from the list."_s};
const QStringList kFrenchTexts{
    u"Options"_s, u"Annuler"_s, u"Aid&e"_s, u"&Apparence"_s, u"&Étalonnage"_s, u"&Mise à jour"_s, u"La&ngue"_s,
    u"L&icence"_s, u"&Langue"_s, u"Traductions disponibles"_s, u"Clic droit pour les options, Échap pour quitter"_s,
    u"&Options..."_s, u"&Aide..."_s, u"&Quitter"_s,
    u"Choisissez dans la liste la langue des menus, de la boîte de dialogue et des textes d’aide de Quillane."_s};
const QStringList kSpanishTexts{
    u"Opciones"_s, u"Cancelar"_s, u"Ayu&da"_s, u"&Apariencia"_s, u"Cali&brar"_s, u"Ac&tualización"_s, u"&Idioma"_s,
    u"&Licencia"_s, u"Idio&ma"_s, u"Traducciones disponibles"_s, u"Clic derecho para las opciones, Esc para salir"_s,
    u"&Opciones..."_s, u"&Ayuda..."_s, u"&Salir"_s,
    u"Elija en la lista el idioma de los menús, del cuadro de diálogo y de los textos de ayuda de Quillane."_s};
// The program's own texts, shown when no catalogue serves the language.
const QStringList kAsWritten{
    u"Options Dialogue"_s, u"Cancel"_s, u"&Help"_s, u"&Appearance"_s, u"&Calibrate"_s, u"Up&date"_s, u"La&nguage"_s,
    u"&Licence"_s, u"Lang&uage"_s, u"Available translations"_s, u"Right-click for options, Esc to exit"_s,
    u"&Options..."_s, u"&Help..."_s, u"E&xit"_s, u"Memo4Line1"_s};

const QStringList kPlaceholders{u"Memo4Line1"_s, u""_s, u"Memo4Line2"_s, u""_s, u"Memo4Line3"_s};

// Each language in its own name, in one order, whatever the interface speaks.
const QStringList kOwnNames{u"Nederlands"_s, u"English (Canada)"_s, u"English (United Kingdom)"_s,
                            u"English (United States)"_s, u"Français"_s, u"Español"_s};

} // namespace

class TestLanguagePage : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FakeServices> fakes_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<TPagesDlg> dlg_;

    QString settingsPath() const { return fakes_->files.dataFolder() + u"dat"_s; }

    // Starts the ruler and its dialog from a settings file that holds `code` as its language.
    void start(const std::string& code)
    {
        dlg_.reset();
        form_.reset();
        fakes_ = std::make_unique<FakeServices>();
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.LanguageCode = code;
        SettingsRecord record{};
        EncodeSettings(s, record);
        QVERIFY(WriteSettingsFile(settingsPath().toStdString(), record));
        form_ = std::make_unique<TForm1>(fakes_->services());
        dlg_ = std::make_unique<TPagesDlg>(*form_);
    }

    void openOnLanguagePage()
    {
        dlg_->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg_.get()));
        dlg_->PageControl1->setCurrentWidget(dlg_->TabSheet6);
    }

    void clickLanguage(int row)
    {
        QListWidget* list = dlg_->ListBox2;
        const QRect place = list->visualItemRect(list->item(row));
        QVERIFY(!place.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
    }

    QStringList seenTexts() const
    {
        QStringList seen{dlg_->windowTitle(), dlg_->Button1->text(), dlg_->HelpBtn->text()};
        for (int i = 0; i < dlg_->PageControl1->count(); ++i) seen << dlg_->PageControl1->tabText(i);
        seen << dlg_->GroupBox8->title() << dlg_->ListBox2->toolTip() << form_->toolTip() << form_->Options1->text()
             << form_->Help1->text() << form_->Exit1->text() << dlg_->Memo4->toPlainText().section(QLatin1Char('\n'), 0, 0);
        return seen;
    }

    // The row selected in both lists, -1 when none; both lists must agree.
    int selectedRow() const
    {
        const auto row = [](const QListWidget* list) {
            const QList<QListWidgetItem*> chosen = list->selectedItems();
            return chosen.isEmpty() ? -1 : list->row(chosen.first());
        };
        const int names = row(dlg_->ListBox2);
        return names == row(dlg_->ListBox1) ? names : -2;
    }

private slots:
    void initTestCase() { SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR)); }

    void cleanup()
    {
        dlg_.reset();
        form_.reset();
        fakes_.reset();
    }

    void thePageHoldsTheSixLanguages()
    {
        start("en_GB");
        dlg_->EnsureForm();
        QCOMPARE(dlg_->GroupBox8->parentWidget(), dlg_->TabSheet6);
        QCOMPARE(dlg_->ListBox1->parentWidget(), dlg_->GroupBox8);
        QCOMPARE(dlg_->ListBox2->parentWidget(), dlg_->GroupBox8);
        QCOMPARE(dlg_->Memo4->parentWidget(), dlg_->GroupBox8);
        QVERIFY(dlg_->ListBox1->isHidden());
        QVERIFY(!dlg_->ListBox2->isHidden());
        QVERIFY(dlg_->Memo4->isReadOnly());
        QStringList codes, names;
        for (int i = 0; i < 6; ++i) {
            codes << dlg_->ListBox1->item(i)->text();
            names << dlg_->ListBox2->item(i)->text();
        }
        QCOMPARE(dlg_->ListBox1->count(), 6);
        QCOMPARE(dlg_->ListBox2->count(), 6);
        QCOMPARE(codes, QStringList({u"nl"_s, u"en_CA"_s, u"en_GB"_s, u"en_US"_s, u"fr"_s, u"es"_s}));
        QCOMPARE(names, kOwnNames);
        QCOMPARE(seenTexts(), kBritishTexts);
        QVERIFY(!dlg_->RetranslatePending);
    }

    // A user who chose a language they cannot read must still find their own in the list, before
    // and after a switch.
    void theNamesAreTheLanguagesOwnInEveryLanguage_data()
    {
        QTest::addColumn<QByteArray>("code");
        for (const char* code : {"default", "en_CA", "en_GB", "en_US", "fr", "es", "nl"}) QTest::newRow(code) << QByteArray(code);
    }
    void theNamesAreTheLanguagesOwnInEveryLanguage()
    {
        QFETCH(QByteArray, code);
        start(code.toStdString());
        openOnLanguagePage();
        const auto names = [this] {
            QStringList seen;
            for (int i = 0; i < dlg_->ListBox2->count(); ++i) seen << dlg_->ListBox2->item(i)->text();
            return seen;
        };
        QCOMPARE(names(), kOwnNames);
        clickLanguage(code == "nl" ? kFrench : kDutch);
        QVERIFY(!dlg_->RetranslatePending);
        QCOMPARE(names(), kOwnNames);
    }

    void theStoredLanguageIsSelectedWhenTheDialogOpens_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::newRow("en_GB") << "en_GB"_ba << kBritish << u"English (United Kingdom)"_s;
        QTest::newRow("fr") << "fr"_ba << kFrench << u"Français"_s;
        QTest::newRow("nl") << "nl"_ba << kDutch << u"Nederlands"_s;
        QTest::newRow("not among the six") << "de"_ba << -1 << QString();
        QTest::newRow("empty means default") << ""_ba << -1 << QString();
    }
    void theStoredLanguageIsSelectedWhenTheDialogOpens()
    {
        QFETCH(QByteArray, code);
        QFETCH(int, row);
        QFETCH(QString, name);
        start(code.toStdString());
        openOnLanguagePage();
        QCOMPARE(selectedRow(), row);
        if (row >= 0) QCOMPARE(dlg_->ListBox2->item(row)->text(), name);
        if (code.isEmpty()) QCOMPARE(form_->LanguageCode, u"default"_s);
    }

    // A click on a name switches the dialog and the ruler together, keeps the choice selected and
    // rebuilds the transparency label in the new language; a click on British English goes back.
    void clickingALanguageSwitchesBothWindowsAtOnce_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("opaque");
        QTest::addColumn<QString>("version");
        QTest::newRow("French") << kFrench << u"fr"_s << kFrenchTexts << u"50,20\u00a0% opaque"_s << u"Version"_s;
        QTest::newRow("Spanish") << kSpanish << u"es"_s << kSpanishTexts << u"50,20% opaco"_s << u"Versión"_s;
    }
    void clickingALanguageSwitchesBothWindowsAtOnce()
    {
        QFETCH(int, row);
        QFETCH(QString, code);
        QFETCH(QStringList, texts);
        QFETCH(QString, opaque);
        QFETCH(QString, version);
        start("en_GB");
        openOnLanguagePage();
        dlg_->TrackBar1->setValue(128);
        QCOMPARE(dlg_->Label3->text(), u"50.20% Opaque"_s);

        clickLanguage(row);
        QCOMPARE(form_->LanguageCode, code);
        QCOMPARE(seenTexts(), texts);
        QCOMPARE(selectedRow(), row);
        QCOMPARE(dlg_->Label3->text(), opaque);
        QCOMPARE(form_->AlphaBlendValue(), 128);
        QCOMPARE(dlg_->Label1->text(), version);
        QVERIFY(!dlg_->RetranslatePending);

        clickLanguage(kBritish);
        QCOMPARE(form_->LanguageCode, u"en_GB"_s);
        QCOMPARE(seenTexts(), kBritishTexts);
        QCOMPARE(selectedRow(), kBritish);
        QCOMPARE(dlg_->Label3->text(), u"50.20% Opaque"_s);
    }

    void theChoiceIsSavedForTheNextStart()
    {
        start("en_GB");
        openOnLanguagePage();
        clickLanguage(kFrench);
        dlg_->Button1->click();
        form_->SaveSettings();
        const auto record = ReadSettingsFile(settingsPath().toStdString());
        QVERIFY(record);
        QCOMPARE(DecodeSettings(*record).LanguageCode, std::string("fr"));

        dlg_.reset();
        form_ = std::make_unique<TForm1>(fakes_->services());
        dlg_ = std::make_unique<TPagesDlg>(*form_);
        openOnLanguagePage();
        QCOMPARE(seenTexts(), kFrenchTexts);
        QCOMPARE(selectedRow(), kFrench);
    }

    // Choosing the language in force translates nothing again, yet selects it and rebuilds the
    // transparency label.
    void choosingTheLanguageInForceRetranslatesNothing()
    {
        start("es");
        openOnLanguagePage();
        form_->Exit1->setText(u"untouched"_s);
        dlg_->Button1->setText(u"untouched"_s);
        dlg_->Label3->setText(u"stale"_s);
        clickLanguage(kSpanish);
        QCOMPARE(form_->Exit1->text(), u"untouched"_s);
        QCOMPARE(dlg_->Button1->text(), u"untouched"_s);
        QCOMPARE(selectedRow(), kSpanish);
        QCOMPARE(dlg_->Label3->text(), u"100,00% opaco"_s);
        QVERIFY(!dlg_->RetranslatePending);

        // A Ctrl+click takes the selection away; the choice selects the language in force again.
        QListWidget* list = dlg_->ListBox2;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(list->item(kSpanish)).center());
        QCOMPARE(form_->LanguageCode, u"es"_s);
        QCOMPARE(selectedRow(), kSpanish);
        QCOMPARE(form_->Exit1->text(), u"untouched"_s);
    }

    // Each step of the keyboard through the list switches as a click does.
    void aKeyboardMoveSwitchesAtEveryStep()
    {
        start("en_GB");
        openOnLanguagePage();
        dlg_->ListBox2->setFocus();
        QTest::keyClick(dlg_->ListBox2, Qt::Key_Down);
        QCOMPARE(form_->LanguageCode, u"en_US"_s);
        QCOMPARE(selectedRow(), kAmerican);
        QCOMPARE(dlg_->windowTitle(), u"Options Dialog"_s);
        QCOMPARE(dlg_->PageControl1->tabText(4), u"&License"_s);
        QTest::keyClick(dlg_->ListBox2, Qt::Key_Down);
        QCOMPARE(form_->LanguageCode, u"fr"_s);
        QCOMPARE(seenTexts(), kFrenchTexts);
        QTest::keyClick(dlg_->ListBox2, Qt::Key_Home);
        QCOMPARE(form_->LanguageCode, u"nl"_s);
        QCOMPARE(selectedRow(), kDutch);
        QCOMPARE(form_->Exit1->text(), u"&Afsluiten"_s);
        QCOMPARE(dlg_->Label3->text(), u"100,00% dekkend"_s);
    }

    // The lines of an earlier update check give way to the help on updating, in the new language.
    void aSwitchBringsBackTheHelpOnUpdating()
    {
        start("en_GB");
        openOnLanguagePage();
        fakes_->network.alive = false;
        dlg_->SpeedButton3Click();
        QVERIFY(dlg_->Memo1->toPlainText().contains(u"Error connecting to the internet"_s));

        clickLanguage(kFrench);
        const QStringList lines = dlg_->Memo1->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.first(), u"« Vérifier maintenant » demande au site de Quillane si une version plus récente a été publiée."_s);
        // Four paragraphs with empty lines between, none of them a placeholder or a progress line.
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].isEmpty(), i % 2 == 1);
            QVERIFY2(!lines[i].startsWith(u"Memo1Line"_s), qPrintable(lines[i]));
            QVERIFY2(!lines[i].contains(u"connecting"_s, Qt::CaseInsensitive), qPrintable(lines[i]));
        }
    }

    // The choice takes effect in the dialog's paint: a hidden dialog switches when it is next shown.
    void theSwitchWaitsForTheDialogsPaint()
    {
        start("en_GB");
        dlg_->EnsureForm();
        dlg_->ListBox2->setCurrentRow(kFrench);
        QCOMPARE(form_->LanguageCode, u"fr"_s);
        QVERIFY(dlg_->RetranslatePending);
        QCOMPARE(form_->Exit1->text(), u"E&xit"_s);
        QCOMPARE(dlg_->windowTitle(), u"Options Dialogue"_s);

        openOnLanguagePage();
        QTRY_VERIFY(!dlg_->RetranslatePending);
        QCOMPARE(seenTexts(), kFrenchTexts);
        QCOMPARE(selectedRow(), kFrench);
    }

    // A stored code that names no catalogue, or that could lead a path elsewhere, leaves every text
    // as written, selects nothing, and goes back to the settings file exactly as it came.
    void anUnknownOrUnsafeCodeIsNoCatalogueAndIsKept_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::newRow("no catalogue") << "de"_ba;
        QTest::newRow("parent folder") << "../fr"_ba;
        QTest::newRow("absolute path") << "/fr"_ba;
        QTest::newRow("folder below") << "fr/."_ba;
        QTest::newRow("dots") << ".."_ba;
        QTest::newRow("not ASCII") << "fr\xe9"_ba;
    }
    void anUnknownOrUnsafeCodeIsNoCatalogueAndIsKept()
    {
        QFETCH(QByteArray, code);
        // A French catalogue wherever one of these codes could reach.
        QTemporaryDir root;
        const QString mo = QStringLiteral(QUILLANE_LOCALE_DIR) + u"/fr/LC_MESSAGES/default.mo"_s;
        for (const QString& folder : {u"/locale/fr"_s, u"/fr"_s, QString()}) {
            QVERIFY(QDir().mkpath(root.path() + folder + u"/LC_MESSAGES"_s));
            QVERIFY(QFile::copy(mo, root.path() + folder + u"/LC_MESSAGES/default.mo"_s));
        }
        SetLocaleFolderForTesting(root.path() + u"/locale"_s);

        start(code.toStdString());
        openOnLanguagePage();
        QCOMPARE(form_->LanguageCode, QString::fromLatin1(code));
        QCOMPARE(seenTexts(), kAsWritten);
        QCOMPARE(dlg_->Memo4->toPlainText().split(QLatin1Char('\n')), kPlaceholders);
        QCOMPARE(selectedRow(), -1);

        // The page still switches to a language of its own.
        clickLanguage(kFrench);
        QCOMPARE(seenTexts(), kFrenchTexts);
        SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR));

        start(code.toStdString());
        form_->SaveSettings();
        const auto record = ReadSettingsFile(settingsPath().toStdString());
        QVERIFY(record);
        QCOMPARE(QByteArray::fromStdString(DecodeSettings(*record).LanguageCode), code);
    }
};

QTEST_MAIN(TestLanguagePage)
#include "tst_language_page.moc"
