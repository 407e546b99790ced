// The options dialog's pages at several text sizes and in every language: each text shown whole,
// every tab in sight, every control inside the dialog, and the dialog within the screens people
// use at that size.
#include "fakes.h"
#include "options/options_dialog.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/settings_record.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

using namespace quillane;
using quillane::testing::FakeServices;

namespace {

// What a desktop at each text size is likely to have: a small laptop at 100 %, a full-HD laptop
// at 150 %, a 4K monitor at 200 %. A title bar and a panel take some of the height.
QSize ScreenFor(int dpi)
{
    if (dpi <= 96) return QSize(1366, 768);
    if (dpi <= 144) return QSize(1920, 1080);
    return QSize(3840, 2160);
}

QString Describe(const QWidget* widget, const QString& text)
{
    return QStringLiteral("%1 (%2) '%3' at %4x%5")
        .arg(widget->objectName(), QString::fromLatin1(widget->metaObject()->className()), text)
        .arg(widget->width())
        .arg(widget->height());
}

// What in `widget` does not show its whole text.
QStringList CutTexts(QWidget* widget)
{
    QStringList cut;
    const QSize size = widget->size();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty()) return cut;
        const bool fits = label->wordWrap() ? label->heightForWidth(size.width()) <= size.height()
                                            : label->sizeHint().width() <= size.width() && label->sizeHint().height() <= size.height();
        if (!fits) cut << Describe(label, label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().isEmpty()) return cut;
        const QSize hint = button->sizeHint();
        if (hint.width() > size.width() || hint.height() > size.height()) cut << Describe(button, button->text());
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        const int needed = group->fontMetrics().horizontalAdvance(QString(group->title()).remove(QLatin1Char('&')));
        if (title.width() < needed || title.right() >= size.width() || group->minimumSizeHint().width() > size.width())
            cut << Describe(group, group->title());
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // The style sizes the box for a smaller arrow than it draws at some dpis: the field the
        // text is drawn in must hold the longest choice.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.frame = combo->hasFrame();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i)
            if (combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 2 > field.width() || combo->sizeHint().width() > size.width())
                cut << Describe(combo, combo->itemText(i));
    } else if (qobject_cast<QAbstractSpinBox*>(widget)) {
        // The widest value the box can hold ("2000") must show.
        if (widget->sizeHint().width() > size.width()) cut << Describe(widget, QString());
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        if (list->sizeHintForColumn(0) > list->viewport()->width()) cut << Describe(list, QString());
    }
    return cut;
}

} // namespace

class DialogLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetLocaleFolderForTesting(QStringLiteral(QUILLANE_LOCALE_DIR));
        baseFont_ = QApplication::font();
    }
    void cleanup()
    {
        QApplication::setFont(baseFont_);
        UseLanguage(QStringLiteral("default"));
    }

    void everyPageShowsItsTextsWhole_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("code");
        for (const int dpi : {96, 144, 192})
            for (const char* code : {"en_CA", "en_GB", "en_US", "fr", "es", "nl"})
                QTest::addRow("%d dpi, %s", dpi, code) << dpi << QString::fromLatin1(code);
    }
    void everyPageShowsItsTextsWhole()
    {
        QFETCH(int, dpi);
        QFETCH(QString, code);
        // The offscreen screen's dpi is fixed when it starts; the same font at dpi / 96 times its
        // size gives every text the pixels it has at that dpi.
        QFont font = baseFont_;
        font.setPointSizeF(baseFont_.pointSizeF() * dpi / 96.0);
        QApplication::setFont(font);

        FakeServices fakes;
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.LanguageCode = code.toStdString();
        SettingsRecord record{};
        EncodeSettings(s, record);
        QVERIFY(WriteSettingsFile((fakes.files.dataFolder() + QStringLiteral("dat")).toStdString(), record));
        TForm1 form(fakes.services());
        TPagesDlg dialog(form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Something to wrap: the longest instructions the page gives, left on it.
        dialog.PageControl1->setCurrentWidget(dialog.TabSheet3);
        dialog.BankCardBtn->click();

        const QSize screen = ScreenFor(dpi);
        const int reserved = 64 * dpi / 96;
        QVERIFY2(dialog.width() <= screen.width() && dialog.height() <= screen.height() - reserved,
                 qPrintable(QStringLiteral("%1x%2").arg(dialog.width()).arg(dialog.height())));

        QTabBar* tabs = dialog.PageControl1->tabBar();
        QVERIFY(tabs->sizeHint().width() <= tabs->width());
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));

        QStringList faults;
        for (int page = 0; page < dialog.PageControl1->count(); ++page) {
            dialog.PageControl1->setCurrentIndex(page);
            QApplication::processEvents();
            for (QWidget* widget : dialog.findChildren<QWidget*>()) {
                if (!widget->isVisibleTo(&dialog)) continue;
                faults << CutTexts(widget);
                const QRect inDialog(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
                if (!dialog.rect().contains(inDialog)) faults << Describe(widget, QStringLiteral("outside the dialog"));
            }
        }
        faults.removeDuplicates();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QLatin1Char('\n'))));
    }

private:
    QFont baseFont_;
};

QTEST_MAIN(DialogLayoutTest)
#include "tst_dialog_layout.moc"
