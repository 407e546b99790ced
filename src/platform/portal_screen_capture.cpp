/*
 * Takes a picture of the screen through the desktop's screenshot portal, with one ScreenshotPortal
 * object per request. capture starts a request and reports its answer through the asker's
 * callbacks, fitted to the asked area's size. requests_ keeps guarded pointers to the requests, so
 * awaitingAnswers and settle can find those still waiting on the desktop. settle abandons every
 * request, then runs a local event loop until none awaits an answer or the bound passes.
 */
#include "portal_screen_capture.h"

#include "platform/portal_picture_file.h"
#include "platform/screenshot_permission.h"
#include "platform/screenshot_portal.h"
#include "platform/translation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace quillane {
// Without a bus, every call uses the session bus, looked up when needed.
PortalScreenCapture::PortalScreenCapture(std::optional<QDBusConnection> bus, std::chrono::milliseconds timeout)
    : bus_(std::move(bus)), timeout_(timeout)
{
}

QDBusConnection PortalScreenCapture::bus() const
{
    return bus_ ? *bus_ : QDBusConnection::sessionBus();
}

void PortalScreenCapture::capture(const CaptureRequest& request, QObject* context, Done done, Waiting waiting)
{
    // Owned by the application, not the asker: a request outlives a window closed meanwhile, to
    // remove the picture the desktop still writes.
    auto* portal = new ScreenshotPortal(bus(), timeout_, QCoreApplication::instance());
    // Pointers to requests already deleted are dropped before the new one is added.
    std::erase_if(requests_, [](const QPointer<ScreenshotPortal>& r) { return r.isNull(); });
    requests_.emplace_back(portal);
    // A guarded pointer: once the asker is destroyed, waiting and done are no longer called, but
    // the request still runs to its end.
    const QPointer<QObject> asker(context);
    const QSize size = request.area.size();
    // Each request deletes itself once it is over, which nulls its entry in requests_.
    QObject::connect(portal, &ScreenshotPortal::over, portal, &QObject::deleteLater);
    QObject::connect(portal, &ScreenshotPortal::desktopAsks, portal, [asker, waiting] {
        if (!asker || !waiting) return;
        waiting(_("GNOME is asking whether programs may take screenshots: answer its dialogue. After Allow, the "
                  "measuring overlay opens."));
    });
    QObject::connect(portal, &ScreenshotPortal::finished, portal,
                     [asker, done, size](const ScreenshotPortal::Result& answer) {
                         if (!asker) return;
                         CaptureResult result;
                         // No pointer position is reported with a portal picture.
                         result.pointerKnown = false;
                         result.problem = answer.problem;
                         result.refusalKept = answer.refusalKept;
                         if (answer.outcome == ScreenshotPortal::Outcome::Cancelled) {
                             result.outcome = CaptureResult::Outcome::Cancelled;
                         } else if (answer.outcome == ScreenshotPortal::Outcome::Picture) {
                             // A picture not of the area's shape gives a null picture; then the
                             // outcome is not set to Picture, and problem names both sizes for the
                             // user.
                             result.picture = FitPortalPictureToScreen(answer.picture, size);
                             if (!result.picture.isNull())
                                 result.outcome = CaptureResult::Outcome::Picture;
                             else
                                 result.problem = PortalPictureShapeProblem(answer.picture.size(), size);
                         }
                         done(result);
                     });
    // The connections are made before the request starts, so a signal raised while it starts is
    // not missed.
    portal->request(request.parentWindow);
}

void PortalScreenCapture::forgetRefusal(QObject* context, std::function<void(bool)> done)
{
    ForgetScreenshotRefusal(bus(), context, std::move(done));
}

bool PortalScreenCapture::awaitingAnswers() const
{
    return std::any_of(requests_.begin(), requests_.end(),
                       [](const QPointer<ScreenshotPortal>& r) { return r && r->awaitingAnswer(); });
}

void PortalScreenCapture::settle(std::chrono::milliseconds bound)
{
    for (const QPointer<ScreenshotPortal>& request : requests_)
        if (request) request->abandon();
    // Once abandoned, requests that no longer await an answer need no wait.
    if (!awaitingAnswers()) return;
    QEventLoop loop;
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    for (const QPointer<ScreenshotPortal>& request : requests_) {
        if (!request) continue;
        // Each request that ends re-checks all of them; the timer quits the loop at the bound in
        // any case, and the connection belongs to the loop, so it ends when settle returns.
        QObject::connect(request, &ScreenshotPortal::over, &loop, [this, &loop] {
            if (!awaitingAnswers()) loop.quit();
        });
    }
    loop.exec();
}

} // namespace quillane
