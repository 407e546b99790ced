/*
 * Keeps the frozen picture in 256-pixel tiles into which pinned measurements are painted, so a
 * repaint only copies pixels. `draw` makes a tile the first time a pin reaches it, as a copy of
 * the picture, and paints the pin into it. `restore` turns tiles back to null, and `tilesOf` tells
 * the caller which screen rectangles to redraw pins into afterwards. `paint` copies from a tile
 * where one exists and from the bare picture elsewhere. Callers give screen coordinates, and
 * `origin_` converts them to picture coordinates; once a tile copy fails, `complete_` stays false,
 * because no member sets it back.
 */
#include "pinned_layer.h"

#include <QPainter>

#include <algorithm>

namespace quillane {

// `picture_` is declared before `columns_` and `rows_`, so it is already moved in when they read
// its size. Counts round up: a width of 1000 gives (1000+255)/256 = 4 columns, the last only 232
// wide. Every tile starts null.
PinnedLayer::PinnedLayer(QImage picture, QPoint origin)
    : picture_(std::move(picture)), origin_(origin), columns_((picture_.width() + kTile - 1) / kTile),
      rows_((picture_.height() + kTile - 1) / kTile),
      tiles_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_))
{
}

// Edge tiles are clipped to the picture: column 3 of a 1000-wide picture spans x 768 to 999, 232
// pixels.
QRect PinnedLayer::tileRect(int column, int row) const
{
    return QRect(column * kTile, row * kTile, kTile, kTile).intersected(picture_.rect()).translated(origin_);
}

// Calls visit(index, column, row) for each tile that `rect` (screen coordinates) reaches.
template <typename Visit> void PinnedLayer::forEachTile(const QRect& rect, Visit visit) const
{
    // Rectangles partly outside the picture are clipped first, and `right()`/`bottom()` are
    // inclusive, so a rectangle ending exactly on a tile border does not reach the next tile. The
    // index counts row by row, matching `tiles_`.
    const QRect inPicture = rect.translated(-origin_).intersected(picture_.rect());
    if (inPicture.isEmpty()) return;
    for (int row = inPicture.top() / kTile; row <= inPicture.bottom() / kTile; ++row)
        for (int column = inPicture.left() / kTile; column <= inPicture.right() / kTile; ++column)
            visit(static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column),
                  column, row);
}

QRegion PinnedLayer::tilesOf(const QRegion& area) const
{
    QRegion tiles;
    for (const QRect& rect : area)
        forEachTile(rect, [&](std::size_t, int column, int row) { tiles += tileRect(column, row); });
    return tiles;
}

void PinnedLayer::draw(const QRegion& area, const std::function<void(QPainter&)>& paintPin)
{
    // Several rectangles of one region can reach the same tile, and this keeps `paintPin` to one
    // call per tile.
    std::vector<bool> done(tiles_.size(), false);
    for (const QRect& rect : area) {
        forEachTile(rect, [&](std::size_t index, int column, int row) {
            if (done[index]) return;
            done[index] = true;
            const QRect onScreen = tileRect(column, row);
            QImage& tile = tiles_[index];
            // A tile that already exists keeps the pins drawn into it earlier, so the new pin is
            // painted over them.
            if (tile.isNull()) tile = picture_.copy(onScreen.translated(-origin_));
            // If the copy failed, the tile stays null and `paint` shows the bare picture there, so
            // callers must paint the pins themselves.
            if (tile.isNull()) {
                complete_ = false;
                return;
            }
            QPainter painter(&tile);
            // This lets `paintPin` draw in screen coordinates inside a tile that starts at (0,0).
            painter.translate(-onScreen.topLeft());
            paintPin(painter);
        });
    }
}

void PinnedLayer::restore(const QRegion& tiles)
{
    for (const QRect& rect : tiles)
        forEachTile(rect, [&](std::size_t index, int, int) { tiles_[index] = QImage(); });
}

void PinnedLayer::paint(QPainter& painter, const QRect& rect) const
{
    forEachTile(rect, [&](std::size_t index, int column, int row) {
        const QRect onScreen = tileRect(column, row);
        const QRect part = rect.intersected(onScreen);
        const QImage& tile = tiles_[index];
        // A tile no pin has reached is null, so the same part is taken straight from the shared
        // picture.
        if (tile.isNull()) painter.drawImage(part, picture_, part.translated(-origin_));
        else painter.drawImage(part, tile, part.translated(-onScreen.topLeft()));
    });
}

} // namespace quillane
