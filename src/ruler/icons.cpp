#include "icons.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QResource>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace quillane {

namespace {

QPixmap smallPicture(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pixmap;
}

} // namespace

QIcon AppIcon()
{
    // The build stores each size's decoded pixels, uncompressed, in a resource named by its size:
    // no image decoder and no image-format plugins are loaded for the window icon.
    std::vector<int> sizes;
    for (const QString& name : QDir(QStringLiteral(":/app-icon"), QStringLiteral("*.argb")).entryList()) {
        bool ok = false;
        const int size = QFileInfo(name).completeBaseName().toInt(&ok);
        if (ok && size > 0 && size <= 1024) sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    QIcon icon;
    for (const int size : sizes) {
        const QResource pixels(QStringLiteral(":/app-icon/%1.argb").arg(size));
        const qint64 bytes = qint64{size} * size * 4;
        if (pixels.compressionAlgorithm() != QResource::NoCompression || pixels.size() != bytes) continue;
        const auto* data = pixels.data();
        // QImage wants its rows 32-bit aligned; a resource's place in the binary need not be.
        const bool aligned = reinterpret_cast<std::uintptr_t>(data) % alignof(quint32) == 0;
        QImage image;
        if (aligned) {
            image = QImage(data, size, size, size * 4, QImage::Format_ARGB32_Premultiplied);
        } else {
            image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
            std::memcpy(image.bits(), data, static_cast<std::size_t>(bytes));
        }
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon OptionsIcon()
{
    return QIcon(smallPicture([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 2));
        for (int y : {4, 8, 12}) p.drawLine(2, y, 14, y);
        p.setBrush(QColor(70, 130, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(5, 4), 2, 2);
        p.drawEllipse(QPoint(11, 8), 2, 2);
        p.drawEllipse(QPoint(7, 12), 2, 2);
    }));
}

QIcon HelpIcon()
{
    return QIcon(smallPicture([](QPainter& p) {
        p.setBrush(QColor(40, 110, 200));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    }));
}

QIcon MeasureIcon()
{
    return QIcon(smallPicture([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 13), QPointF(13, 3));
        p.setBrush(QColor(220, 60, 140));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(3, 13), 2.2, 2.2);
        p.drawEllipse(QPointF(13, 3), 2.2, 2.2);
    }));
}

QIcon ExitIcon()
{
    return QIcon(smallPicture([](QPainter& p) {
        p.setPen(QPen(QColor(190, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    }));
}

} // namespace quillane
