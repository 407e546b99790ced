#pragma once

#include "core/colour.h"

#include <QPainter>
#include <QRect>
#include <QWidget>

namespace quillane {

// A plain rectangle drawn over the ruler's face by the ruler's own paint: a pen outline and a
// brush inside, or, with not-xor on, every pixel the complement of (what lies beneath xor the
// colour). Not a widget of its own: moving it asks the ruler to repaint just the strips it leaves
// and enters, without a child window's geometry, clipping and paint event on every pointer move.
class RulerShape final {
public:
    explicit RulerShape(QWidget& owner) : owner_(owner) {}

    TColor penColour = clBlack;
    TColor brushColour = clWhite;
    bool notXor = false;
    // All in the pen colour however wide: a line grown with the text size stays a line, not a frame.
    bool solid = false;

    QRect geometry() const { return geometry_; }
    int width() const { return geometry_.width(); }
    int height() const { return geometry_.height(); }
    bool isVisible() const { return visible_; }

    void setGeometry(int x, int y, int width, int height) { place(QRect(x, y, width, height)); }
    void move(int x, int y) { place(QRect(QPoint(x, y), geometry_.size())); }
    void setVisible(bool visible)
    {
        if (visible == visible_) return;
        visible_ = visible;
        owner_.update(geometry_);
    }
    void setPenColour(TColor colour)
    {
        penColour = colour;
        if (visible_) owner_.update(geometry_);
    }

    // Draws the shape where it meets `area`, the part of the ruler being painted.
    void paint(QPainter& painter, const QRect& area) const
    {
        if (!visible_ || !geometry_.intersects(area)) return;
        const QColor pen(RedOf(penColour), GreenOf(penColour), BlueOf(penColour));
        if (notXor) {
            painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            painter.fillRect(geometry_, pen);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            return;
        }
        painter.fillRect(geometry_, pen);
        if (!solid && geometry_.width() > 2 && geometry_.height() > 2)
            painter.fillRect(geometry_.adjusted(1, 1, -1, -1),
                             QColor(RedOf(brushColour), GreenOf(brushColour), BlueOf(brushColour)));
    }

private:
    static qint64 Area(const QRect& r) { return qint64{r.width()} * r.height(); }

    void place(const QRect& geometry)
    {
        if (geometry == geometry_) return;
        if (visible_) {
            // A short step repaints one strip over both places: fewer rectangles to copy and send.
            const QRect both = geometry_.united(geometry);
            if (Area(both) <= 2 * (Area(geometry_) + Area(geometry))) {
                owner_.update(both);
            } else {
                owner_.update(geometry_);
                owner_.update(geometry);
            }
        }
        geometry_ = geometry;
    }

    QWidget& owner_;
    QRect geometry_;
    bool visible_ = true;
};

} // namespace quillane
