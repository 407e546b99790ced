// The options dialog's pages at several text sizes and in every language: each text shown whole,
// every tab in sight, every control inside the dialog and clear of its neighbours, scroll boxes
// that show whole lines and take the page's free height, pictures at the dpi's size, and the
// dialog within the screens people use at that size.
#include "fakes.h"
#include "options/options_dialog.h"
#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include "core/defaults_table.h"
#include "core/ruler_sizes.h"
#include "core/settings_record.h"
#include "options/dialog_pictures.h"
#include "ruler/icons.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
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

#include <memory>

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

// A ruler and its dialog in one language, on a monitor of the given dpi.
struct DialogAt {
    FakeServices fakes;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<TPagesDlg> dialog;

    DialogAt(int dpi, const QString& code)
    {
        fakes.desktop.dpiX = fakes.desktop.dpiY = dpi;
        RulerSettings s = DefaultSettings(StringTable::Builtin());
        s.LanguageCode = code.toStdString();
        SettingsRecord record{};
        EncodeSettings(s, record);
        if (!WriteSettingsFile((fakes.files.dataFolder() + QStringLiteral("dat")).toStdString(), record)) qFatal("no settings");
        form = std::make_unique<TForm1>(fakes.services());
        dialog = std::make_unique<TPagesDlg>(*form);
    }
};

// The place of `widget` in its parent, as its layout gave it.
QRect Place(const QWidget* widget)
{
    return widget->geometry();
}

// Where an indicator-and-text control draws: from its left, as wide as it asks to be.
QRect DrawnPart(const QWidget* widget)
{
    QRect drawn = widget->geometry();
    if (qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget))
        drawn.setWidth(std::min(drawn.width(), widget->sizeHint().width()));
    return drawn;
}

// The visible widgets a layout places itself, in its order.
QList<QWidget*> PlacedWidgets(QLayout* layout)
{
    QList<QWidget*> widgets;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* widget = layout->itemAt(i)->widget(); widget && widget->isVisible()) widgets << widget;
    return widgets;
}

// Lines of `memo` that its viewport shows only in part, at the present scroll position.
QStringList CutLines(QPlainTextEdit* memo)
{
    QStringList cut;
    const int bottom = memo->viewport()->height();
    for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        if (!layout) continue;
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + layout->lineAt(i).textStart());
            const QRect line = memo->cursorRect(cursor);
            const int lineBottom = line.top() + qCeil(layout->lineAt(i).height());
            // A pixel's rounding is no cut line.
            if (line.top() < bottom && lineBottom > bottom + 1)
                cut << QStringLiteral("%1: line at %2 to %3 in a viewport %4 high")
                           .arg(memo->objectName())
                           .arg(line.top())
                           .arg(lineBottom)
                           .arg(bottom);
        }
    }
    return cut;
}

// The share of a picture's pixels that are not see-through.
double Covered(const QPixmap& picture)
{
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) ++opaque;
    return image.isNull() ? 0 : double(opaque) / (image.width() * image.height());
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
        fakes.desktop.dpiX = fakes.desktop.dpiY = dpi;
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


    void controlsKeepClearOfEachOther_data() { dpisAndLanguages({96, 192}); }
    void controlsKeepClearOfEachOther()
    {
        QFETCH(int, dpi);
        QFETCH(QString, code);
        useTextSizeOf(dpi);
        DialogAt at(dpi, code);
        TPagesDlg& dialog = *at.dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // What the style leaves between two controls side by side at 96 dpi, at this dpi.
        int styleGap = dialog.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
        if (styleGap < 0) styleGap = 6;
        const int leastGap = ScaledPixels(styleGap, dpi / 96.0);

        QStringList faults;
        for (int page = 0; page < dialog.PageControl1->count(); ++page) {
            dialog.PageControl1->setCurrentIndex(page);
            QApplication::processEvents();
            for (QLayout* layout : dialog.findChildren<QLayout*>()) {
                const QList<QWidget*> placed = PlacedWidgets(layout);
                for (int i = 0; i < placed.size(); ++i)
                    for (int j = i + 1; j < placed.size(); ++j)
                        if (Place(placed[i]).intersects(Place(placed[j])))
                            faults << Describe(placed[i], QStringLiteral("overlaps ") + placed[j]->objectName());
                auto* box = qobject_cast<QBoxLayout*>(layout);
                if (!box) continue;
                const bool across = box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
                for (int i = 0; i + 1 < placed.size(); ++i) {
                    const QRect a = Place(placed[i]);
                    const QRect b = Place(placed[i + 1]);
                    const int gap = across ? std::abs(b.left() - a.left()) - (b.left() > a.left() ? a.width() : b.width())
                                           : std::abs(b.top() - a.top()) - (b.top() > a.top() ? a.height() : b.height());
                    if (box->spacing() >= 0 && gap < box->spacing())
                        faults << Describe(placed[i], QStringLiteral("%1 px from %2, closer than the layout's %3")
                                                          .arg(gap)
                                                          .arg(placed[i + 1]->objectName())
                                                          .arg(box->spacing()));
                    // The text of a choice ends where its place may end; the next choice must not follow at once.
                    const bool choice = qobject_cast<QRadioButton*>(placed[i]) || qobject_cast<QCheckBox*>(placed[i]);
                    if (across && choice) {
                        const int drawnGap = DrawnPart(placed[i + 1]).left() - DrawnPart(placed[i]).right() - 1;
                        if (drawnGap < leastGap)
                            faults << Describe(placed[i], QStringLiteral("text %1 px from %2, less than %3")
                                                              .arg(drawnGap)
                                                              .arg(placed[i + 1]->objectName())
                                                              .arg(leastGap));
                    }
                }
            }
        }
        faults.removeDuplicates();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void scrollBoxesShowWholeLinesAndFillThePage_data() { dpisAndLanguages({96, 192}); }
    void scrollBoxesShowWholeLinesAndFillThePage()
    {
        QFETCH(int, dpi);
        QFETCH(QString, code);
        useTextSizeOf(dpi);
        DialogAt at(dpi, code);
        TPagesDlg& dialog = *at.dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QStringList faults;
        for (QPlainTextEdit* memo : {dialog.Memo2, dialog.Memo1, dialog.Memo4, dialog.Memo3}) {
            QWidget* page = nullptr;
            for (int i = 0; i < dialog.PageControl1->count(); ++i)
                if (dialog.PageControl1->widget(i)->isAncestorOf(memo)) page = dialog.PageControl1->widget(i);
            QVERIFY(page);
            dialog.PageControl1->setCurrentWidget(page);
            QApplication::processEvents();
            for (const int position : {memo->verticalScrollBar()->minimum(), memo->verticalScrollBar()->maximum()}) {
                memo->verticalScrollBar()->setValue(position);
                QApplication::processEvents();
                faults << CutLines(memo);
            }
            memo->verticalScrollBar()->setValue(0);
            // No empty band below the page's controls: the scroll box has taken it.
            int lowest = 0;
            for (QWidget* widget : page->findChildren<QWidget*>())
                if (widget->isVisibleTo(page)) lowest = std::max(lowest, widget->mapTo(page, QPoint(0, widget->height())).y());
            const int band = page->height() - lowest;
            if (band > memo->fontMetrics().lineSpacing())
                faults << Describe(memo, QStringLiteral("leaves %1 px empty below the page's controls").arg(band));
        }
        faults.removeDuplicates();
        if (!faults.isEmpty()) QFAIL(qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void picturesFollowTheDpi_data()
    {
        QTest::addColumn<int>("dpi");
        for (const int dpi : {96, 144, 192}) QTest::addRow("%d dpi", dpi) << dpi;
    }
    void picturesFollowTheDpi()
    {
        QFETCH(int, dpi);
        const double scale = dpi / 96.0;
        const auto side = [scale](int pixels) { return ScaledPixels(pixels, scale); };
        DialogAt at(dpi, QStringLiteral("en_GB"));
        TPagesDlg& dialog = *at.dialog;
        dialog.EnsureForm();
        for (QToolButton* swatch : {dialog.BGBtn, dialog.BorderBtn, dialog.TickBtn, dialog.FontBtn}) {
            QCOMPARE(swatch->iconSize(), QSize(side(16), side(16)));
            QCOMPARE(swatch->icon().pixmap(swatch->iconSize()).size(), swatch->iconSize());
        }
        // The background swatch is a face 14 x 10 of its 16 x 16 pixels, at any dpi.
        QVERIFY2(Covered(dialog.BGBtn->icon().pixmap(dialog.BGBtn->iconSize())) > 0.45,
                 qPrintable(QString::number(Covered(dialog.BGBtn->icon().pixmap(dialog.BGBtn->iconSize())))));
        for (QToolButton* large : {dialog.SpeedButton5, dialog.SpeedButton1, dialog.SpeedButton4, dialog.SpeedButton2}) {
            QCOMPARE(large->iconSize(), QSize(side(32), side(32)));
            QCOMPARE(large->icon().pixmap(large->iconSize()).size(), large->iconSize());
        }
        for (const char* name : {"Image10", "Image6", "Image1", "Image3", "Image2"}) {
            auto* image = dialog.findChild<QLabel*>(QLatin1String(name));
            QVERIFY(image);
            QCOMPARE(image->pixmap().size(), QSize(side(kHeaderPictureSide), side(kHeaderPictureSide)));
            QCOMPARE(image->size().expandedTo(image->minimumSize()), QSize(side(kHeaderPictureSide), side(kHeaderPictureSide)));
        }
        // The menu asks for the style's small icon size, which follows the dpi: each picture is
        // drawn at that size, across most of it, not a 16-pixel one in its middle.
        for (const QIcon& icon : {OptionsIcon(), HelpIcon(), MeasureIcon(), ExitIcon()}) {
            const QPixmap picture = icon.pixmap(QSize(side(16), side(16)));
            QCOMPARE(picture.size(), QSize(side(16), side(16)));
            const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
            int left = image.width(), right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 128) left = std::min(left, x), right = std::max(right, x);
            QVERIFY2(right - left + 1 >= side(10), qPrintable(QStringLiteral("%1 to %2").arg(left).arg(right)));
        }
    }

private:
    void dpisAndLanguages(std::initializer_list<int> dpis)
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QString>("code");
        for (const int dpi : dpis)
            for (const char* code : {"en_CA", "en_GB", "en_US", "fr", "es", "nl"})
                QTest::addRow("%d dpi, %s", dpi, code) << dpi << QString::fromLatin1(code);
    }
    // The offscreen screen's dpi is fixed when it starts; the same font at dpi / 96 times its
    // size gives every text the pixels it has at that dpi.
    void useTextSizeOf(int dpi)
    {
        QFont font = baseFont_;
        font.setPointSizeF(baseFont_.pointSizeF() * dpi / 96.0);
        QApplication::setFont(font);
    }

    QFont baseFont_;
};

QTEST_MAIN(DialogLayoutTest)
#include "tst_dialog_layout.moc"
