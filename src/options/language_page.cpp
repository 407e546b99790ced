// The options dialog's language page: a language chosen in the list switches both windows at once.
#include "options_dialog.h"

#include "ui_options_dialog.h"

#include "platform/translation.h"
#include "ruler/ruler_window.h"

#include <QListWidget>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace quillane {

void TPagesDlg::setUpLanguagePage()
{
    Ui_TPagesDlg& ui = *ui_;
    GroupBox8 = ui.GroupBox8;
    ListBox1 = ui.ListBox1;
    ListBox2 = ui.ListBox2;
    Memo4 = ui.Memo4;
    QPalette flat = Memo4->palette();
    flat.setColor(QPalette::Base, flat.color(QPalette::Window));
    Memo4->setPalette(flat);

    // A keyboard move chooses as a click does. A click on another entry arrives both as a move and
    // as a click; the second finds that language in force and only sets the selection and label again.
    connect(ListBox2, &QListWidget::currentRowChanged, this, &TPagesDlg::ListBox1Click);
    connect(ListBox2, &QListWidget::itemClicked, this, &TPagesDlg::ListBox1Click);
}

void TPagesDlg::selectLanguage()
{
    // Choosing by code is no choice of the user's: it must not come back as a click.
    const QSignalBlocker codes(ListBox1);
    const QSignalBlocker names(ListBox2);
    int row = -1;
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->text() == Form1.LanguageCode) {
            row = i;
            break;
        }
    }
    for (QListWidget* list : {ListBox1, ListBox2}) {
        list->setCurrentRow(row);
        if (row < 0) list->clearSelection();
    }
}

void TPagesDlg::ListBox1Click()
{
    EnsureForm();
    const QList<QListWidgetItem*> chosen = ListBox2->selectedItems();
    if (!chosen.isEmpty()) {
        const int row = ListBox2->row(chosen.first());
        {
            const QSignalBlocker codes(ListBox1);
            ListBox1->setCurrentRow(row);
        }
        Form1.LanguageCode = ListBox1->item(row)->text();
    }
    RetranslatePending = true;
    // The retranslation is done by the paint this forces.
    repaint();
}

void TPagesDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    FormPaint();
}

void TPagesDlg::FormPaint()
{
    if (!RetranslatePending) return;
    EnsureForm();
    UseLanguage(Form1.LanguageCode.isEmpty() ? QStringLiteral("default") : Form1.LanguageCode);
    RetranslateComponent(this);
    nameControlsInMemos();
    RetranslateComponent(&Form1);
    setLocale(InterfaceLocale());
    // Retranslation put back the lists' entries as built, without a selection, and the
    // transparency label's built-in text.
    selectLanguage();
    TrackBar1Change();
    fitToContents();
    RetranslatePending = false;
}

void TPagesDlg::nameControlsInMemos()
{
    // A memo line that names controls holds %1 (and %2) where their captions go.
    const struct {
        QPlainTextEdit* memo;
        const char* line;
        const char* caption;
        const char* second;
    } named[] = {
        {Memo1, "Memo1Line1", "Check Now", nullptr},
        {Memo1, "Memo1Line4", "Check for updates on startup", nullptr},
        {Memo2, "Memo2Line4", "Only the ruler's a&xis", "&Reset"},
    };
    for (const auto& [memo, line, caption, second] : named) {
        const QString translated = _(line);
        if (!translated.contains(QStringLiteral("%1"))) continue;
        const QString filled = second ? translated.arg(ShownLabel(caption), ShownLabel(second))
                                      : translated.arg(ShownLabel(caption));
        // Block by block: the memo's plain text would lose the non-breaking spaces of every line.
        for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
            if (block.text() != translated) continue;
            QTextCursor cursor(block);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(filled);
        }
    }
}

} // namespace quillane
