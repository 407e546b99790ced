#pragma once

// A fake screenshot portal and GNOME's permission store on a private D-Bus of the test's own,
// and the measuring overlay opened through them.
#include "fakes.h"
#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"
#include "platform/portal_screen_capture.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QImage>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <chrono>
#include <memory>

namespace quillane::testing {

inline const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
inline const QString kStoreService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
inline const QString kStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
// GNOME's backend on the bus: the one that asks the user before the first screenshot.
inline const QString kGnomeBackend = QStringLiteral("org.freedesktop.impl.portal.desktop.gnome");

// A picture with no two neighbouring pixels alike, drawn in blocks of `scale` pixels: at any
// scale it shows the same screen.
QImage Pattern(QSize screen, int scale);

// The portal's Screenshot method: writes the row's file, answers on the Request path it predicts
// from the caller's name and token, before its reply to the call when it answers at once; else
// when the test says, as a desktop does once the user has answered its question.
class FakeScreenshot final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    explicit FakeScreenshot(QDBusConnection bus) : bus_(std::move(bus)) {}
    bool respond = true;
    uint code = 0;
    QString uri;
    QByteArray fileBytes; // written to `filePath` when it answers, unless empty
    QString filePath;
    QString parentWindow;
    QVariantMap options;
    int calls = 0;

    // Answers the last call now.
    void answer();

public slots:
    QDBusObjectPath Screenshot(const QString& parent, const QVariantMap& givenOptions);

private:
    QDBusConnection bus_;
    QString path_;
};

// The desktop portal's permission store as GNOME uses it for screenshots.
class FakePermissionStore final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.PermissionStore")

public:
    // For programs outside a sandbox: "yes" or "no"; empty: nothing stored.
    QString answer;
    int forgotten = 0;

public slots:
    void Lookup(const QString& table, const QString& id);
    void DeletePermission(const QString& table, const QString& id, const QString& app);
};

// A bus of the test's own with the portal's connection on it, fresh files and no stored answer
// for every test function; what a test leaves listening or open ends with it.
class PortalFixture : public QObject {
    Q_OBJECT

protected:
    QTemporaryDir busDir_;
    QProcess daemon_;
    QString address_;
    std::unique_ptr<QDBusConnection> client_;
    std::unique_ptr<QDBusConnection> portalBus_;
    std::unique_ptr<QTemporaryDir> files_;
    std::unique_ptr<PortalScreenCapture> capture_;
    FakePermissionStore store_;

    struct Opened {
        bool done = false;
        MeasureOverlay* overlay = nullptr;
        MeasureProblem problem;
        QStringList notices;
    };

    // The portal, and the permission store with GNOME's backend when `gnome` is set, on the bus.
    void offer(FakeScreenshot& screenshot, bool gnome);

    // Opens the overlay on the portal of the test's bus, giving up after `timeout` unless GNOME asks.
    void open(Opened& opened, FakeDesktop& desktop, QObject& context, std::chrono::milliseconds timeout);

    // A file the portal makes when it answers, and the address it gives for it.
    QString madeOnAnswer(FakeScreenshot& screenshot);

protected slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
};

} // namespace quillane::testing
