// The floor of the overlay's opening benchmark: a bare Qt program that grabs every monitor and
// shows the picture in one frameless window over all of them.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

class BareGrabWindow final : public QWidget {
public:
    BareGrabWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    {
        setWindowTitle(QStringLiteral("Bare grab"));
        QRect area;
        for (QScreen* screen : QGuiApplication::screens()) area |= screen->geometry();
        picture_ = QPixmap(area.size());
        QPainter painter(&picture_);
        for (QScreen* screen : QGuiApplication::screens())
            painter.drawPixmap(screen->geometry().topLeft() - area.topLeft(), screen->grabWindow(0));
        setGeometry(area);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, picture_); }

private:
    QPixmap picture_;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    BareGrabWindow window;
    window.show();
    return QApplication::exec();
}
