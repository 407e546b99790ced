#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <chrono>
#include <ctime>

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
    };

    // `parentWindow` is the portal's window identifier ("x11:<hex id>") or empty.
    ScreenshotPortal(QDBusConnection bus, std::chrono::milliseconds timeout, QObject* parent = nullptr);
    ~ScreenshotPortal() override;

    // Asks once; finished() follows exactly once, from the event loop.
    void request(const QString& parentWindow);

    // The object path of the Request the portal creates for a caller with this unique bus name
    // and handle token.
    static QString RequestPath(const QString& uniqueName, const QString& token);

signals:
    void finished(const quillane::ScreenshotPortal::Result& result);

private slots:
    // Named in the bus connection's subscription, which QtDBus knows only by signature.
    void onResponse(uint code, const QVariantMap& results);

private:
    void callAnswered(QDBusPendingCallWatcher* call);
    void subscribe(const QString& path);
    void unsubscribe();
    void timedOut();
    void finish(Result result);
    void fail(const QString& problem);

    QDBusConnection bus_;
    std::chrono::milliseconds timeout_;
    QTimer deadline_;
    QString subscribed_;
    timespec started_{};
    bool done_ = false;
};

} // namespace quillane
