#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <functional>
#include <vector>

class QPainter;

namespace quillane {

// The frozen picture with the pinned measurements drawn into it, so that a repaint copies
// pixels whatever the number of pins. Kept in tiles, each made when a pin first reaches it:
// a few pins on a huge screen cost a few tiles, not a second picture.
class PinnedLayer {
public:
    // `picture` shows the screen from `origin`; it is shared, never written.
    PinnedLayer(QImage picture, QPoint origin);

    // Draws into every tile `area` (screen coordinates) reaches; `draw` paints in screen
    // coordinates and may be called once per tile.
    void draw(const QRegion& area, const std::function<void(QPainter&)>& paintPin);
    // The tiles `area` reaches, in screen coordinates: what taking a pin away must draw again.
    QRegion tilesOf(const QRegion& area) const;
    // Those tiles back to the bare picture.
    void restore(const QRegion& tiles);
    void clear() { tiles_.assign(tiles_.size(), QImage()); }

    // Copies the picture with its pins for `rect` (screen coordinates) to the same place.
    void paint(QPainter& painter, const QRect& rect) const;
    // False once a tile could not be made: the pins it would hold must then be painted directly.
    bool complete() const { return complete_; }

private:
    static constexpr int kTile = 256;
    QRect tileRect(int column, int row) const;
    template <typename Visit> void forEachTile(const QRect& rect, Visit visit) const;

    QImage picture_;
    QPoint origin_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<QImage> tiles_; // row by row; null where no pin has reached
    bool complete_ = true;
};

} // namespace quillane
