#include "icons.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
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
    // The build renders data/'s drawing into one resource per size, named by its size; the
    // files are only read when a size is first asked for, which keeps start-up cheap.
    std::vector<int> sizes;
    for (const QString& name : QDir(QStringLiteral(":/app-icon"), QStringLiteral("*.png")).entryList()) {
        bool ok = false;
        const int size = QFileInfo(name).completeBaseName().toInt(&ok);
        if (ok && size > 0) sizes.push_back(size);
    }
    std::sort(sizes.begin(), sizes.end());
    QIcon icon;
    for (const int size : sizes) icon.addFile(QStringLiteral(":/app-icon/%1.png").arg(size), QSize(size, size));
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
