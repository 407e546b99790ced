/*
 * Runs a private dbus-daemon on which fake portal objects answer a PortalScreenCapture client, so
 * tests can open the measuring overlay through the screenshot portal with no real desktop.
 * initTestCase starts the bus and two connections, one for the client and one for the fakes.
 * offer() exports a FakeScreenshot and, for GNOME, a FakePermissionStore. open() starts a capture
 * through OpenMeasureOverlay and records its outcome in Opened. cleanup() settles pending requests
 * and withdraws every registration, so each test starts with none.
 */
#include "portal_fixture.h"

#include "platform/screenshot_portal.h"

#include <QApplication>
#include <QBuffer>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QMessageBox>
#include <QUrl>
#include <QtTest>

namespace quillane::testing {

QImage Pattern(QSize screen, int scale)
{
    QImage picture(screen * scale, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int sx = x / scale, sy = y / scale;
            // Each screen pixel becomes a scale x scale block, and its colour depends on both
            // coordinates, so a shifted or rescaled copy differs; e.g. screen pixel (1, 2) is
            // qRgb(13, 71, 3).
            line[x] = qRgb((sx * 7 + sy * 3) & 0xff, (sx * 13 + sy * 29) & 0xff, (sx ^ sy) & 0xff);
        }
    }
    return picture;
}

void FakeScreenshot::answer()
{
    // The file is written before the Response is sent, so it exists by the time the client reads
    // the uri.
    if (!fileBytes.isEmpty()) {
        QFile file(filePath);
        if (file.open(QIODevice::WriteOnly)) file.write(fileBytes);
    }
    QDBusMessage response =
        QDBusMessage::createSignal(path_, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    QVariantMap results;
    if (!uri.isEmpty()) results.insert(QStringLiteral("uri"), uri);
    response << code << results;
    bus_.send(response);
}

QDBusObjectPath FakeScreenshot::Screenshot(const QString& parent, const QVariantMap& givenOptions)
{
    ++calls;
    parentWindow = parent;
    options = givenOptions;
    // The path comes from the caller's unique bus name and its handle_token through the client's
    // own RequestPath, so the signal reaches the path the client listens on.
    path_ = ScreenshotPortal::RequestPath(message().service(), givenOptions.value(QStringLiteral("handle_token")).toString());
    // With respond false, the test calls answer() itself later.
    if (respond) answer();
    return QDBusObjectPath(path_);
}

void FakePermissionStore::Lookup(const QString& table, const QString& id)
{
    // Only the screenshot/screenshot entry is found, and only while an answer is stored; anything
    // else gets NotFound.
    if (table != QStringLiteral("screenshot") || id != QStringLiteral("screenshot") || answer.isEmpty()) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("No entry"));
        return;
    }
    // setDelayedReply stops Qt from sending the slot's void return as the reply; the one sent
    // below takes its place.
    setDelayedReply(true);
    QDBusArgument permissions;
    permissions.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QStringList>());
    permissions.beginMapEntry();
    // One entry maps the empty app id to the stored answer; a variant of 0 follows as the data.
    permissions << QString() << QStringList{answer};
    permissions.endMapEntry();
    permissions.endMap();
    QDBusMessage reply = message().createReply();
    reply << QVariant::fromValue(permissions) << QVariant::fromValue(QDBusVariant(QVariant(0u)));
    connection().send(reply);
}

void FakePermissionStore::DeletePermission(const QString& table, const QString& id, const QString& app)
{
    // Only the empty app id's entry is forgotten; clearing the answer makes later Lookups return
    // NotFound.
    if (table == QStringLiteral("screenshot") && id == QStringLiteral("screenshot") && app.isEmpty()) {
        answer.clear();
        ++forgotten;
    }
}

void PortalFixture::offer(FakeScreenshot& screenshot, bool gnome)
{
    QVERIFY(portalBus_->registerService(kService));
    QVERIFY(portalBus_->registerObject(kPath, &screenshot, QDBusConnection::ExportAllSlots));
    // Without GNOME only the screenshot service exists; with it, the permission store and the
    // GNOME backend name are owned on the same connection.
    if (!gnome) return;
    QVERIFY(portalBus_->registerService(kStoreService));
    QVERIFY(portalBus_->registerObject(kStorePath, &store_, QDBusConnection::ExportAllSlots));
    QVERIFY(portalBus_->registerService(kGnomeBackend));
}

void PortalFixture::open(Opened& opened, FakeDesktop& desktop, QObject& context, std::chrono::milliseconds timeout)
{
    capture_ = std::make_unique<PortalScreenCapture>(*client_, timeout);
    PlatformServices services;
    services.desktop = &desktop;
    services.capture = capture_.get();
    // opened is captured by reference, so it must outlive the capture; the first callback sets
    // done, the second collects notices.
    OpenMeasureOverlay(
        services, ruPixel, AxisCalibration{96, 96, 0.0, 0.0}, {}, &context, QStringLiteral("x11:4a0001"),
        [&opened](MeasureOverlay* overlay, const MeasureProblem& why) {
            opened.done = true;
            opened.overlay = overlay;
            opened.problem = why;
        },
        [&opened](const QString& notice) { opened.notices << notice; });
}

QString PortalFixture::madeOnAnswer(FakeScreenshot& screenshot)
{
    // The path lies in this test's temporary folder; the PNG bytes reach it only when answer()
    // runs.
    const QString path = files_->filePath(QStringLiteral("Screenshot.png"));
    QBuffer buffer(&screenshot.fileBytes);
    buffer.open(QIODevice::WriteOnly);
    Pattern(QSize(1920, 1080), 1).save(&buffer, "PNG");
    screenshot.filePath = path;
    screenshot.uri = QUrl::fromLocalFile(path).toString();
    return path;
}

void PortalFixture::initTestCase()
{
    // How a portal's "cancelled" reads depends on the desktop: none unless a row names one.
    qunsetenv("XDG_CURRENT_DESKTOP");
    QVERIFY(busDir_.isValid());
    // A bus of our own that starts no service: a portal installed on this machine must not
    // answer in place of the fake one.
    const QString config = busDir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                   .arg(busDir_.path())
                   .toUtf8());
    file.close();
    // --print-address=1 writes the bus address to standard output, read below once a whole line is
    // there.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(daemon_.waitForStarted(5000), "dbus-daemon is missing (scripts/setup installs it)");
    QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), 5000);
    address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    // Two named connections to one bus, so the client's requests reach the fakes through the
    // daemon.
    client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("client")));
    portalBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("portal")));
    QVERIFY(client_->isConnected());
    QVERIFY(portalBus_->isConnected());
}

void PortalFixture::cleanupTestCase()
{
    // The capture was built on *client_, so it is destroyed before that connection.
    capture_.reset();
    client_.reset();
    portalBus_.reset();
    // Resetting the pointers drops only the copies; disconnectFromBus closes the named connections
    // themselves.
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    daemon_.terminate();
    daemon_.waitForFinished(5000);
}

void PortalFixture::init()
{
    // A fresh folder for each test's picture files, and a store with no answer and no count
    // carried over.
    files_ = std::make_unique<QTemporaryDir>();
    QVERIFY(files_->isValid());
    store_.answer.clear();
    store_.forgotten = 0;
}

void PortalFixture::cleanup()
{
    // Requests still listening end here, not in the next test.
    if (capture_) capture_->settle(std::chrono::milliseconds(0));
    capture_.reset();
    portalBus_->unregisterObject(kPath);
    portalBus_->unregisterService(kService);
    portalBus_->unregisterObject(kStorePath);
    portalBus_->unregisterService(kStoreService);
    portalBus_->unregisterService(kGnomeBackend);
    // Overlays and message boxes the test left open are deleted so they cannot affect the next
    // test.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MeasureOverlay*>(widget) || qobject_cast<QMessageBox*>(widget)) delete widget;
}

} // namespace quillane::testing
