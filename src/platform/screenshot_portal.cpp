#include "screenshot_portal.h"

#include "platform/portal_picture_file.h"
#include "platform/translation.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

#include <algorithm>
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
    return _("The desktop refused the screenshot, so there is nothing to measure. Check the desktop's screenshot "
             "permissions.");
}

QString RefusalKept()
{
    return _("GNOME refuses screenshots to this program: Deny was chosen in its dialogue \"Allow Applications to Take "
             "Screenshots?\", and GNOME keeps that answer for every program outside a sandbox. To be asked again, "
             "remove the answer with this command: %1")
        .arg(ForgetScreenshotRefusalCommand());
}

QString NoAnswerInTime(std::chrono::milliseconds timeout)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
    return _("The desktop gave no screenshot within %1 seconds, so there is nothing to measure. Try again; if it "
             "keeps failing, restart the desktop portal (xdg-desktop-portal).")
        .arg(qlonglong(seconds));
}

// After a failure the desktop may still answer, and its file is removed when it comes; a portal
// that never answers is not listened to for ever.
constexpr std::chrono::minutes kListenAfterFailure{5};
// What the bus itself answers at once; a request's reply from the portal may take as long as it.
constexpr std::chrono::milliseconds kLookupTimeout{5000};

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
    listening_.setSingleShot(true);
    connect(&listening_, &QTimer::timeout, this, &ScreenshotPortal::end);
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
        QTimer::singleShot(0, this, [this] {
            fail(NoPortal());
            end();
        });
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
    const int ms = static_cast<int>(std::max(timeout_, kLookupTimeout).count());
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, ms), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &ScreenshotPortal::callAnswered);
    deadline_.start(timeout_);
    // Whether GNOME will ask the user first: its backend runs and keeps no answer yet.
    LookUpGnomePortal(bus_, this, kLookupTimeout, [this](bool running) {
        gnome_ = running;
        reconsider();
    });
    LookUpScreenshotPermission(bus_, this, kLookupTimeout, [this](ScreenshotPermission permission) {
        permission_ = permission;
        reconsider();
    });
}

void ScreenshotPortal::abandon()
{
    abandoned_ = true;
}

void ScreenshotPortal::callAnswered(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    if (over_) return;
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        switch (reply.error().type()) {
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut:
            // The request may yet be made: its answer is still listened for.
            callSettled_ = true;
            timedOut();
            return;
        case QDBusError::ServiceUnknown:
        case QDBusError::NoServer:
        case QDBusError::Disconnected:
            fail(NoPortal());
            break;
        case QDBusError::UnknownObject:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod:
            fail(NoScreenshots());
            break;
        default:
            fail(Refused());
            break;
        }
        // No request was made: no answer will come.
        end();
        return;
    }
    replied_ = callSettled_ = true;
    // Portals older than the predictable path answer with the path they chose.
    const QString path = reply.value().path();
    if (!path.isEmpty() && path != subscribed_) subscribe(path);
    reconsider();
}

// GNOME's question is told from a portal that does not answer by what GNOME keeps: while it asks,
// there is no time limit; a portal that neither answers nor asks fails at the deadline.
void ScreenshotPortal::reconsider()
{
    if (done_ || asking_) return;
    const bool known = gnome_.has_value() && permission_.has_value();
    if (replied_ && known && *gnome_ && *permission_ == ScreenshotPermission::NotStored) {
        asking_ = true;
        deadline_.stop();
        emit desktopAsks();
        return;
    }
    // Each question is bounded in time: the failure waits for their answers.
    if (late_ && callSettled_ && known) fail(NoAnswerInTime(timeout_));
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
    if (over_) return;
    unsubscribe();
    deadline_.stop();
    // Taken even when no result is wanted any more: a file made for this request is removed.
    const PortalFile file = code == 0 ? TakePortalPictureFile(results.value(QStringLiteral("uri")).toString(), started_)
                                      : PortalFile{};
    if (done_) {
        end();
        return;
    }
    if (code == 1) {
        if (CancelMeansNoPicture())
            fail(NoPictureSaved());
        else
            finish({Outcome::Cancelled, {}, {}});
        end();
        return;
    }
    if (code != 0) {
        refused();
        return;
    }
    switch (file.problem) {
    case PortalFileProblem::None:
        finish({Outcome::Picture, file.picture, {}});
        break;
    case PortalFileProblem::TooLarge:
        fail(_("The desktop's screenshot is too large to be opened safely, so there is nothing to measure."));
        break;
    case PortalFileProblem::NotTheScreen:
        fail(PortalPictureShapeProblem(file.size, file.screen));
        break;
    case PortalFileProblem::NotAFile:
    case PortalFileProblem::NotAPicture:
        fail(_("The desktop's screenshot was not a picture file that could be read safely, so there is nothing to "
               "measure. Try again."));
        break;
    }
    end();
}

// Whether the refusal is GNOME's kept answer is asked afterwards: a Deny just clicked is stored by now.
void ScreenshotPortal::refused()
{
    LookUpScreenshotPermission(bus_, this, kLookupTimeout, [this](ScreenshotPermission permission) {
        if (permission == ScreenshotPermission::Refused)
            finish({Outcome::Failed, {}, RefusalKept(), true});
        else
            fail(Refused());
        end();
    });
}

void ScreenshotPortal::timedOut()
{
    late_ = true;
    reconsider();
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
    if (!over_) listening_.start(kListenAfterFailure);
    if (!abandoned_) emit finished(result);
}

void ScreenshotPortal::end()
{
    if (over_) return;
    over_ = true;
    deadline_.stop();
    listening_.stop();
    unsubscribe();
    emit over();
}

} // namespace quillane
