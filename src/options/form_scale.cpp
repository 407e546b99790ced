#include "form_scale.h"

#include "core/ruler_sizes.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace quillane {

void ScaleFormPixels(QWidget* form, double scale)
{
    if (scale == 1.0) return;
    const auto px = [scale](int pixels) { return pixels > 0 ? ScaledPixels(pixels, scale) : pixels; };
    for (QLayout* layout : form->findChildren<QLayout*>()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(px(m.left()), px(m.top()), px(m.right()), px(m.bottom()));
        // A spacing the form leaves to the style (-1) is the style's, already sized for the dpi.
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            grid->setHorizontalSpacing(px(grid->horizontalSpacing()));
            grid->setVerticalSpacing(px(grid->verticalSpacing()));
        } else {
            layout->setSpacing(px(layout->spacing()));
        }
    }
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>())
        button->setIconSize(QSize(px(button->iconSize().width()), px(button->iconSize().height())));
    for (QWidget* widget : form->findChildren<QWidget*>())
        if (const QVariant room = widget->property(kTrailingRoom); room.isValid()) widget->setProperty(kTrailingRoom, px(room.toInt()));
    // A picture's place is fixed where the form fixes it.
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->minimumSize() != label->maximumSize()) continue;
        label->setFixedSize(px(label->minimumWidth()), px(label->minimumHeight()));
    }
}

} // namespace quillane
