#pragma once

#include "core/colour.h"

#include <QPainter>
#include <QWidget>

namespace quillane {

// A plain rectangle child drawn over the ruler's face: a pen outline and a brush inside, or,
// with not-xor on, every pixel the complement of (what lies beneath xor the colour).
class ShapeWidget final : public QWidget {
public:
    explicit ShapeWidget(QWidget* parent) : QWidget(parent)
    {
        // Pointer input over a shape belongs to the ruler itself.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    TColor penColour = clBlack;
    TColor brushColour = clWhite;
    bool notXor = false;

    void setPenColour(TColor colour)
    {
        penColour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (notXor) {
            painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            painter.fillRect(rect(), QColor(RedOf(penColour), GreenOf(penColour), BlueOf(penColour)));
            return;
        }
        const QRect r = rect();
        painter.fillRect(r, QColor(RedOf(penColour), GreenOf(penColour), BlueOf(penColour)));
        if (r.width() > 2 && r.height() > 2)
            painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(RedOf(brushColour), GreenOf(brushColour), BlueOf(brushColour)));
    }
};

} // namespace quillane
