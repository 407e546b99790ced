/*
 * Builds the program's icons as QIconEngines that make pixels only when asked. DrawnIconEngine
 * replays a painting callback scaled from a square design grid, and StoredIconEngine takes the
 * window icon's premultiplied ARGB pixels straight from resources, choosing among the sizes
 * AppIcon found usable. Both engines hold only their inputs, so clone copies them and every pixmap
 * is made afresh. The small toolbar pictures are 16-unit drawings passed through smallPicture.
 */
#include "icons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QPixmap>
#include <QResource>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace quillane {

namespace {

class DrawnIconEngine final : public QIconEngine {
public:
    // A design below 1 is raised to 1, so the scale in paint never divides by zero.
    DrawnIconEngine(int design, std::function<void(QPainter&)> draw) : design_(std::max(1, design)), draw_(std::move(draw)) {}

    QIconEngine* clone() const override { return new DrawnIconEngine(design_, draw_); }
    QString key() const override { return QStringLiteral("QuillaneDrawnIcon"); }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Other modes go through pixmap, which draws the Normal picture and then lets the style
        // derive the disabled or active look from it.
        if (mode != QIcon::Normal) {
            painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Maps the design square onto rect: with design 16 and a 32×24 rect, x is scaled by 2 and
        // y by 1.5, so the drawing stretches rather than keeping its aspect.
        painter->scale(rect.width() / double(design_), rect.height() / double(design_));
        draw_(*painter);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (size.isEmpty()) return {};
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            paint(&p, QRect(QPoint(0, 0), size), QIcon::Normal, state);
        }
        // Without a QApplication there is no widget style to ask, so the plain picture is returned
        // for every mode.
        if (mode == QIcon::Normal || !qobject_cast<QApplication*>(QCoreApplication::instance())) return picture;
        QStyleOption option;
        option.palette = QApplication::palette();
        const QPixmap styled = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        return styled.isNull() ? picture : styled;
    }

private:
    int design_;
    std::function<void(QPainter&)> draw_;
};

QIcon smallPicture(std::function<void(QPainter&)> draw)
{
    return DrawnIcon(16, std::move(draw));
}

} // namespace

namespace {

// One size of the window icon's pixels, in place: the build stores each size's decoded pixels,
// uncompressed, in a resource named by its size. Null when that resource is not usable.
const uchar* StoredIconPixels(int size)
{
    // The path depends only on size: 48 reads :/app-icon/48.argb and needs 48 × 48 × 4 = 9216
    // bytes.
    const QResource pixels(QStringLiteral(":/app-icon/%1.argb").arg(size));
    const qint64 bytes = qint64{size} * size * 4;
    // A compressed resource's data() holds the compressed bytes, so only uncompressed data of the
    // exact length is handed out as pixels.
    if (!pixels.isValid() || pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != bytes)
        return nullptr;
    return pixels.data();
}

QPixmap StoredIconPixmap(int size)
{
    const uchar* data = StoredIconPixels(size);
    if (!data) return {};
    // QImage wants its rows 32-bit aligned; a resource's place in the binary need not be.
    if (reinterpret_cast<std::uintptr_t>(data) % alignof(quint32) == 0)
        return QPixmap::fromImage(QImage(data, size, size, size * 4, QImage::Format_ARGB32_Premultiplied));
    // An ARGB32 row of size × 4 bytes is already 32-bit aligned, so the new image has no row
    // padding and one memcpy fills it.
    QImage copy(size, size, QImage::Format_ARGB32_Premultiplied);
    std::memcpy(copy.bits(), data, static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    return QPixmap::fromImage(std::move(copy));
}

// The window icon's sizes, each made from the stored pixels when asked for and not kept: the
// window system takes a copy of every size, so holding them too would only cost memory. No image
// decoder and no image-format plugins are loaded for it.
class StoredIconEngine final : public QIconEngine {
public:
    explicit StoredIconEngine(QList<int> sizes) : sizes_(std::move(sizes)) {}

    QIconEngine* clone() const override { return new StoredIconEngine(sizes_); }
    QString key() const override { return QStringLiteral("QuillaneStoredIcon"); }
    // No usable stored size makes the icon null.
    bool isNull() override { return sizes_.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : sizes_) sizes.append(QSize(size, size));
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Never larger than the request's shorter side or than the chosen stored size: with {16,
        // 32, 64}, 40×24 picks 64 and gives 24×24; 100×100 picks 64 and gives 64×64.
        const int side = std::min(bestSize(size), std::min(size.width(), size.height()));
        return side > 0 ? QSize(side, side) : QSize();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int best = bestSize(size);
        const QPixmap stored = best > 0 ? StoredIconPixmap(best) : QPixmap();
        const QSize actual = actualSize(size, QIcon::Normal, QIcon::Off);
        // An empty actual size returns the stored picture unscaled; otherwise a mismatch is
        // smoothed down, e.g. 64 stored for a 24 request becomes 24×24.
        if (stored.isNull() || stored.size() == actual || actual.isEmpty()) return stored;
        return stored.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap picture = pixmap(rect.size(), mode, state);
        if (picture.isNull()) return;
        const QSize shown = picture.size();
        // The picture is square and may be smaller than rect, so it is centred in both directions.
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            picture);
    }

private:
    // The smallest stored size that covers `size`, else the largest; 0 when none is stored.
    int bestSize(const QSize& size) const
    {
        const int wanted = std::max(size.width(), size.height());
        for (const int stored : sizes_) {
            // sizes_ is ascending, so the first that covers is the smallest: {16, 32, 64} with 20
            // wanted gives 32.
            if (stored >= wanted) return stored;
        }
        return sizes_.isEmpty() ? 0 : sizes_.last();
    }

    QList<int> sizes_; // ascending
};

} // namespace

QIcon DrawnIcon(int design, std::function<void(QPainter&)> draw)
{
    return QIcon(new DrawnIconEngine(design, std::move(draw)));
}

QIcon AppIcon()
{
    QList<int> sizes;
    // Only sizes whose resource passes StoredIconPixels are kept, so the engine never offers one
    // it cannot draw; the sort then gives bestSize the ascending order it relies on.
    for (const int size : {QUILLANE_WINDOW_ICON_SIZES}) {
        if (StoredIconPixels(size)) sizes.append(size);
    }
    std::sort(sizes.begin(), sizes.end());
    return QIcon(new StoredIconEngine(std::move(sizes)));
}

QIcon OptionsIcon()
{
    return smallPicture([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        for (int y : {4, 8, 12}) p.drawLine(2, y, 14, y);
        p.setBrush(QColor(70, 130, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(5, 4), 2, 2);
        p.drawEllipse(QPoint(11, 8), 2, 2);
        p.drawEllipse(QPoint(7, 12), 2, 2);
    });
}

QIcon HelpIcon()
{
    return smallPicture([](QPainter& p) {
        p.setBrush(QColor(40, 110, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        // Centred in the whole 16-unit square, over the circle that fills it from 1 to 15.
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    });
}

QIcon MeasureIcon()
{
    return smallPicture([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        p.setBrush(QColor(220, 60, 140));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(3, 13), 2.2, 2.2);
        p.drawEllipse(QPointF(13, 3), 2.2, 2.2);
    });
}

QIcon ExitIcon()
{
    return smallPicture([](QPainter& p) {
        // Round caps reach 1.25 past each end, so the cross spans 2.75 to 13.25 and stays inside
        // the 16-unit square.
        p.setPen(QPen(QColor(190, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    });
}

} // namespace quillane
