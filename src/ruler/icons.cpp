#include "icons.h"

#include <QPainter>
#include <QPixmap>

namespace quillane {

namespace {

// A short ruler lying across the square: a cream bar with a dark frame and ticks.
QPixmap rulerPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const int barHeight = qMax(6, size * 3 / 8);
    const QRect bar(0, (size - barHeight) / 2, size, barHeight);
    p.fillRect(bar, QColor(250, 240, 230));
    p.setPen(QPen(Qt::black, qMax(1, size / 32)));
    p.drawRect(bar.adjusted(0, 0, -1, -1));
    const int step = qMax(2, size / 8);
    for (int x = step; x < size; x += step) {
        const int length = (x / step) % 2 == 0 ? barHeight / 2 : barHeight / 4;
        p.drawLine(x, bar.top(), x, bar.top() + length);
    }
    return pixmap;
}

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
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(rulerPicture(size));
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

QIcon ExitIcon()
{
    return QIcon(smallPicture([](QPainter& p) {
        p.setPen(QPen(QColor(190, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
    }));
}

} // namespace quillane
