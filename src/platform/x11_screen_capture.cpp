#include "x11_screen_capture.h"

#include "platform/translation.h"
#include "platform/x11_screen_read.h"
#include "platform/x11_window_tree.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace quillane {
namespace {

// Each monitor's part of the screen, placed where it lies in `area`.
QImage GrabScreens(const QRect& area)
{
    // A server that refuses the read still hands Qt a picture, a black one.
    if (!XScreenReadable()) return {};
    const QList<QScreen*> screens = QGuiApplication::screens();
    // One monitor, the usual case: its grab is the picture, without a copy.
    if (screens.size() == 1 && screens.front()->geometry() == area) return screens.front()->grabWindow(0).toImage();
    QImage picture(area.size(), QImage::Format_RGB32);
    if (picture.isNull()) return {};
    // Where no monitor lies (monitors of different sizes) the picture is black.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    bool any = false;
    for (QScreen* screen : screens) {
        const QPixmap part = screen->grabWindow(0);
        if (part.isNull()) continue;
        painter.drawPixmap(screen->geometry().topLeft() - area.topLeft(), part);
        any = true;
    }
    painter.end();
    return any ? picture : QImage();
}

} // namespace

void X11ScreenCapture::capture(const CaptureRequest& request, QObject*, Done done, Waiting)
{
    CaptureResult result;
    // Read just before the picture: the windows as it shows them.
    result.windows = ReadX11WindowTree(request.skipWindows);
    result.picture = GrabScreens(request.area);
    if (result.picture.isNull() || result.picture.width() < 1 || result.picture.height() < 1) {
        result.problem = _("The screen could not be captured, so there is nothing to measure.");
        done(result);
        return;
    }
    result.outcome = CaptureResult::Outcome::Picture;
    done(result);
}

} // namespace quillane
