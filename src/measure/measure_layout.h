#pragma once

#include "core/measurement.h"
#include "core/label_layout.h"
#include "core/rect.h"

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

// Rectangles as the label layout counts them, whose right and bottom lie outside.
inline Rect ToRect(const QRect& r)
{
    return r.isEmpty() ? Rect{} : Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}
inline QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.width(), r.height());
}

// The lines a measurement draws, as far as their shadow and ticks reach: what labels keep clear of.
Obstacles StrokesOf(const Measurement& m);

// Where a measurement's label hangs: beside the pointer for gaps, beside the second point else.
inline QPoint LabelAnchor(const Measurement& m)
{
    return m.tool == MeasureTool::Gaps ? QPoint(m.pointer.x, m.pointer.y) : QPoint(m.b.x, m.b.y);
}

// Where the loupe goes beside the pointer: below and to the right, turned back where it would
// leave `bounds`.
QRect PlaceLoupe(QPoint pointer, QSize size, const QRect& bounds, int offset);

} // namespace quillane
