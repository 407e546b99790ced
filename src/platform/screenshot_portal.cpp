#include "screenshot_portal.h"

#include "platform/portal_picture_file.h"
#include "platform/translation.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

#include <utility>

namespace quillane {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString NoPortal()
{
    return _("No screenshot portal answers in this Wayland session, so the screen cannot be captured. Install and "
             "start xdg-desktop-portal with the backend for your desktop, or measure in an X11 session.");
}

QString NoScreenshots()
{
    return _("The desktop portal of this Wayland session offers no screenshots, so the screen cannot be captured. "
             "Install the portal backend for your desktop (xdg-desktop-portal-gnome, -kde or -wlr).");
}

QString Refused()
{
    return _("The desktop refused the screenshot, so there is nothing to measure. On GNOME, open the overlay once "
             "from the ruler with M to allow it; elsewhere, check the desktop's screenshot permissions.");
}

// KDE's portal (5.27) saves every screenshot into the Pictures folder first, and when it cannot
// it answers as if the user had cancelled; but a request that asks nobody is cancelled by nobody.
bool CancelMeansNoPicture()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return desktops.contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

QString NoPictureSaved()
{
    return _("KDE's screenshot portal gave no picture, so there is nothing to measure. It saves every screenshot in "
             "your Pictures folder first and fails when there is none: create ~/Pictures, or the folder that "
             "XDG_PICTURES_DIR names in ~/.config/user-dirs.dirs.");
}

} // namespace

ScreenshotPortal::ScreenshotPortal(QDBusConnection bus, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), timeout_(timeout)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, &ScreenshotPortal::timedOut);
}

ScreenshotPortal::~ScreenshotPortal()
{
    unsubscribe();
}

QString ScreenshotPortal::RequestPath(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName;
    if (sender.startsWith(QLatin1Char(':'))) sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void ScreenshotPortal::request(const QString& parentWindow)
{
    clock_gettime(CLOCK_REALTIME_COARSE, &started_);
    if (!bus_.isConnected()) {
        QTimer::singleShot(0, this, [this] { fail(NoPortal()); });
        return;
    }
    const QString token = QStringLiteral("quillane%1").arg(QRandomGenerator::global()->generate());
    // The portal may answer before its reply to the call arrives: listen first.
    subscribe(RequestPath(bus_.baseService(), token));

    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kScreenshotInterface,
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), false);
    call << parentWindow << options;
    const int ms = static_cast<int>(timeout_.count());
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, ms), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ScreenshotPortal::callAnswered);
    deadline_.start(timeout_);
}

void ScreenshotPortal::callAnswered(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    if (done_) return;
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        switch (reply.error().type()) {
        case QDBusError::ServiceUnknown:
        case QDBusError::NoServer:
        case QDBusError::Disconnected:
            fail(NoPortal());
            return;
        case QDBusError::UnknownObject:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod:
            fail(NoScreenshots());
            return;
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
            timedOut();
            return;
        default:
            fail(Refused());
            return;
        }
    }
    // Portals older than the predictable path answer with the path they chose.
    const QString path = reply.value().path();
    if (!path.isEmpty() && path != subscribed_) subscribe(path);
}

void ScreenshotPortal::subscribe(const QString& path)
{
    unsubscribe();
    if (bus_.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(uint, QVariantMap))))
        subscribed_ = path;
}

void ScreenshotPortal::unsubscribe()
{
    if (subscribed_.isEmpty()) return;
    bus_.disconnect(kPortalService, subscribed_, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(onResponse(uint, QVariantMap)));
    subscribed_.clear();
}

void ScreenshotPortal::onResponse(uint code, const QVariantMap& results)
{
    if (done_) return;
    if (code == 1) {
        if (CancelMeansNoPicture()) {
            fail(NoPictureSaved());
            return;
        }
        finish({Outcome::Cancelled, {}, {}});
        return;
    }
    if (code != 0) {
        fail(Refused());
        return;
    }
    const PortalFile file = TakePortalPictureFile(results.value(QStringLiteral("uri")).toString(), started_);
    switch (file.problem) {
    case PortalFileProblem::None:
        finish({Outcome::Picture, file.picture, {}});
        return;
    case PortalFileProblem::TooLarge:
        fail(_("The desktop's screenshot is too large to be opened safely, so there is nothing to measure."));
        return;
    case PortalFileProblem::NotAFile:
    case PortalFileProblem::NotAPicture:
        fail(_("The desktop's screenshot was not a picture file that could be read safely, so there is nothing to "
               "measure. Try again."));
        return;
    }
}

void ScreenshotPortal::timedOut()
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout_).count();
    fail(_("The desktop gave no screenshot within %1 seconds, so there is nothing to measure. Try again; if it "
           "keeps failing, restart the desktop portal (xdg-desktop-portal).")
             .arg(qlonglong(seconds)));
}

void ScreenshotPortal::fail(const QString& problem)
{
    finish({Outcome::Failed, {}, problem});
}

void ScreenshotPortal::finish(Result result)
{
    if (done_) return;
    done_ = true;
    deadline_.stop();
    unsubscribe();
    emit finished(result);
}

} // namespace quillane
