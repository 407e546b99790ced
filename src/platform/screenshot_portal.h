#pragma once

#include "platform/screenshot_permission.h"

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <ctime>
#include <optional>

class QDBusPendingCallWatcher;

namespace quillane {

// One picture of the whole screen from the desktop's screenshot portal, the only way a program
// in a Wayland session may read what other programs show.
class ScreenshotPortal final : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Picture, Cancelled, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QImage picture;
        // In the interface language; empty unless it failed.
        QString problem;
        // GNOME refused because it keeps the user's Deny (ForgetScreenshotRefusal removes it).
        bool refusalKept = false;
    };

    // No answer within `timeout` is a failure, unless GNOME is asking the user meanwhile: then
    // the request waits for the answer however long it takes.
    ScreenshotPortal(QDBusConnection bus, std::chrono::milliseconds timeout, QObject* parent = nullptr);
    ~ScreenshotPortal() override;

    // Asks once (`parentWindow`: "x11:<hex id>" of the window asking, or empty); finished()
    // follows exactly once, from the event loop, unless abandoned first.
    void request(const QString& parentWindow);

    // No result is wanted any more; a picture the desktop still hands over is removed.
    void abandon();

    // Whether the desktop may still answer. Until it does, a file it writes for this request
    // is ours to remove: after a failure the request keeps listening for a while.
    bool awaitingAnswer() const { return !over_; }

    // The object path of the Request the portal creates for a caller with this unique bus name
    // and handle token.
    static QString RequestPath(const QString& uniqueName, const QString& token);

signals:
    void finished(const quillane::ScreenshotPortal::Result& result);
    // GNOME shows its question whether programs may take screenshots.
    void desktopAsks();
    // Nothing more comes of the request, neither a result nor a file.
    void over();

private slots:
    // Named in the bus connection's subscription, which QtDBus knows only by signature.
    void onResponse(uint code, const QVariantMap& results);

private:
    void callAnswered(QDBusPendingCallWatcher* call);
    void subscribe(const QString& path);
    void unsubscribe();
    void timedOut();
    void reconsider();
    void refused();
    void finish(Result result);
    void fail(const QString& problem);
    void end();

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    QTimer deadline_;
    QTimer listening_;
    QString subscribed_;
    timespec started_{};
    // What tells GNOME's question from a portal that does not answer.
    std::optional<bool> gnome_;
    std::optional<ScreenshotPermission> permission_;
    bool replied_ = false;
    bool callSettled_ = false;
    bool late_ = false;
    bool asking_ = false;
    bool done_ = false;
    bool abandoned_ = false;
    bool over_ = false;
};

} // namespace quillane
