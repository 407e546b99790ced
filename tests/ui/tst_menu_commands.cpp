// The ruler's menu lists the keyboard's commands: each item shows its key, and a click on it
// leaves the ruler exactly as that key does.
#include "fakes.h"
#include "ruler/ruler_window.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QtTest>

#include <memory>

using namespace quillane;
using namespace Qt::StringLiterals;
using quillane::testing::FakeServices;

namespace {

// What a command can change, as a user or the desktop would notice it.
struct RulerState {
    QRect geometry;
    int orientation;
    int units;
    bool skeleton;
    int formStyle;
    bool snap;
    // Counts the programs the fake process service recorded as started, so a command that launches
    // a second ruler shows as a difference even when nothing on the form changes.
    std::size_t programsStarted;
    // The defaulted equality compares every field in turn, so a single differing field makes the
    // two states unequal.
    friend bool operator==(const RulerState&, const RulerState&) = default;
};

// The fakes are declared before the form, so they are built before the form receives their
// services and are destroyed after it.
struct Ruler {
    FakeServices fakes;
    std::unique_ptr<TForm1> form;
    Ruler()
    {
        // A program file beside the ruler, so that a second ruler can start.
        QFile program(fakes.files.programFile());
        // If the file cannot be opened, the form is still built, just without a program file
        // beside it.
        if (program.open(QIODevice::WriteOnly)) program.write("#!/bin/sh\n");
        form = std::make_unique<TForm1>(fakes.services());
    }
    RulerState state() const
    {
        // Fields are given in declaration order, with the last taken from the fakes rather than
        // the form.
        return {form->geometry(),  form->Orientation,  form->Units, form->Skeleton, form->FormStyle(),
                form->ScreenSnap, fakes.processes.started.size()};
    }
};

QString describe(const RulerState& s)
{
    // Used only in failure messages; the chained arg calls fill %1 to %10 in order, the geometry
    // taking the first four.
    return (QStringLiteral("geometry %1,%2 %3x%4 orientation %5 units %6 skeleton %7 style %8 snap %9 started %10")
                               .arg(s.geometry.x()).arg(s.geometry.y()).arg(s.geometry.width()).arg(s.geometry.height())
                               .arg(s.orientation).arg(s.units).arg(s.skeleton).arg(s.formStyle).arg(s.snap)
                               .arg(s.programsStarted));
}

} // namespace

class TestMenuCommands : public QObject {
    Q_OBJECT

private slots:
    void theMenuKeepsItsEnds()
    {
        Ruler ruler;
        // Items come back in menu order, and the ends are compared by pointer with the form's own
        // actions.
        const QList<QAction*> items = ruler.form->PopupMenu1->actions();
        QCOMPARE(items.first(), ruler.form->Options1);
        QCOMPARE(items.last(), ruler.form->Exit1);
    }

    void everyCommandShowsItsKey_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("keys");
        // True where the item is a checkable toggle rather than a one-off command.
        QTest::addColumn<bool>("mode");
        QTest::newRow("turn") << u"Turn1"_s << QKeySequence(Qt::Key_F2) << false;
        QTest::newRow("next unit") << u"NextUnit1"_s << QKeySequence(Qt::Key_F3) << false;
        QTest::newRow("see-through") << u"SeeThrough1"_s << QKeySequence(Qt::Key_F4) << true;
        QTest::newRow("stay on top") << u"StayOnTop1"_s << QKeySequence(Qt::Key_F5) << true;
        QTest::newRow("snap to edges") << u"SnapToEdges1"_s << QKeySequence(Qt::Key_F6) << true;
        QTest::newRow("centre") << u"Centre1"_s << QKeySequence(Qt::Key_Home) << false;
        QTest::newRow("new ruler") << u"NewRuler1"_s << QKeySequence(Qt::CTRL | Qt::Key_N) << false;
    }
    void everyCommandShowsItsKey()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, keys);
        QFETCH(bool, mode);
        Ruler ruler;
        auto* action = ruler.form->PopupMenu1->findChild<QAction*>(name);
        QVERIFY(action);
        // findChild also finds actions that are not in the menu, so membership in the menu is
        // checked separately.
        QVERIFY(ruler.form->PopupMenu1->actions().contains(action));
        QCOMPARE(action->shortcut(), keys);
        QVERIFY(action->isShortcutVisibleInContextMenu());
        QCOMPARE(action->isCheckable(), mode);
    }

    // Every item with a key, found in the menu itself: items added later are held to it too.
    void aClickDoesWhatItsKeyDoes()
    {
        // The probe only lists the items; each command gets two fresh rulers, so earlier commands
        // cannot change its result.
        Ruler probe;
        int commands = 0;
        for (const QAction* item : probe.form->PopupMenu1->actions()) {
            if (item->shortcut().isEmpty() || item == probe.form->Exit1) continue;
            ++commands;
            // Only the first combination of the sequence is pressed; Ctrl+N, for example, gives
            // key N with the Control modifier.
            const QKeyCombination key = item->shortcut()[0];
            // Twice each, so that a mode switched on is switched off again.
            Ruler byKey;
            Ruler byClick;
            auto* clicked = byClick.form->PopupMenu1->findChild<QAction*>(item->objectName());
            QVERIFY(clicked);
            for (int round = 0; round < 2; ++round) {
                byKey.form->FormKeyDown(key.key(), key.keyboardModifiers());
                // Emitting aboutToShow stands in for opening the menu, which refreshes the ticks
                // from the current state before the click.
                emit byClick.form->PopupMenu1->aboutToShow();
                clicked->trigger();
                const RulerState expected = byKey.state();
                const RulerState actual = byClick.state();
                // States are compared after every round, so a toggle is checked both as it turns
                // on and as it turns off.
                if (!(actual == expected))
                    QFAIL(qPrintable(item->objectName() + u": by click "_s + describe(actual)
                                     + u", by key "_s + describe(expected)));
            }
        }
        // The data table lists seven keyed commands, and this fails if the loop skipped them or
        // found none.
        QVERIFY(commands >= 7);
    }

    void theModesAreTickedAsTheyAreWhenTheMenuOpens()
    {
        Ruler ruler;
        TForm1& form = *ruler.form;
        // The ticks change only when aboutToShow is emitted, not at the key press itself.
        form.FormKeyDown(Qt::Key_F4, {});
        form.FormKeyDown(Qt::Key_F6, {});
        emit form.PopupMenu1->aboutToShow();
        QVERIFY(form.SeeThrough1->isChecked());
        QVERIFY(!form.StayOnTop1->isChecked());
        QVERIFY(form.SnapToEdges1->isChecked());
        // F4 again switches see-through off, and F5 switches stay-on-top on.
        form.FormKeyDown(Qt::Key_F4, {});
        form.FormKeyDown(Qt::Key_F5, {});
        emit form.PopupMenu1->aboutToShow();
        QVERIFY(!form.SeeThrough1->isChecked());
        QVERIFY(form.StayOnTop1->isChecked());
    }
};

QTEST_MAIN(TestMenuCommands)
#include "tst_menu_commands.moc"
