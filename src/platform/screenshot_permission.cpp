/*
 * Reads and clears GNOME's stored screenshot answer in the portal permission store, and asks the
 * bus whether GNOME's portal backend runs. Each call is asynchronous: Call sends the message and
 * hands the reply to a callback from the event loop, once, unless the context object is gone by
 * then. PermissionIn turns a Lookup reply into a ScreenshotPermission by reading the entry under
 * the empty application id. Lookups take a caller's timeout, while deletion uses the bus default.
 */
#include "screenshot_permission.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMap>
#include <QStringList>

#include <utility>

namespace quillane {
namespace {

const QString kStoreService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
const QString kStoreInterface = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kTable = QStringLiteral("screenshot");
const QString kId = QStringLiteral("screenshot");
// Programs outside a sandbox have no application id of their own.
const QString kUnsandboxed = QString();

QDBusMessage StoreCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kStoreService, kStorePath, kStoreInterface, method);
}

// `done` once, with the reply, unless `context` has gone.
void Call(QDBusConnection& bus, const QDBusMessage& call, int timeoutMs, QObject* context,
          std::function<void(const QDBusMessage&)> done)
{
    // The watcher is a child of `context`, so destroying `context` deletes it and its connection,
    // and `done` is then never called.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* answered) {
                         // deleteLater, not delete: the watcher is still emitting finished here,
                         // and the reply is read before the deferred deletion runs.
                         answered->deleteLater();
                         done(answered->reply());
                     });
}

ScreenshotPermission PermissionIn(const QDBusMessage& reply)
{
    // NotFound means the store has no entry to look up, so nothing is stored; any other error,
    // such as no store running or a timeout, gives Unknown.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() == QStringLiteral("org.freedesktop.portal.Error.NotFound")
                   ? ScreenshotPermission::NotStored
                   : ScreenshotPermission::Unknown;
    if (reply.arguments().isEmpty() || !reply.arguments().constFirst().canConvert<QDBusArgument>())
        return ScreenshotPermission::Unknown;
    const QDBusArgument argument = reply.arguments().constFirst().value<QDBusArgument>();
    // Lookup's first result maps application ids to their answers; any other signature gives
    // Unknown rather than a misread map.
    if (argument.currentSignature() != QStringLiteral("a{sas}")) return ScreenshotPermission::Unknown;
    QMap<QString, QStringList> permissions;
    argument >> permissions;
    const auto entry = permissions.constFind(kUnsandboxed);
    // Only the first string of the entry counts: ["no"] gives Refused, an empty list gives
    // NotStored, and ["ask"] gives Unknown.
    if (entry == permissions.constEnd() || entry->isEmpty()) return ScreenshotPermission::NotStored;
    if (entry->constFirst() == QStringLiteral("yes")) return ScreenshotPermission::Allowed;
    if (entry->constFirst() == QStringLiteral("no")) return ScreenshotPermission::Refused;
    return ScreenshotPermission::Unknown;
}

} // namespace

void LookUpScreenshotPermission(QDBusConnection bus, QObject* context, std::chrono::milliseconds timeout,
                                std::function<void(ScreenshotPermission)> done)
{
    QDBusMessage call = StoreCall(QStringLiteral("Lookup"));
    call << kTable << kId;
    Call(bus, call, static_cast<int>(timeout.count()), context,
         [done = std::move(done)](const QDBusMessage& reply) { done(PermissionIn(reply)); });
}

void LookUpGnomePortal(QDBusConnection bus, QObject* context, std::chrono::milliseconds timeout,
                       std::function<void(bool)> done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                       QStringLiteral("/org/freedesktop/DBus"),
                                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << QStringLiteral("org.freedesktop.impl.portal.desktop.gnome");
    Call(bus, call, static_cast<int>(timeout.count()), context, [done = std::move(done)](const QDBusMessage& reply) {
        // NameHasOwner answers with one boolean; an error or an empty reply counts as no GNOME
        // backend.
        done(reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
             && reply.arguments().constFirst().toBool());
    });
}

void ForgetScreenshotRefusal(QDBusConnection bus, QObject* context, std::function<void(bool)> done)
{
    QDBusMessage call = StoreCall(QStringLiteral("DeletePermission"));
    call << kTable << kId << kUnsandboxed;
    // A timeout of -1 leaves the bus's default; `done` hears true only for a method return.
    Call(bus, call, -1, context, [done = std::move(done)](const QDBusMessage& reply) {
        done(reply.type() == QDBusMessage::ReplyMessage);
    });
}

QString ForgetScreenshotRefusalCommand()
{
    // The trailing '' is the empty application id as a shell argument, the same id as
    // kUnsandboxed.
    return QStringLiteral("gdbus call --session --dest %1 --object-path %2 --method %3.DeletePermission "
                          "screenshot screenshot ''")
        .arg(kStoreService, kStorePath, kStoreInterface);
}

} // namespace quillane
