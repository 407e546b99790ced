// The floor of the start-up benchmark: a bare frameless Qt window of the ruler's default size
// that paints one number.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setWindowTitle(QStringLiteral("Bare"));
        setGeometry(100, 100, 622, 42);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(250, 240, 230));
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("1"));
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return QApplication::exec();
}
