// Keyboard accelerators in every language: within each window, the controls that can be reached at
// the same time (the dialog's tabs and buttons with the controls of the page shown; the ruler's
// menu) never share an Alt+letter, unless the program's own English text already shares it.
// The walk reads the real widget trees and the menu's actions, so controls added later are
// checked without touching this file.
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
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <map>
#include <memory>
#include <set>

using namespace quillane;
using quillane::testing::FakeServices;

namespace {

// The letter Alt selects in a control's text, upper-cased; null when it has none ("&&" is a
// literal ampersand).
QChar AcceleratorOf(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&')) continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return QChar();
}

// One control reachable in one state of a window: where it is and what it says.
struct Reachable {
    QString place;
    QString text;
};

// Which controls of one state share which letter; keyed by the sorted pair of places so that a
// language can be compared with the English.
using Clashes = std::map<QString, QString>;
// Every state of every window ("dialog page 2", "menu") and its clashes.
using ClashesByState = std::map<QString, Clashes>;

Clashes ClashesOf(const std::vector<Reachable>& controls)
{
    Clashes found;
    for (std::size_t a = 0; a < controls.size(); ++a) {
        for (std::size_t b = a + 1; b < controls.size(); ++b) {
            const QChar letter = AcceleratorOf(controls[a].text);
            if (letter.isNull() || letter != AcceleratorOf(controls[b].text)) continue;
            QStringList pair{controls[a].place, controls[b].place};
            pair.sort();
            found[pair.join(QStringLiteral(" + "))] =
                QStringLiteral("'%1' and '%2' share Alt+%3").arg(controls[a].text, controls[b].text, letter);
        }
    }
    return found;
}

QString PlaceOf(const QObject* object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className()) : object->objectName();
}

// Every control of `window` the user can reach now: tab texts, buttons, group titles and labels
// that lead to a control.
std::vector<Reachable> ReachableIn(QWidget* window)
{
    std::vector<Reachable> found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !widget->isEnabled()) continue;
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            const QString owner = PlaceOf(tabs->parentWidget() ? tabs->parentWidget() : tabs);
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i) && tabs->isTabEnabled(i))
                    found.push_back({owner + QStringLiteral(" tab %1").arg(i), tabs->tabText(i)});
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            found.push_back({PlaceOf(button), button->text()});
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            found.push_back({PlaceOf(group), group->title()});
        } else if (auto* label = qobject_cast<QLabel*>(widget); label && label->buddy()) {
            found.push_back({PlaceOf(label), label->text()});
        }
    }
    return found;
}

std::vector<Reachable> ReachableIn(const QMenu* menu)
{
    std::vector<Reachable> found;
    for (const QAction* action : menu->actions())
        if (!action->isSeparator() && action->isVisible() && action->isEnabled())
            found.push_back({PlaceOf(action), action->text()});
    return found;
}

const char* const kLanguages[] = {"default", "en_CA", "en_GB", "en_US", "fr", "es", "nl"};

} // namespace

class AcceleratorTest : public QObject {
    Q_OBJECT

    // Starts a ruler and its dialog in `code` and walks every state of both windows.
    ClashesByState walk(const char* code)
    {
        FakeServices fakes;
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.LanguageCode = code;
        SettingsRecord record{};
        EncodeSettings(s, record);
        [&] { QVERIFY(WriteSettingsFile((fakes.files.dataFolder() + QStringLiteral("dat")).toStdString(), record)); }();
        TForm1 form(fakes.services());
        TPagesDlg dialog(form);
        dialog.EnsureForm();
        dialog.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&dialog)); }();

        ClashesByState states;
        states[QStringLiteral("ruler menu")] = ClashesOf(ReachableIn(form.PopupMenu1));
        for (int page = 0; page < dialog.PageControl1->count(); ++page) {
            dialog.PageControl1->setCurrentIndex(page);
            states[QStringLiteral("dialog page %1").arg(page)] = ClashesOf(ReachableIn(&dialog));
        }
        dialog.hide();
        UseLanguage(QStringLiteral("default"));
        return states;
    }

private slots:
    void initTestCase()
    {
        SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR));
        english_ = walk("default");
        QVERIFY(!english_.empty());
    }

    void theWalkSeesEveryPageAndTheMenu()
    {
        // A walk that found nothing would pass every language.
        QVERIFY(english_.count(QStringLiteral("ruler menu")));
        QVERIFY(english_.count(QStringLiteral("dialog page 0")));
        QVERIFY(english_.count(QStringLiteral("dialog page 4")));
    }

    void noClashTheEnglishDoesNotHave_data()
    {
        QTest::addColumn<QString>("code");
        for (const char* code : kLanguages) QTest::newRow(code) << QString::fromLatin1(code);
    }

    void noClashTheEnglishDoesNotHave()
    {
        QFETCH(QString, code);
        const ClashesByState translated = walk(code.toLatin1().constData());
        QStringList faults;
        for (const auto& [state, clashes] : translated) {
            const Clashes& english = english_[state];
            for (const auto& [pair, description] : clashes)
                if (!english.count(pair)) faults << state + QStringLiteral(": ") + description;
        }
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void aClashIsSeen()
    {
        // The walk must recognise a clash when there is one, or a pass would mean nothing.
        QTabWidget tabs;
        tabs.addTab(new QWidget, QStringLiteral("&First"));
        auto* page = new QWidget;
        tabs.addTab(page, QStringLiteral("&Second"));
        auto* button = new QAbstractButtonStub(page);
        button->setObjectName(QStringLiteral("stub"));
        button->setText(QStringLiteral("&Fine"));
        tabs.setCurrentIndex(1);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        const Clashes found = ClashesOf(ReachableIn(&tabs));
        QCOMPARE(found.size(), std::size_t{1});
        QVERIFY(found.begin()->second.contains(QStringLiteral("Alt+F")));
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

    ClashesByState english_;
};

QTEST_MAIN(AcceleratorTest)
#include "tst_accelerators.moc"
