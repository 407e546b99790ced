// The floor of the whole-process benchmarks: a bare frameless Qt window of the ruler's default
// size that paints one number, and on each pointer move repaints a readout-sized box beside the
// pointer with its position. Nothing can start or follow the pointer with less.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("Bare"));
        setGeometry(100, 100, 622, 42);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 240, 230));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("1"));
        if (!box_.isEmpty()) painter.drawText(box_, Qt::AlignCenter, QString::number(box_.x()));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QRect old = box_;
        box_ = QRect(event->position().toPoint() + QPoint(4, -8), QSize(56, 16));
        update(old.united(box_));
    }

private:
    QRect box_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return QApplication::exec();
}
