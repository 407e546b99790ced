// The translation layer on a small window of our own and on the ruler: what a language switch
// changes, what it leaves alone, where catalogues are found and which codes never reach a path.
#include "fakes.h"
#include "mo_builder.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <memory>

using namespace quillane;
using quillane::testing::BuildMo;
using quillane::testing::FakeServices;

namespace {

using Messages = std::vector<std::pair<std::string, std::string>>;

// msgfmt writes the table sorted; so do we, to take the path the real catalogues take.
Messages Sorted(Messages m)
{
    // The empty msgid carries the catalogue header, as in any gettext .mo; std::sort orders the
    // pairs by msgid first, so this header always comes out at index 0, ahead of every real
    // message.
    m.emplace_back("", "Content-Type: text/plain; charset=UTF-8\n");
    std::sort(m.begin(), m.end());
    return m;
}

// Holds French for every design-time text Form sets, plus "Added later" for the late-parts test
// and "Editable", which the test still expects unchanged on the editable memo: that memo staying
// English shows it was skipped, not missed in the catalogue.
const Messages kFrench = Sorted({
    {"Settings", "Réglages"},
    {"Tab one", "Onglet un"},
    {"Tab tip", "Infobulle de l’onglet"},
    {"&Apply", "&Appliquer"},
    {"Keep it", "Le garder"},
    {"Round", "Rond"},
    {"&Group", "&Groupe"},
    {"A hint", "Un conseil"},
    {"A status", "Un état"},
    {"Label", "Étiquette"},
    {"% Full", "% Plein"},
    {"Memo1", "Première ligne"},
    {"Memo2", "Deuxième ligne"},
    {"Entry", "Entrée"},
    {"Entry tip", "Conseil d’entrée"},
    {"Choice", "Choix"},
    {"Type here", "Tapez ici"},
    {"&File", "&Fichier"},
    {"&Open...", "&Ouvrir..."},
    {"Opens a file", "Ouvre un fichier"},
    {"Quit", "Quitter"},
    {"Quit now", "Quitter tout de suite"},
    {"Added later", "Ajouté plus tard"},
    {"Editable", "Modifiable"},
});

// Has no entry for "&Apply", "Tab one" or "Quit now"; retranslationStartsFromTheDesignTimeTexts
// relies on those gaps to show that a switch away from French brings back the design-time text
// rather than leaving the French one.
const Messages kDutch = Sorted({
    {"Settings", "Instellingen"},
    {"Label", "Etiket"},
    {"% Full", "% Vol"},
    {"Memo1", "Eerste regel"},
    {"Memo2", "Tweede regel"},
    {"Entry", "Invoer"},
    {"&Open...", "&Openen..."},
});

// Both translate only "Settings", each to a different word, so the fallback test can tell from
// that one message whether the en or the en_GB catalogue was loaded.
const Messages kEnglish = Sorted({{"Settings", "Preferences"}});
const Messages kBritish = Sorted({{"Settings", "Options"}});

// A window with one of every kind of text the layer knows, each with a name of its own.
struct Form {
    // Every widget below is a Qt child of root, directly or through its parents, so destroying
    // root through this pointer deletes them all; members are built in declaration order, so root
    // exists before the first child needs it.
    std::unique_ptr<QWidget> root = std::make_unique<QWidget>();
    QTabWidget* tabs = new QTabWidget(root.get());
    // Made without a parent; addTab in the constructor places it inside the tab widget, which puts
    // it in root's tree.
    QWidget* page = new QWidget;
    QPushButton* button = new QPushButton(QStringLiteral("&Apply"), page);
    QCheckBox* check = new QCheckBox(QStringLiteral("Keep it"), page);
    QRadioButton* radio = new QRadioButton(QStringLiteral("Round"), page);
    QGroupBox* group = new QGroupBox(QStringLiteral("&Group"), page);
    // label and percent sit inside the group box, so they are only reached if translation walks
    // below a widget that has a text of its own.
    QLabel* label = new QLabel(QStringLiteral("Label"), group);
    // A text that opens with a percent sign; other tests overwrite it with figures such as "50.20%
    // Plein" to show what happens to run-time texts when the language changes.
    QLabel* percent = new QLabel(QStringLiteral("% Full"), group);
    // Never given a text; it must come out of translation still empty, matching _("") giving an
    // empty string rather than the catalogue header.
    QLabel* empty = new QLabel(page);
    // The read-only memo is translated line by line; notes below is editable, and its text counts
    // as the user's.
    QPlainTextEdit* memo = new QPlainTextEdit(page);
    QPlainTextEdit* notes = new QPlainTextEdit(page);
    // The second item "fr" has no msgid in kFrench and must stay as it is.
    QListWidget* list = new QListWidget(page);
    QComboBox* combo = new QComboBox(page);
    QLineEdit* edit = new QLineEdit(page);
    // The menu is parented to root though it sits in no layout, and addAction makes each action a
    // child of the menu, so both are found by walking root's children.
    QMenu* menu = new QMenu(QStringLiteral("&File"), root.get());
    QAction* open = menu->addAction(QStringLiteral("&Open..."));
    QAction* quit = menu->addAction(QStringLiteral("Quit"));

    Form()
    {
        // The window's name is the same string as its title and as a msgid; the test checks that
        // only the title changes.
        root->setObjectName(QStringLiteral("Settings"));
        root->setWindowTitle(QStringLiteral("Settings"));
        tabs->addTab(page, QStringLiteral("Tab one"));
        tabs->setTabToolTip(0, QStringLiteral("Tab tip"));
        button->setObjectName(QStringLiteral("Label")); // a name that is also a message
        button->setToolTip(QStringLiteral("A hint"));
        button->setStatusTip(QStringLiteral("A status"));
        memo->setReadOnly(true);
        // Four lines: two known messages, an empty line and one with no msgid; each is looked up
        // on its own, giving "Première ligne\n\nDeuxième ligne\nUnknown line" in French.
        memo->setPlainText(QStringLiteral("Memo1\n\nMemo2\nUnknown line"));
        notes->setPlainText(QStringLiteral("Editable"));
        list->addItem(QStringLiteral("Entry"));
        list->item(0)->setToolTip(QStringLiteral("Entry tip"));
        list->addItem(QStringLiteral("fr"));
        combo->addItem(QStringLiteral("Choice"));
        // The text counts as typed by the user and stays "Label"; only the placeholder is a
        // program text.
        edit->setText(QStringLiteral("Label"));
        edit->setPlaceholderText(QStringLiteral("Type here"));
        // Another object name equal to a msgid ("Quit"), here on an action rather than a widget.
        open->setObjectName(QStringLiteral("Quit"));
        // open gets a status tip but no tooltip, so its tooltip is the one QAction derives from
        // its text: "&Ouvrir..." in French yields "Ouvrir", with the ampersand and trailing dots
        // removed.
        open->setStatusTip(QStringLiteral("Opens a file"));
        quit->setToolTip(QStringLiteral("Quit now"));
    }
};

} // namespace

// Each test switches language through the global layer; init points it at the temporary locale
// folder, and cleanup points it back and selects "default", so no test sees another's language.
class TestTranslation : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Set once in initTestCase and read by init and by the "absolute" data row.
    QString locale_;

    // Writes bytes to <folder>/LC_MESSAGES/default.mo, making folders as needed; a failed QVERIFY
    // here returns from this helper and marks the current test failed.
    void plant(const QString& folder, const std::vector<char>& bytes)
    {
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/LC_MESSAGES")));
        QFile file(folder + QStringLiteral("/LC_MESSAGES/default.mo"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private slots:
    // Builds the whole catalogue tree once, before any test or data function runs: four usable
    // catalogues, one outside the locale folder and three unusable ones.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        locale_ = dir_.path() + QStringLiteral("/locale");
        plant(locale_ + QStringLiteral("/fr"), BuildMo(kFrench));
        plant(locale_ + QStringLiteral("/nl"), BuildMo(kDutch, true));
        plant(locale_ + QStringLiteral("/en"), BuildMo(kEnglish));
        // en_GB sits beside en so that a regional folder can be shown to win over its language's.
        plant(locale_ + QStringLiteral("/en_GB"), BuildMo(kBritish));
        // Right beside the locale folder, where a code like "../evil" would lead.
        plant(dir_.path() + QStringLiteral("/evil"), BuildMo(kFrench));
        std::vector<char> truncated = BuildMo(kFrench);
        // Cut to half its size, so the file starts as a catalogue but does not hold all of one.
        truncated.resize(truncated.size() / 2);
        plant(locale_ + QStringLiteral("/xx"), truncated);
        // mkpath makes default.mo itself a folder, so the expected path exists but is no file.
        QVERIFY(QDir().mkpath(locale_ + QStringLiteral("/dd/LC_MESSAGES/default.mo")));
        QVERIFY(QDir().mkpath(locale_ + QStringLiteral("/ff/LC_MESSAGES")));
        // A FIFO in place of default.mo; opening one for reading blocks until a writer appears, so
        // the test would stall if the layer read it as it reads a file.
        QCOMPARE(::mkfifo(QFile::encodeName(locale_ + QStringLiteral("/ff/LC_MESSAGES/default.mo")).constData(), 0600), 0);
    }

    void init() { SetLocaleFolderForTesting(locale_); }

    void cleanup()
    {
        // Later tests and other fixtures start from the program's own texts.
        SetLocaleFolderForTesting(QString());
        UseLanguage(QStringLiteral("default"));
    }

    // Translates a fresh Form into French once and checks each kind of text, then checks what must
    // stay as it was set.
    void translatesEveryTextOfTheWindowAndWhatItOwns()
    {
        Form f;
        UseLanguage(QStringLiteral("fr"));
        // Translation is called on root alone; everything below is reached through it.
        TranslateComponent(f.root.get());

        QCOMPARE(f.root->windowTitle(), QStringLiteral("Réglages"));
        QCOMPARE(f.tabs->tabText(0), QStringLiteral("Onglet un"));
        QCOMPARE(f.tabs->tabToolTip(0), QStringLiteral("Infobulle de l’onglet"));
        QCOMPARE(f.button->text(), QStringLiteral("&Appliquer"));
        QCOMPARE(f.button->toolTip(), QStringLiteral("Un conseil"));
        QCOMPARE(f.button->statusTip(), QStringLiteral("Un état"));
        QCOMPARE(f.check->text(), QStringLiteral("Le garder"));
        QCOMPARE(f.radio->text(), QStringLiteral("Rond"));
        QCOMPARE(f.group->title(), QStringLiteral("&Groupe"));
        QCOMPARE(f.label->text(), QStringLiteral("Étiquette"));
        QCOMPARE(f.percent->text(), QStringLiteral("% Plein"));
        QCOMPARE(f.list->item(0)->text(), QStringLiteral("Entrée"));
        QCOMPARE(f.list->item(0)->toolTip(), QStringLiteral("Conseil d’entrée"));
        QCOMPARE(f.list->item(1)->text(), QStringLiteral("fr"));
        QCOMPARE(f.combo->itemText(0), QStringLiteral("Choix"));
        QCOMPARE(f.edit->placeholderText(), QStringLiteral("Tapez ici"));
        QCOMPARE(f.menu->title(), QStringLiteral("&Fichier"));
        QCOMPARE(f.open->text(), QStringLiteral("&Ouvrir..."));
        QCOMPARE(f.open->statusTip(), QStringLiteral("Ouvre un fichier"));
        QCOMPARE(f.quit->text(), QStringLiteral("Quitter"));
        QCOMPARE(f.quit->toolTip(), QStringLiteral("Quitter tout de suite"));
        // A tooltip the action never had follows its translated text.
        QCOMPARE(f.open->toolTip(), QStringLiteral("Ouvrir"));
        // Each memo line on its own; empty and unknown lines as they were.
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("Première ligne\n\nDeuxième ligne\nUnknown line"));

        // Names, what the user types and an editable memo are not the program's texts.
        QCOMPARE(f.root->objectName(), QStringLiteral("Settings"));
        // The button's and the action's names equal msgids ("Label", "Quit") yet are left alone.
        QCOMPARE(f.button->objectName(), QStringLiteral("Label"));
        QCOMPARE(f.open->objectName(), QStringLiteral("Quit"));
        QCOMPARE(f.edit->text(), QStringLiteral("Label"));
        QCOMPARE(f.notes->toPlainText(), QStringLiteral("Editable"));
        QCOMPARE(f.empty->text(), QString());
    }

    // French, Dutch and then "default" are applied to the same widgets; each switch starts from
    // the texts recorded at the first translation, not from the texts on screen.
    void retranslationStartsFromTheDesignTimeTexts()
    {
        Form f;
        UseLanguage(QStringLiteral("fr"));
        TranslateComponent(f.root.get());
        // What the program writes at run time is gone after a switch, as the design-time text returns.
        f.percent->setText(QStringLiteral("50.20% Plein"));
        // Both were set after the French pass; the Dutch pass replaces them with the Dutch of
        // their design-time texts.
        f.memo->setPlainText(QStringLiteral("progress line"));

        UseLanguage(QStringLiteral("nl"));
        RetranslateComponent(f.root.get());
        QCOMPARE(f.root->windowTitle(), QStringLiteral("Instellingen"));
        QCOMPARE(f.label->text(), QStringLiteral("Etiket"));
        // The design-time "% Full" becomes "% Vol"; the run-time "50.20% Plein" is not looked up.
        QCOMPARE(f.percent->text(), QStringLiteral("% Vol"));
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("Eerste regel\n\nTweede regel\nUnknown line"));
        QCOMPARE(f.list->item(0)->text(), QStringLiteral("Invoer"));
        QCOMPARE(f.open->text(), QStringLiteral("&Openen..."));
        // Dutch has no word for these: they go back to the program's own, not stay French.
        QCOMPARE(f.button->text(), QStringLiteral("&Apply"));
        QCOMPARE(f.tabs->tabText(0), QStringLiteral("Tab one"));
        QCOMPARE(f.quit->toolTip(), QStringLiteral("Quit now"));

        // "default" brings back the design-time English texts on every widget.
        UseLanguage(QStringLiteral("default"));
        RetranslateComponent(f.root.get());
        QCOMPARE(f.root->windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("Memo1\n\nMemo2\nUnknown line"));
        QCOMPARE(f.open->text(), QStringLiteral("&Open..."));
    }

    // Switching to the language already in force, then retranslating and translating again, leaves
    // run-time texts untouched: neither call puts the French back over them.
    void theLanguageInForceTranslatesNothingAgain()
    {
        Form f;
        UseLanguage(QStringLiteral("fr"));
        TranslateComponent(f.root.get());
        f.percent->setText(QStringLiteral("100.00% Plein"));
        f.label->setText(QStringLiteral("set by the program"));

        UseLanguage(QStringLiteral("fr"));
        RetranslateComponent(f.root.get());
        TranslateComponent(f.root.get());
        QCOMPARE(f.percent->text(), QStringLiteral("100.00% Plein"));
        QCOMPARE(f.label->text(), QStringLiteral("set by the program"));
    }

    // The label and the third list item exist only after the Dutch pass, yet the French switch
    // finds and translates them.
    void partsAddedAfterTheFirstTranslationAreTranslatedAtTheNext()
    {
        Form f;
        UseLanguage(QStringLiteral("nl"));
        TranslateComponent(f.root.get());
        auto* later = new QLabel(QStringLiteral("Added later"), f.root.get());
        f.list->addItem(QStringLiteral("Added later"));

        UseLanguage(QStringLiteral("fr"));
        RetranslateComponent(f.root.get());
        QCOMPARE(later->text(), QStringLiteral("Ajouté plus tard"));
        QCOMPARE(f.list->item(2)->text(), QStringLiteral("Ajouté plus tard"));

        UseLanguage(QStringLiteral("nl"));
        RetranslateComponent(f.root.get());
        // Dutch has no entry for "Added later", so the text that comes back is the one the label
        // had when the French pass first saw it.
        QCOMPARE(later->text(), QStringLiteral("Added later"));
    }

    // The free functions look up one message in the catalogue in force, from either a C string or
    // a QString.
    void underscoreAndGettextTranslateOneMessage()
    {
        UseLanguage(QStringLiteral("fr"));
        QCOMPARE(CurrentLanguage(), QStringLiteral("fr"));
        QCOMPARE(_("Label"), QStringLiteral("Étiquette"));
        QCOMPARE(_(QStringLiteral("Label")), QStringLiteral("Étiquette"));
        QCOMPARE(quillane::gettext("Label"), QStringLiteral("Étiquette"));
        QCOMPARE(quillane::gettext(QStringLiteral("Quit")), QStringLiteral("Quitter"));
        QCOMPARE(_("Not in the catalogue"), QStringLiteral("Not in the catalogue"));
        // The empty message would be the catalogue's header.
        QCOMPARE(_(""), QString());
        // N_ only marks a message and returns it unchanged, even with French in force.
        QCOMPARE(N_("Label"), QStringLiteral("Label"));
    }

    // Worked cases: "en_CA" has no folder, so its first part "en" gives "Preferences"; "frCA" has
    // no underscore yet still reaches fr; "es" has no folder at all, so the msgid comes back.
    void aRegionalCodeFallsBackToItsLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("settings");
        QTest::newRow("en_CA: only en exists") << QStringLiteral("en_CA") << QStringLiteral("Preferences");
        QTest::newRow("en_GB: its own folder wins") << QStringLiteral("en_GB") << QStringLiteral("Options");
        QTest::newRow("en itself") << QStringLiteral("en") << QStringLiteral("Preferences");
        QTest::newRow("frCA without underscore") << QStringLiteral("frCA") << QStringLiteral("Réglages");
        QTest::newRow("es: none at all") << QStringLiteral("es") << QStringLiteral("Settings");
        QTest::newRow("default") << QStringLiteral("default") << QStringLiteral("Settings");
    }

    void aRegionalCodeFallsBackToItsLanguage()
    {
        QFETCH(QString, code);
        QFETCH(QString, settings);
        UseLanguage(code);
        QCOMPARE(_("Settings"), settings);
    }

    // Codes that are not letters, an optional '_' and letters (seven at most) would make a path
    // of their own, or fall back to a real catalogue through their first two characters.
    void aCodeThatIsNoLanguageCodeNeverReachesAPath_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("parent folder") << QStringLiteral("../evil");
        QTest::newRow("through a folder") << QStringLiteral("fr/../fr");
        // The data function runs after initTestCase, so locale_ already holds the temporary path
        // and this row points straight at the French folder.
        QTest::newRow("absolute") << QString(locale_ + QStringLiteral("/fr"));
        QTest::newRow("slash after two letters") << QStringLiteral("fr/x");
        QTest::newRow("dot") << QStringLiteral("fr.UTF8");
        QTest::newRow("trailing underscore") << QStringLiteral("fr_");
        QTest::newRow("leading underscore") << QStringLiteral("_fr");
        QTest::newRow("two underscores") << QStringLiteral("fr_C_A");
        QTest::newRow("eight letters") << QStringLiteral("frenchxx");
        QTest::newRow("space") << QStringLiteral("fr CA");
        QTest::newRow("non-ASCII letter") << QStringLiteral("fré");
        QTest::newRow("latin-1 byte") << QString::fromLatin1("fr\xe9");
        QTest::newRow("digits") << QStringLiteral("fr1");
        // As a C string this code ends at the NUL and reads "fr", a real folder, so it has to be
        // refused while still a QString.
        QTest::newRow("NUL inside") << QString(QStringLiteral("fr") + QChar(0) + QStringLiteral("x"));
    }

    void aCodeThatIsNoLanguageCodeNeverReachesAPath()
    {
        QFETCH(QString, code);
        UseLanguage(code);
        // Each row's code could otherwise reach the French catalogue or the one outside the
        // folder, so "Settings" coming back unchanged shows no catalogue was opened.
        QCOMPARE(_("Settings"), QStringLiteral("Settings"));
        // It is still the code in force, as read.
        QCOMPARE(CurrentLanguage(), code);
    }

    void anUnusableCatalogueIsNoCatalogue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("truncated file") << QStringLiteral("xx");
        QTest::newRow("folder in its place") << QStringLiteral("dd");
        QTest::newRow("FIFO in its place") << QStringLiteral("ff");
    }

    // French is put in force first, so a failed load that left the old catalogue in place would
    // still show "Réglages" in the title.
    void anUnusableCatalogueIsNoCatalogue()
    {
        QFETCH(QString, code);
        Form f;
        UseLanguage(QStringLiteral("fr"));
        TranslateComponent(f.root.get());
        UseLanguage(code);
        RetranslateComponent(f.root.get());
        QCOMPARE(f.root->windowTitle(), QStringLiteral("Settings"));
        QCOMPARE(_("Label"), QStringLiteral("Label"));
    }

    // The ruler as it starts from a settings file that holds "fr", with the real catalogues.
    void theRulerComesUpInTheLanguageOfItsSettings()
    {
        // Uses the catalogues installed with the build, not the temporary ones.
        SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR));
        FakeServices fakes;
        // Builtin defaults with only the language changed, encoded and written as the settings
        // file "dat" in the fake data folder, where the form reads it when built.
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.LanguageCode = "fr";
        SettingsRecord record{};
        EncodeSettings(s, record);
        QVERIFY(WriteSettingsFile((fakes.files.dataFolder() + QStringLiteral("dat")).toStdString(), record));

        // The constructor reads those settings, so the form is already in French without any call
        // from the test.
        TForm1 form(fakes.services());
        QCOMPARE(form.LanguageCode, QStringLiteral("fr"));
        QCOMPARE(form.toolTip(), QStringLiteral("Clic droit pour les options, Échap pour quitter"));
        QCOMPARE(form.Options1->text(), QStringLiteral("&Options..."));
        QCOMPARE(form.Help1->text(), QStringLiteral("&Aide..."));
        QCOMPARE(form.Exit1->text(), QStringLiteral("&Quitter"));

        // Retranslating the form in place switches its tooltip and menu texts to Spanish, and then
        // to English for "en_US".
        UseLanguage(QStringLiteral("es"));
        RetranslateComponent(&form);
        QCOMPARE(form.toolTip(), QStringLiteral("Clic derecho para las opciones, Esc para salir"));
        QCOMPARE(form.Exit1->text(), QStringLiteral("&Salir"));
        UseLanguage(QStringLiteral("en_US"));
        RetranslateComponent(&form);
        QCOMPARE(form.toolTip(), QStringLiteral("Right-click for options, Esc to exit"));
        QCOMPARE(form.Exit1->text(), QStringLiteral("E&xit"));
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
