// Keyboard accelerators in every language: within one window no Alt+letter leads to two places.
// In the options dialog Qt moves to a tab from any page, so a tab's letter must differ from every
// control of every page and from the dialog's buttons; controls of two different pages never show
// at once and may share one. The ruler's menu is a window of its own. The walk reads the real
// widget trees and the menu's actions, hidden and disabled ones included (they show later), so
// controls added later are checked without touching this file.
#include "fakes.h"
#include "options/options_dialog.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

#include <vector>

using namespace quillane;
using quillane::testing::FakeServices;

namespace {

// The letter Alt selects in a control's text, upper-cased; null when it has none ("&&" is a
// literal ampersand). `raw` receives the letter as written.
QChar AcceleratorOf(const QString& text, QChar* raw = nullptr)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        if (raw) *raw = text.at(i + 1);
        return text.at(i + 1).toUpper();
    }
    return QChar();
}

// One control with a text: where it is and what it says.
struct Labelled {
    QString place;
    QString text;
};
// The controls one Alt+letter may reach at the same time.
using Reachable = std::vector<Labelled>;

QString PlaceOf(const QObject* object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : object->objectName();
}

// Buttons, group titles and labels under `root`, whether shown now or not; `skip` and what it
// holds are left out.
Reachable ControlsUnder(QWidget* root, const QWidget* skip = nullptr)
{
    Reachable found;
    const auto add = [&found](const QObject* object, const QString& text) {
        if (!AcceleratorOf(text).isNull()) found.push_back({PlaceOf(object), text});
    };
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (skip && (widget == skip || skip->isAncestorOf(widget))) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            add(group, group->title());
        else if (auto* label = qobject_cast<QLabel*>(widget))
            add(label, label->text());
    }
    return found;
}

QStringList ClashesIn(const QString& state, const Reachable& controls)
{
    QStringList found;
    for (std::size_t a = 0; a < controls.size(); ++a)
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const QChar letter = AcceleratorOf(controls[a].text);
            if (letter != AcceleratorOf(controls[b].text)) continue;
            found << QStringLiteral("%1: %2 '%3' and %4 '%5' share Alt+%6")
                         .arg(state, controls[a].place, controls[a].text, controls[b].place, controls[b].text, letter);
        }
    return found;
}

// Each page of the dialog with its tabs and buttons: "dialog page 2" and what Alt reaches there.
std::vector<std::pair<QString, Reachable>> DialogStates(QWidget* dialog, QTabWidget* tabs)
{
    Reachable everywhere = ControlsUnder(dialog, tabs);
    for (int i = 0; i < tabs->count(); ++i)
        everywhere.push_back({QStringLiteral("tab %1").arg(i), tabs->tabText(i)});
    std::vector<std::pair<QString, Reachable>> states;
    for (int page = 0; page < tabs->count(); ++page) {
        Reachable here = everywhere;
        const Reachable controls = ControlsUnder(tabs->widget(page));
        here.insert(here.end(), controls.begin(), controls.end());
        states.emplace_back(QStringLiteral("dialog page %1").arg(page), here);
    }
    return states;
}

Reachable MenuControls(const QMenu* menu)
{
    Reachable found;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) found.push_back({PlaceOf(action), action->text()});
    return found;
}

const char* const kLanguages[] = {"default", "en_CA", "en_GB", "en_US", "fr", "es", "nl"};

} // namespace

class AcceleratorTest : public QObject {
    Q_OBJECT

    // Starts a ruler and its dialog in `code` and hands `check` every state of the window named.
    template <typename Check>
    void walk(const QString& code, const QString& window, Check check)
    {
        FakeServices fakes;
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.LanguageCode = code.toStdString();
        SettingsRecord record{};
        EncodeSettings(s, record);
        QVERIFY(WriteSettingsFile((fakes.files.dataFolder() + QStringLiteral("dat")).toStdString(), record));
        TForm1 form(fakes.services());
        TPagesDlg dialog(form);
        dialog.EnsureForm();
        QCOMPARE(CurrentLanguage(), code);
        if (window == QLatin1String("ruler menu")) {
            check(window, MenuControls(form.PopupMenu1));
        } else {
            const auto states = DialogStates(&dialog, dialog.PageControl1);
            QCOMPARE(static_cast<int>(states.size()), 5);
            for (const auto& [state, reachable] : states) check(state, reachable);
        }
        UseLanguage(QStringLiteral("default"));
    }

    static void windowRows()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("window");
        for (const char* code : kLanguages)
            for (const char* window : {"dialog", "ruler menu"})
                QTest::addRow("%s %s", code, window) << QString::fromLatin1(code) << QString::fromLatin1(window);
    }

private slots:
    void initTestCase() { SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR)); }

    void noLetterTwiceInOneWindow_data() { windowRows(); }
    void noLetterTwiceInOneWindow()
    {
        QFETCH(QString, code);
        QFETCH(QString, window);
        QStringList faults;
        int letters = 0;
        walk(code, window, [&](const QString& state, const Reachable& reachable) {
            letters += static_cast<int>(reachable.size());
            faults << ClashesIn(state, reachable);
        });
        // A walk that found nothing would pass every language.
        QVERIFY(letters >= 8);
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Qt underlines the letter at the text's baseline: under g, j, p, q or y the line runs into the
    // letter's tail and cannot be seen.
    void noUnderlineUnderADescender_data() { windowRows(); }
    void noUnderlineUnderADescender()
    {
        QFETCH(QString, code);
        QFETCH(QString, window);
        QStringList faults;
        walk(code, window, [&](const QString&, const Reachable& reachable) {
            for (const Labelled& control : reachable) {
                QChar raw;
                AcceleratorOf(control.text, &raw);
                if (QStringLiteral("gjpqy").contains(raw))
                    faults << QStringLiteral("%1 '%2'").arg(control.place, control.text);
            }
        });
        faults.removeDuplicates();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void aClashIsSeen()
    {
        // The walk must recognise a clash when there is one, or a pass would mean nothing: a
        // tab's letter against a control of a page not shown, and against the window's button.
        QWidget window;
        auto* tabs = new QTabWidget(&window);
        tabs->addTab(new QWidget, QStringLiteral("&First"));
        auto* second = new QWidget;
        tabs->addTab(second, QStringLiteral("&Second"));
        auto* hidden = new QAbstractButtonStub(second);
        hidden->setObjectName(QStringLiteral("fine"));
        hidden->setText(QStringLiteral("&Fine"));
        auto* button = new QAbstractButtonStub(&window);
        button->setObjectName(QStringLiteral("send"));
        button->setText(QStringLiteral("&Send"));
        tabs->setCurrentIndex(0);
        const auto states = DialogStates(&window, tabs);
        QCOMPARE(static_cast<int>(states.size()), 2);
        const QStringList firstPage = ClashesIn(states[0].first, states[0].second);
        QCOMPARE(firstPage, QStringList{QStringLiteral("dialog page 0: send '&Send' and tab 1 '&Second' share Alt+S")});
        const QStringList secondPage = ClashesIn(states[1].first, states[1].second);
        QCOMPARE(secondPage.size(), 2);
        QVERIFY(secondPage.join(QLatin1Char('\n')).contains(QStringLiteral("fine '&Fine' share Alt+F")));
        QCOMPARE(AcceleratorOf(QStringLiteral("Fish && &chips")), QLatin1Char('C'));
        QCOMPARE(AcceleratorOf(QStringLiteral("&étalonnage")), QChar(0xc9));
        QVERIFY(AcceleratorOf(QStringLiteral("No letter")).isNull());
    }

private:
    class QAbstractButtonStub final : public QAbstractButton {
    public:
        using QAbstractButton::QAbstractButton;

    protected:
        void paintEvent(QPaintEvent*) override {}
    };
};

QTEST_MAIN(AcceleratorTest)
#include "tst_accelerators.moc"
