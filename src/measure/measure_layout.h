#pragma once

#include "core/measurement.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace quillane {

// The panels of the legend, the loupe and the labels: light on dark, readable over any picture.
inline const QColor kPanelColour(20, 20, 20, 215);
inline const QColor kPanelText(240, 240, 240);

// The sizes of what a person reads on one monitor of the overlay: the loupe, its caption, the
// legend and the labels. They follow the monitor's logical dpi (at 192 dpi twice what they are
// at 96); the frozen picture and the measurements stay one window pixel to one screen pixel.
struct TextLook {
    static constexpr int kLoupeZoom = 8;

    // `base` is the interface font; `monitor` and `covered` (screen coordinates) bound the
    // coordinates the loupe's caption can show.
    TextLook(const QFont& base, int baseDpi, int dpi, const QRect& monitor, const QRect& covered);

    QFont font;
    QFontMetrics metrics;
    int padding = 6;      // inside panels
    int margin = 12;      // between a label or the legend and what it stands beside
    int loupeOffset = 24; // from the pointer, so the loupe never hides what it magnifies
    int loupeRadius = 7;  // pixels each side of the one under the pointer
    int captionWidth = 0; // the widest caption the loupe can show on this monitor

    // The magnified picture's side.
    int loupeSide() const { return (2 * loupeRadius + 1) * kLoupeZoom; }
    // The loupe's panel: the magnified picture above its caption, the frame left out.
    QSize loupeSize() const;
    QSize panelFor(const QString& text) const;
};

// Where a measurement's label hangs: beside the pointer for gaps, beside the second point else.
inline QPoint LabelAnchor(const Measurement& m)
{
    return m.tool == MeasureTool::Gaps ? QPoint(m.pointer.x, m.pointer.y) : QPoint(m.b.x, m.b.y);
}

// Where the loupe goes beside the pointer: below and to the right, turned back where it would
// leave `bounds`.
QRect PlaceLoupe(QPoint pointer, QSize size, const QRect& bounds, int offset);

// Where a label of `size` goes beside `anchor`: above it where it can, always inside `bounds`
// (left-aligned where it is wider), clear of `avoid` (the loupe) where any place is, and of
// `alsoAvoid` (the legend) where that leaves a place too.
QRect PlaceLabel(QPoint anchor, QSize size, const QRect& bounds, int margin, const QRect& avoid,
                 const QRect& alsoAvoid = {});

} // namespace quillane
