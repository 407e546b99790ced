/*
 * Multiplies a form's fixed pixel measures by a dpi scale. Layout margins and spacings, button
 * icon sizes, the trailing-room property, and each non-window widget's minimum and maximum sizes
 * are all scaled. At a scale of 1.0 nothing is touched.
 */
#include "form_scale.h"

#include "core/ruler_sizes.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

namespace quillane {

void ScaleFormPixels(QWidget* form, double scale)
{
    if (scale == 1.0) return;
    // Zero and negative values pass through unchanged. Qt uses -1 for "style default" and 0 for
    // "none", and neither should be scaled.
    const auto px = [scale](int pixels) { return pixels > 0 ? ScaledPixels(pixels, scale) : pixels; };
    for (QLayout* layout : form->findChildren<QLayout*>()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(px(m.left()), px(m.top()), px(m.right()), px(m.bottom()));
        // A spacing the form leaves to the style (-1) is the style's, already sized for the dpi.
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            // The two grid spacings are read and set separately: a grid's spacing() gives -1 when
            // they differ, and setSpacing would make them equal.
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
    // The sizes the form gives its controls and groups, fixed ones included (the pictures').
    const auto bound = [&px](int pixels) { return pixels >= QWIDGETSIZE_MAX ? pixels : px(pixels); };
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (widget->isWindow()) continue;
        const QSize least = widget->minimumSize();
        const QSize most = widget->maximumSize();
        widget->setMinimumSize(px(least.width()), px(least.height()));
        widget->setMaximumSize(bound(most.width()), bound(most.height()));
    }
}

} // namespace quillane
