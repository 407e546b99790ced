// A message that names a button or a check box names it as the control itself reads, in every
// language: the caption on the control, without its accelerator.
#include "fakes.h"
#include "options/options_dialog.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace quillane;
using quillane::testing::FakeServices;

namespace {

// The caption as the user reads it on the control.
QString Caption(const QAbstractButton& control)
{
    // Builds the caption as the user reads it. Each '&' is removed, and the next character moves
    // into its place and is skipped by ++i, so "&Reset..." becomes "Reset" and "&&" becomes one
    // literal "&".
    QString text = control.text();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('&')) text.remove(i, 1);
    // A trailing "..." belongs to the caption's look, not its name, so it is dropped before the
    // message text is searched.
    if (text.endsWith(QStringLiteral("..."))) text.chop(3);
    return text;
}

// Each value picks one message and the control it has to name; the switch in the test maps each
// value to one pair.
enum class Message { StretchKept, CheckNowMemo, CheckBoxMemo, CalibrationResetMemo, OneAxisMemo };

} // namespace

// Lets QTest carry Message values through addColumn and QFETCH.
Q_DECLARE_METATYPE(Message)

class ControlNamesTest : public QObject {
    Q_OBJECT

private slots:
    // Translations are loaded from this folder, so it is set once before any form is made.
    void initTestCase() { SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR)); }
    // Puts the global language back after each row, so the next row starts from the default
    // language.
    void cleanup() { UseLanguage(QStringLiteral("default")); }

    void messagesNameControlsByTheirCaptions_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Message>("message");
        const std::pair<const char*, Message> messages[] = {{"stretch kept", Message::StretchKept},
                                                           {"Check Now in the update memo", Message::CheckNowMemo},
                                                           {"check box in the update memo", Message::CheckBoxMemo},
                                                           {"calibration reset in its memo", Message::CalibrationResetMemo},
                                                           {"one-axis box in the calibration memo", Message::OneAxisMemo}};
        // Six languages times five messages gives 30 rows, named like "fr, stretch kept".
        for (const char* code : {"en_CA", "en_GB", "en_US", "fr", "es", "nl"})
            for (const auto& [name, message] : messages)
                QTest::addRow("%s, %s", code, name) << QString::fromLatin1(code) << message;
    }
    void messagesNameControlsByTheirCaptions()
    {
        QFETCH(QString, code);
        QFETCH(Message, message);
        FakeServices fakes;
        // The language is stored in the settings file before the form is built, so the form starts
        // in that language instead of switching to it later.
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.LanguageCode = code.toStdString();
        SettingsRecord record{};
        EncodeSettings(s, record);
        QVERIFY(WriteSettingsFile((fakes.files.dataFolder() + QStringLiteral("dat")).toStdString(), record));
        TForm1 form(fakes.services());
        TPagesDlg dialog(form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QString text;
        const QAbstractButton* named = nullptr;
        switch (message) {
        case Message::StretchKept:
            dialog.PageControl1->setCurrentWidget(dialog.TabSheet3);
            // StretchBtn starts stretching and Return ends it; the message this leaves behind is
            // the one that names KnownLengthSetBtn.
            dialog.StretchBtn->click();
            QVERIFY(dialog.Stretching());
            QTest::keyClick(&dialog, Qt::Key_Return);
            QVERIFY(!dialog.Stretching());
            text = dialog.CalibrationMessage->text();
            named = dialog.KnownLengthSetBtn;
            break;
        case Message::CheckNowMemo:
            text = dialog.Memo1->toPlainText();
            named = dialog.SpeedButton3;
            break;
        case Message::CheckBoxMemo:
            text = dialog.Memo1->toPlainText();
            named = dialog.CheckBox1;
            break;
        case Message::CalibrationResetMemo:
            text = dialog.Memo2->toPlainText();
            named = dialog.SpeedButton2;
            break;
        case Message::OneAxisMemo:
            text = dialog.Memo2->toPlainText();
            named = dialog.OneAxisBox;
            break;
        }
        // An empty caption would make the contains check below pass for any text.
        QVERIFY(!Caption(*named).isEmpty());
        QVERIFY2(text.contains(Caption(*named)), qPrintable(QStringLiteral("'%1' not in: %2").arg(Caption(*named), text)));
        // A "%1" or "%2" still in the text means a placeholder was never filled with the caption.
        QVERIFY2(!text.contains(QStringLiteral("%1")) && !text.contains(QStringLiteral("%2")), qPrintable(text));
    }

    // After a switch of language the memos name the controls in the new language.
    void memosFollowALanguageSwitch()
    {
        FakeServices fakes;
        TForm1 form(fakes.services());
        TPagesDlg dialog(form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const char* code : {"fr", "nl", "en_GB"}) {
            // ListBox2 is given the row at which ListBox1 lists the code, so the two lists are
            // read row by row together.
            for (int row = 0; row < dialog.ListBox1->count(); ++row)
                if (dialog.ListBox1->item(row)->text() == QLatin1String(code)) dialog.ListBox2->setCurrentRow(row);
            // Choosing the row is what switches the language, before the memos are read.
            QCOMPARE(CurrentLanguage(), QString::fromLatin1(code));
            QVERIFY2(dialog.Memo1->toPlainText().contains(Caption(*dialog.SpeedButton3)), qPrintable(dialog.Memo1->toPlainText()));
            QVERIFY2(dialog.Memo2->toPlainText().contains(Caption(*dialog.SpeedButton2)), qPrintable(dialog.Memo2->toPlainText()));
        }
    }
};

QTEST_MAIN(ControlNamesTest)
#include "tst_control_names.moc"
