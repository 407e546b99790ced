// The floor of the whole-process benchmarks: a bare frameless Qt window of the ruler's default
// size that paints one number, and on each pointer move repaints a readout-sized box with the
// pointer's position as a readout shows it (" 1.354 in"). Nothing can start or follow the
// pointer with less.
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("Bare"));
        setGeometry(100, 100, 622, 42);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(250, 240, 230));
        if (event->rect().intersects(kNumber)) painter.drawText(kNumber.bottomLeft(), QStringLiteral("1"));
        if (event->rect().intersects(kBox) && x_ >= 0)
            painter.drawText(kBox.bottomLeft() - QPoint(0, 3), QStringLiteral(" %1 in").arg(x_ / 96.0, 0, 'f', 3));
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        x_ = event->position().toPoint().x();
        update(kBox);
    }

private:
    static constexpr QRect kNumber{300, 12, 12, 18};
    static constexpr QRect kBox{6, 13, 72, 16};
    int x_ = -1;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return QApplication::exec();
}
