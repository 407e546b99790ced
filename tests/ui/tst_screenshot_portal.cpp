// The measuring overlay in a Wayland session: its picture comes from a screenshot portal, here a
// fake one on a private bus that this test starts, answering as each row asks.
#include "fakes.h"
#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"
#include "platform/portal_picture_file.h"
#include "platform/portal_screen_capture.h"
#include "platform/screenshot_portal.h"
#include "platform/wayland_session.h"
#include "ruler_fixture.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusVariant>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QImageWriter>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace quillane;
using quillane::testing::FakeDesktop;
using quillane::testing::FakeScreenCapture;

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kStoreService = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
const QString kStorePath = QStringLiteral("/org/freedesktop/impl/portal/PermissionStore");
// GNOME's backend on the bus: the one that asks the user before the first screenshot.
const QString kGnomeBackend = QStringLiteral("org.freedesktop.impl.portal.desktop.gnome");

enum class Answer { Respond, Silent, NoService, NoInterface };
// What the portal's answer points at.
enum class Uri { Made, MadeOnLocalhost, MadeEarlier, NotFile, Missing, Link, Fifo, Folder };

// A picture with no two neighbouring pixels alike, drawn in blocks of `scale` pixels: at any
// scale it shows the same screen.
QImage Pattern(QSize screen, int scale)
{
    QImage picture(screen * scale, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int sx = x / scale, sy = y / scale;
            line[x] = qRgb((sx * 7 + sy * 3) & 0xff, (sx * 13 + sy * 29) & 0xff, (sx ^ sy) & 0xff);
        }
    }
    return picture;
}

std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG file whose header claims `claimed` pixels: what a decompression bomb looks like
// before it is decoded.
QByteArray PngClaiming(QSize claimed)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    // Signature (8), length (4), "IHDR" (4), width and height (8), the rest (5), CRC (4).
    const auto put = [&png](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) png[at + i] = char((value >> (24 - 8 * i)) & 0xff);
    };
    put(16, std::uint32_t(claimed.width()));
    put(20, std::uint32_t(claimed.height()));
    put(29, Crc32(png.mid(12, 17)));
    return png;
}

// `png` with one more chunk right after its header.
QByteArray WithChunk(QByteArray png, const QByteArray& type, const QByteArray& data)
{
    QByteArray chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((data.size() >> shift) & 0xff);
    chunk += type + data;
    const std::uint32_t crc = Crc32(chunk.mid(4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((crc >> shift) & 0xff);
    // Signature (8) and IHDR (25).
    return png.insert(33, chunk);
}

// `png` with its image data cut in half, in one chunk, and IEND after it: whole as a file, short of
// its rows.
QByteArray WithDataHalved(const QByteArray& png)
{
    QByteArray data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(qFromBigEndian<quint32>(png.constData() + at));
        if (png.mid(at + 4, 4) == "IDAT") data += png.mid(at + 8, length);
        at += 12 + length;
    }
    QByteArray cut = png.left(33);
    const auto put = [&cut](const QByteArray& type, const QByteArray& bytes) {
        for (int shift = 24; shift >= 0; shift -= 8) cut += char((bytes.size() >> shift) & 0xff);
        const std::uint32_t crc = Crc32(type + bytes);
        cut += type + bytes;
        for (int shift = 24; shift >= 0; shift -= 8) cut += char((crc >> shift) & 0xff);
    };
    put("IDAT", data.left(data.size() / 2));
    put("IEND", QByteArray());
    return cut;
}

// A keyword, its end and a compression method, then a zlib stream inflating to `inflated` zeros.
QByteArray Bomb(qsizetype inflated)
{
    return QByteArray("Raw profile", 12) + char(0) + qCompress(QByteArray(inflated, '\0'), 9).mid(4);
}

} // namespace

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
    void answer()
    {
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

public slots:
    QDBusObjectPath Screenshot(const QString& parent, const QVariantMap& givenOptions)
    {
        ++calls;
        parentWindow = parent;
        options = givenOptions;
        path_ = ScreenshotPortal::RequestPath(message().service(), givenOptions.value(QStringLiteral("handle_token")).toString());
        if (respond) answer();
        return QDBusObjectPath(path_);
    }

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
    void Lookup(const QString& table, const QString& id)
    {
        if (table != QStringLiteral("screenshot") || id != QStringLiteral("screenshot") || answer.isEmpty()) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("No entry"));
            return;
        }
        setDelayedReply(true);
        QDBusArgument permissions;
        permissions.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QStringList>());
        permissions.beginMapEntry();
        permissions << QString() << QStringList{answer};
        permissions.endMapEntry();
        permissions.endMap();
        QDBusMessage reply = message().createReply();
        reply << QVariant::fromValue(permissions) << QVariant::fromValue(QDBusVariant(QVariant(0u)));
        connection().send(reply);
    }
    void DeletePermission(const QString& table, const QString& id, const QString& app)
    {
        if (table == QStringLiteral("screenshot") && id == QStringLiteral("screenshot") && app.isEmpty()) {
            answer.clear();
            ++forgotten;
        }
    }
};

// Counts the answers the ruler has been given, so that a test knows it has seen the last.
class CountingCapture final : public ScreenCapture {
public:
    explicit CountingCapture(ScreenCapture& inner) : inner_(inner) {}
    int answered = 0;
    void capture(const CaptureRequest& request, QObject* context, Done done, Waiting waiting) override
    {
        inner_.capture(request, context,
                       [this, done](const CaptureResult& result) {
                           done(result);
                           ++answered;
                       },
                       waiting);
    }

private:
    ScreenCapture& inner_;
};

// Some other portal interface at the same place: the desktop has a portal without screenshots.
class FakeSettings final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public slots:
    uint version() { return 1; }
};

int OpenOverlayCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<MeasureOverlay*>(widget) && widget->isVisible()) ++count;
    return count;
}

class TestScreenshotPortal : public QObject {
    Q_OBJECT

private:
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
    void offer(FakeScreenshot& screenshot, bool gnome)
    {
        QVERIFY(portalBus_->registerService(kService));
        QVERIFY(portalBus_->registerObject(kPath, &screenshot, QDBusConnection::ExportAllSlots));
        if (!gnome) return;
        QVERIFY(portalBus_->registerService(kStoreService));
        QVERIFY(portalBus_->registerObject(kStorePath, &store_, QDBusConnection::ExportAllSlots));
        QVERIFY(portalBus_->registerService(kGnomeBackend));
    }

    // Opens the overlay on the portal of the test's bus, giving up after `timeout` unless GNOME asks.
    void open(Opened& opened, FakeDesktop& desktop, QObject& context, std::chrono::milliseconds timeout)
    {
        capture_ = std::make_unique<PortalScreenCapture>(*client_, timeout);
        PlatformServices services;
        services.desktop = &desktop;
        services.capture = capture_.get();
        OpenMeasureOverlay(
            services, ruPixel, AxisCalibration{96, 96, 0.0, 0.0}, {}, &context, QStringLiteral("x11:4a0001"),
            [&opened](MeasureOverlay* overlay, const MeasureProblem& why) {
                opened.done = true;
                opened.overlay = overlay;
                opened.problem = why;
            },
            [&opened](const QString& notice) { opened.notices << notice; });
    }

    // A file the portal makes when it answers, and the address it gives for it.
    QString madeOnAnswer(FakeScreenshot& screenshot)
    {
        const QString path = files_->filePath(QStringLiteral("Screenshot.png"));
        QBuffer buffer(&screenshot.fileBytes);
        buffer.open(QIODevice::WriteOnly);
        Pattern(QSize(1920, 1080), 1).save(&buffer, "PNG");
        screenshot.filePath = path;
        screenshot.uri = QUrl::fromLocalFile(path).toString();
        return path;
    }

private slots:
    void initTestCase()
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
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        QVERIFY2(daemon_.waitForStarted(5000), "dbus-daemon is missing (scripts/setup installs it)");
        QTRY_VERIFY_WITH_TIMEOUT(daemon_.canReadLine(), 5000);
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
        client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("client")));
        portalBus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, QStringLiteral("portal")));
        QVERIFY(client_->isConnected());
        QVERIFY(portalBus_->isConnected());
    }

    void cleanupTestCase()
    {
        capture_.reset();
        client_.reset();
        portalBus_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    void init()
    {
        files_ = std::make_unique<QTemporaryDir>();
        QVERIFY(files_->isValid());
        store_.answer.clear();
        store_.forgotten = 0;
    }

    void cleanup()
    {
        // Requests still listening end here, not in the next test.
        if (capture_) capture_->settle(std::chrono::milliseconds(0));
        capture_.reset();
        portalBus_->unregisterObject(kPath);
        portalBus_->unregisterService(kService);
        portalBus_->unregisterObject(kStorePath);
        portalBus_->unregisterService(kStoreService);
        portalBus_->unregisterService(kGnomeBackend);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<MeasureOverlay*>(widget) || qobject_cast<QMessageBox*>(widget)) delete widget;
    }

    void knowsAWaylandSession_data()
    {
        QTest::addColumn<bool>("xServer");
        QTest::addColumn<bool>("extension");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<bool>("wayland");
        const QStringList hdmi{QStringLiteral("HDMI-1")};
        const QStringList xwayland{QStringLiteral("XWAYLAND0"), QStringLiteral("XWAYLAND1")};
        QTest::newRow("X11") << true << false << hdmi << QByteArray() << QByteArray("x11") << false;
        QTest::newRow("XWayland's extension") << true << true << QStringList{QStringLiteral("DP-1")} << QByteArray()
                                              << QByteArray() << true;
        QTest::newRow("XWayland's outputs") << true << false << xwayland << QByteArray() << QByteArray() << true;
        QTest::newRow("an output merely named so")
            << true << false << QStringList{QStringLiteral("xwayland")} << QByteArray() << QByteArray() << false;
        // Xephyr or Xvfb started from a Wayland terminal: readable, whatever it inherited.
        QTest::newRow("a nested X server in a Wayland session")
            << true << false << QStringList{QStringLiteral("screen")} << QByteArray("wayland-0") << QByteArray("wayland")
            << false;
        QTest::newRow("no X server, WAYLAND_DISPLAY") << false << false << QStringList() << QByteArray("wayland-1")
                                                      << QByteArray() << true;
        QTest::newRow("no X server, blank WAYLAND_DISPLAY")
            << false << false << QStringList() << QByteArray("  ") << QByteArray("x11") << false;
        QTest::newRow("no X server, session type") << false << false << QStringList() << QByteArray()
                                                   << QByteArray("Wayland") << true;
        QTest::newRow("nothing known") << false << false << QStringList() << QByteArray() << QByteArray() << false;
    }
    void knowsAWaylandSession()
    {
        QFETCH(bool, xServer);
        QFETCH(bool, extension);
        QFETCH(QStringList, outputs);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(bool, wayland);
        std::optional<XServerSigns> server;
        if (xServer) server = XServerSigns{extension, outputs};
        QCOMPARE(LooksLikeWaylandSession(server, waylandDisplay, sessionType), wayland);
    }

    // Held against the screen, a picture of another shape is refused from its header, before any
    // decoding; one of the screen's shape comes back at the screen's size.
    void pictureHeldAgainstTheScreen_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("screen"); // invalid: none given
        QTest::addColumn<int>("problem");
        QTest::addColumn<QSize>("result");
        const int none = int(PortalFileProblem::None), other = int(PortalFileProblem::NotTheScreen);
        QTest::newRow("the same size") << QSize(64, 36) << QSize(64, 36) << none << QSize(64, 36);
        QTest::newRow("twice") << QSize(128, 72) << QSize(64, 36) << none << QSize(64, 36);
        QTest::newRow("one and a half") << QSize(96, 54) << QSize(64, 36) << none << QSize(64, 36);
        QTest::newRow("a row more, within rounding") << QSize(64, 37) << QSize(64, 36) << none << QSize(64, 36);
        QTest::newRow("1 x 1") << QSize(1, 1) << QSize(64, 36) << other << QSize(0, 0);
        QTest::newRow("two rows more") << QSize(64, 38) << QSize(64, 36) << other << QSize(0, 0);
        QTest::newRow("3% off at twice") << QSize(128, 76) << QSize(64, 36) << other << QSize(0, 0);
        QTest::newRow("no screen given") << QSize(1, 1) << QSize() << none << QSize(1, 1);
    }
    void pictureHeldAgainstTheScreen()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, screen);
        QFETCH(int, problem);
        QFETCH(QSize, result);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(Pattern(picture, 1).save(&buffer, "PNG"));
        MemorySource source(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        const PortalFile file = ReadPortalPicture(source, screen);
        QCOMPARE(int(file.problem), problem);
        QCOMPARE(file.size, picture);
        QCOMPARE(file.picture.size(), result);
        if (file.problem == PortalFileProblem::NotTheScreen) {
            const QString message = PortalPictureShapeProblem(file.size, file.screen);
            QVERIFY2(message.contains(QStringLiteral("%1 × %2").arg(picture.width()).arg(picture.height())), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("%1 × %2").arg(screen.width()).arg(screen.height())), qPrintable(message));
        }
    }

    void requestPathFollowsTheCallersName()
    {
        QCOMPARE(ScreenshotPortal::RequestPath(QStringLiteral(":1.42"), QStringLiteral("quillane7")),
                 QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/quillane7"));
    }

    void overlayFromThePortal_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<uint>("code");
        QTest::addColumn<int>("uri");
        QTest::addColumn<QByteArray>("file");  // what the portal writes; empty: nothing
        QTest::addColumn<int>("scale");        // of the picture over the X screen's 1920 x 1080
        QTest::addColumn<QString>("problem");  // a word of the message; empty: none
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("fileRemains");

        const auto png = [](const QImage& image) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        const QByteArray screen = png(Pattern(QSize(1920, 1080), 1));
        const QByteArray doubled = png(Pattern(QSize(1920, 1080), 2));
        const QString unreadable = QStringLiteral("read safely");
        const int respond = int(Answer::Respond);
        QTest::newRow("the screen") << respond << 0u << int(Uri::Made) << screen << 1 << QString() << true << false;
        QTest::newRow("an output scale of 2") << respond << 0u << int(Uri::Made) << doubled << 2 << QString() << true << false;
        QTest::newRow("file://localhost") << respond << 0u << int(Uri::MadeOnLocalhost) << screen << 1 << QString() << true
                                          << false;
        QTest::newRow("a file from before the request stays")
            << respond << 0u << int(Uri::MadeEarlier) << screen << 1 << QString() << true << true;
        QTest::newRow("cancelled") << respond << 1u << int(Uri::Made) << QByteArray() << 1 << QString() << false << false;
        QTest::newRow("refused") << respond << 2u << int(Uri::Made) << QByteArray() << 1 << QStringLiteral("refused") << false
                                 << false;
        QTest::newRow("no reply") << int(Answer::Silent) << 0u << int(Uri::Made) << QByteArray() << 1
                                  << QStringLiteral("within") << false << false;
        QTest::newRow("no portal") << int(Answer::NoService) << 0u << int(Uri::Made) << QByteArray() << 1
                                   << QStringLiteral("xdg-desktop-portal") << false << false;
        QTest::newRow("no Screenshot interface") << int(Answer::NoInterface) << 0u << int(Uri::Made) << QByteArray() << 1
                                                 << QStringLiteral("offers no screenshots") << false << false;
        QTest::newRow("not a file address") << respond << 0u << int(Uri::NotFile) << screen << 1 << unreadable << false
                                            << true;
        QTest::newRow("a missing file") << respond << 0u << int(Uri::Missing) << QByteArray() << 1 << unreadable << false
                                        << false;
        QTest::newRow("a FIFO") << respond << 0u << int(Uri::Fifo) << QByteArray() << 1 << unreadable << false << true;
        QTest::newRow("a folder") << respond << 0u << int(Uri::Folder) << QByteArray() << 1 << unreadable << false << true;
        QTest::newRow("a link") << respond << 0u << int(Uri::Link) << screen << 1 << unreadable << false << true;
        QTest::newRow("not a picture") << respond << 0u << int(Uri::Made) << QByteArray("GIF89a not really") << 1
                                       << unreadable << false << false;
        QTest::newRow("20000 x 20000") << respond << 0u << int(Uri::Made) << PngClaiming(QSize(20000, 20000)) << 1
                                       << QStringLiteral("too large") << false << false;
        QTest::newRow("a decompression bomb") << respond << 0u << int(Uri::Made) << PngClaiming(QSize(16000, 16000)) << 1
                                              << QStringLiteral("too large") << false << false;
        QTest::newRow("another shape") << respond << 0u << int(Uri::Made) << png(Pattern(QSize(1000, 1000), 1)) << 1
                                       << QStringLiteral("shape") << false << false;
        QTest::newRow("1 x 1") << respond << 0u << int(Uri::Made) << png(Pattern(QSize(1, 1), 1)) << 1
                               << QStringLiteral("shape") << false << false;
        QTest::newRow("under 1% off the shape") << respond << 0u << int(Uri::Made) << png(Pattern(QSize(1920, 1090), 1)) << 1
                                          << QStringLiteral("shape") << false << false;
        QTest::newRow("a PNG whose data stops short") << respond << 0u << int(Uri::Made) << WithDataHalved(screen) << 1
                                                     << unreadable << false << false;
        QTest::newRow("a cut PNG") << respond << 0u << int(Uri::Made) << screen.left(screen.size() / 2) << 1 << unreadable
                                   << false << false;
        QByteArray jpeg;
        {
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setProgressiveScanWrite(true);
            QVERIFY(writer.write(Pattern(QSize(1920, 1080), 1)));
        }
        // Only PNG is read, what every desktop's portal writes: no JPEG's scans can hold it up.
        QTest::newRow("a progressive JPEG") << respond << 0u << int(Uri::Made) << jpeg << 1 << unreadable << false << false;
        QTest::newRow("a cut JPEG") << respond << 0u << int(Uri::Made) << jpeg.left(jpeg.size() * 15 / 100) << 1
                                    << unreadable << false << false;
        // Metadata is passed over unread, however much it is or inflates to.
        QTest::newRow("12 MiB of text") << respond << 0u << int(Uri::Made)
                                        << WithChunk(screen, "tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(12 << 20, 'a'))
                                        << 1 << QString() << true << false;
        QTest::newRow("a zTXt bomb") << respond << 0u << int(Uri::Made) << WithChunk(screen, "zTXt", Bomb(qsizetype(64) << 20))
                                     << 1 << QString() << true << false;
        QTest::newRow("an iCCP bomb") << respond << 0u << int(Uri::Made) << WithChunk(screen, "iCCP", Bomb(qsizetype(64) << 20))
                                      << 1 << QString() << true << false;
        // More than pixels and any room for metadata: not a screenshot.
        QTest::newRow("metadata past the pixels") << respond << 0u << int(Uri::Made)
                                                  << WithChunk(screen, "tEXt", QByteArray(24 << 20, 'a')) << 1
                                                  << QStringLiteral("too large") << false << false;
    }
    void overlayFromThePortal()
    {
        QFETCH(int, answer);
        QFETCH(uint, code);
        QFETCH(int, uri);
        QFETCH(QByteArray, file);
        QFETCH(int, scale);
        QFETCH(QString, problem);
        QFETCH(bool, opens);
        QFETCH(bool, fileRemains);

        FakeScreenshot screenshot(*portalBus_);
        FakeSettings settings;
        if (Answer(answer) != Answer::NoService) QVERIFY(portalBus_->registerService(kService));
        if (Answer(answer) == Answer::NoInterface)
            QVERIFY(portalBus_->registerObject(kPath, &settings, QDBusConnection::ExportAllSlots));
        else
            QVERIFY(portalBus_->registerObject(kPath, &screenshot, QDBusConnection::ExportAllSlots));
        screenshot.respond = Answer(answer) == Answer::Respond;
        screenshot.code = code;

        const QString picturePath = files_->filePath(QStringLiteral("screenshot.png"));
        QString kept; // the file the answer leads to, where one exists
        switch (Uri(uri)) {
        case Uri::Made:
        case Uri::MadeOnLocalhost:
        case Uri::NotFile:
            screenshot.fileBytes = file;
            screenshot.filePath = picturePath;
            kept = picturePath;
            screenshot.uri = Uri(uri) == Uri::Made            ? QUrl::fromLocalFile(picturePath).toString()
                           : Uri(uri) == Uri::MadeOnLocalhost ? QStringLiteral("file://localhost") + picturePath
                                                              : QStringLiteral("http://localhost") + picturePath;
            break;
        case Uri::MadeEarlier: {
            QFile early(picturePath);
            QVERIFY(early.open(QIODevice::WriteOnly));
            early.write(file);
            early.close();
            const timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            QCOMPARE(::utimes(QFile::encodeName(picturePath).constData(), hourAgo), 0);
            screenshot.uri = QUrl::fromLocalFile(picturePath).toString();
            kept = picturePath;
            break;
        }
        case Uri::Missing:
            screenshot.uri = QUrl::fromLocalFile(picturePath).toString();
            break;
        case Uri::Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(picturePath).constData(), 0600), 0);
            screenshot.uri = QUrl::fromLocalFile(picturePath).toString();
            kept = picturePath;
            break;
        case Uri::Folder:
            QVERIFY(QDir(files_->path()).mkdir(QStringLiteral("screenshot.png")));
            screenshot.uri = QUrl::fromLocalFile(picturePath).toString();
            kept = picturePath;
            break;
        case Uri::Link: {
            screenshot.fileBytes = file;
            screenshot.filePath = picturePath;
            const QString link = files_->filePath(QStringLiteral("link.png"));
            QVERIFY(QFile::link(picturePath, link));
            screenshot.uri = QUrl::fromLocalFile(link).toString();
            kept = link;
            break;
        }
        }

        // Where X last saw the pointer: no loupe may appear there.
        QCursor::setPos(960, 700);
        FakeDesktop desktop;
        QObject context;
        Opened opened;
        open(opened, desktop, context, std::chrono::milliseconds(1500));
        // Never the X server's picture in the meantime.
        QVERIFY(!opened.done);
        QTRY_VERIFY_WITH_TIMEOUT(opened.done, 5000);

        QCOMPARE(opened.overlay != nullptr, opens);
        if (problem.isEmpty())
            QVERIFY2(opened.problem.text.isEmpty(), qPrintable(opened.problem.text));
        else
            QVERIFY2(opened.problem.text.contains(problem), qPrintable(opened.problem.text));
        QVERIFY(!opened.problem.refusalKept);
        // Without GNOME's backend nothing is asked of the user.
        QVERIFY(opened.notices.isEmpty());
        if (!kept.isEmpty()) QCOMPARE(QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(), fileRemains);
        if (Uri(uri) == Uri::Link) QVERIFY(QFileInfo::exists(picturePath)); // the link's target is not ours to remove

        if (Answer(answer) == Answer::Respond) {
            // Answered: nothing is listened for any more.
            QVERIFY(!capture_->awaitingAnswers());
            QCOMPARE(screenshot.calls, 1);
            QCOMPARE(screenshot.parentWindow, QStringLiteral("x11:4a0001"));
            QCOMPARE(screenshot.options.value(QStringLiteral("interactive")), QVariant(false));
        }
        if (!opened.overlay) return;
        QVERIFY(QTest::qWaitForWindowExposed(opened.overlay));
        QCOMPARE(opened.overlay->geometry(), QRect(0, 0, 1920, 1080));
        // What the overlay shows is the screen, in the X screen's pixels, outside the legend.
        const QImage shown = opened.overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = Pattern(QSize(1920, 1080), 1);
        const QRect band(0, 400, 1920, 680);
        QCOMPARE(shown.copy(band), expected.copy(band));
        Q_UNUSED(scale);
        // The first real position brings the loupe.
        QVERIFY(!opened.overlay->pointerKnown());
        QTest::mouseMove(opened.overlay, QPoint(900, 650));
        QVERIFY(opened.overlay->pointerKnown());
        QVERIFY(opened.overlay->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(band) != expected.copy(band));
        delete opened.overlay;
    }

    // The ruler shows the portal's message and stays; a cancel says nothing, except on KDE, whose
    // portal answers so when it could not save the picture.
    void theRulerReportsAndStays_data()
    {
        QTest::addColumn<uint>("code");
        QTest::addColumn<QByteArray>("desktop"); // XDG_CURRENT_DESKTOP
        QTest::addColumn<QString>("message");    // a word of it; empty: none
        QTest::newRow("refused") << 2u << QByteArray("GNOME") << QStringLiteral("refused");
        QTest::newRow("cancelled") << 1u << QByteArray("GNOME") << QString();
        QTest::newRow("cancelled, no desktop named") << 1u << QByteArray() << QString();
        QTest::newRow("cancelled on a desktop named like KDE") << 1u << QByteArray("KDEish") << QString();
        QTest::newRow("no picture on KDE") << 1u << QByteArray("KDE") << QStringLiteral("~/Pictures");
        QTest::newRow("no picture on KDE, second in the list") << 1u << QByteArray("X-Custom:KDE")
                                                               << QStringLiteral("XDG_PICTURES_DIR");
        QTest::newRow("refused on KDE") << 2u << QByteArray("KDE") << QStringLiteral("refused");
    }
    void theRulerReportsAndStays()
    {
        QFETCH(uint, code);
        QFETCH(QByteArray, desktop);
        QFETCH(QString, message);
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CURRENT_DESKTOP"); });
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        FakeScreenshot screenshot(*portalBus_);
        screenshot.code = code;
        offer(screenshot, false);
        PortalScreenCapture portal(*client_, std::chrono::milliseconds(1500));
        CountingCapture capture(portal);
        quillane::testing::FakeServices fakes;
        PlatformServices services = fakes.services();
        services.capture = &capture;
        TForm1 form(services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect before = form.geometry();
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        // A second M while the picture is on its way asks no second time.
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QTRY_COMPARE(capture.answered, 1);
        QCOMPARE(screenshot.calls, 1);
        QCOMPARE(screenshot.parentWindow, QStringLiteral("x11:%1").arg(quintptr(form.winId()), 0, 16));
        auto* box = form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem"));
        QCOMPARE(box != nullptr, !message.isEmpty());
        if (box) {
            QVERIFY2(box->text().contains(message), qPrintable(box->text()));
            // Nothing the user could do about it from here.
            QVERIFY(!box->findChild<QPushButton*>(QStringLiteral("AskAgain")));
            box->accept();
        }
        QCOMPARE(form.geometry(), before);
        QVERIFY(form.isVisible());
        // Once answered, M asks again.
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QTRY_COMPARE(capture.answered, 2);
        QCOMPARE(screenshot.calls, 2);
        portal.settle(std::chrono::milliseconds(0));
    }

    // GNOME asks the user first, and the request waits however long the answer takes: past the
    // time-out the overlay still opens on Allow, with the portal's file removed; Deny is told
    // with the way to be asked again.
    void gnomeAsksFirst_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::newRow("Allow") << true;
        QTest::newRow("Deny") << false;
    }
    void gnomeAsksFirst()
    {
        QFETCH(bool, allow);
        FakeScreenshot screenshot(*portalBus_);
        screenshot.respond = false;
        offer(screenshot, true);
        const QString made = madeOnAnswer(screenshot);
        FakeDesktop desktop;
        QObject context;
        Opened opened;
        open(opened, desktop, context, std::chrono::milliseconds(1));
        QTRY_COMPARE(opened.notices.size(), 1);
        QVERIFY2(opened.notices.constFirst().contains(QStringLiteral("answer its dialog")),
                 qPrintable(opened.notices.constFirst()));
        QVERIFY(!opened.done);
        QVERIFY(capture_->awaitingAnswers());

        if (allow) {
            store_.answer = QStringLiteral("yes");
        } else {
            store_.answer = QStringLiteral("no");
            screenshot.code = 2;
            screenshot.fileBytes.clear();
        }
        screenshot.answer();
        QTRY_VERIFY(opened.done);
        QCOMPARE(opened.overlay != nullptr, allow);
        QVERIFY(!QFileInfo::exists(made));
        QTRY_VERIFY(!capture_->awaitingAnswers());
        if (allow) {
            QVERIFY(QTest::qWaitForWindowExposed(opened.overlay));
            delete opened.overlay;
            return;
        }
        QVERIFY(opened.problem.refusalKept);
        QVERIFY2(opened.problem.text.contains(QStringLiteral("Deny")), qPrintable(opened.problem.text));
        QVERIFY2(opened.problem.text.contains(
                     QStringLiteral("--dest org.freedesktop.impl.portal.PermissionStore --object-path "
                                    "/org/freedesktop/impl/portal/PermissionStore --method "
                                    "org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot "
                                    "screenshot ''")),
                 qPrintable(opened.problem.text));
        QVERIFY(!opened.problem.text.contains(QStringLiteral(" M ")));
    }

    // From the ruler: while GNOME asks, the ruler says so beside its dialog; after a Deny kept
    // by GNOME, Ask Again forgets it and asks, and Allow then opens the overlay.
    void theRulerAsksAgainAfterDeny()
    {
        FakeScreenshot screenshot(*portalBus_);
        screenshot.code = 2;
        offer(screenshot, true);
        store_.answer = QStringLiteral("no");
        PortalScreenCapture portal(*client_, std::chrono::milliseconds(60000));
        quillane::testing::FakeServices fakes;
        PlatformServices services = fakes.services();
        services.capture = &portal;
        TForm1 form(services);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QTRY_VERIFY(form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem")));
        auto* box = form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem"));
        QVERIFY2(box->text().contains(QStringLiteral("DeletePermission")), qPrintable(box->text()));
        auto* again = box->findChild<QPushButton*>(QStringLiteral("AskAgain"));
        QVERIFY(again);
        QCOMPARE(store_.forgotten, 0);

        screenshot.respond = false;
        screenshot.code = 0;
        const QString made = madeOnAnswer(screenshot);
        again->click();
        QTRY_COMPARE(screenshot.calls, 2);
        QCOMPARE(store_.forgotten, 1);
        QTRY_VERIFY(form.findChild<QMessageBox*>(QStringLiteral("MeasureWaiting")));
        auto* waiting = form.findChild<QMessageBox*>(QStringLiteral("MeasureWaiting"));
        QVERIFY(waiting->isVisible());
        QVERIFY(!waiting->isModal());
        QVERIFY(!QApplication::activeModalWidget());

        store_.answer = QStringLiteral("yes");
        screenshot.answer();
        QTRY_VERIFY(OpenOverlayCount() == 1);
        QVERIFY(!form.findChild<QMessageBox*>(QStringLiteral("MeasureWaiting")));
        QTRY_VERIFY(!QFileInfo::exists(made));
        portal.settle(std::chrono::milliseconds(0));
    }

    // An answer after the time-out, or after the program stopped waiting for it, brings a file
    // that is removed when it comes.
    void aLateAnswerLeavesNoFile_data()
    {
        QTest::addColumn<bool>("atExit");
        QTest::newRow("after the time-out") << false;
        QTest::newRow("while the program ends") << true;
    }
    void aLateAnswerLeavesNoFile()
    {
        QFETCH(bool, atExit);
        FakeScreenshot screenshot(*portalBus_);
        screenshot.respond = false;
        offer(screenshot, false);
        const QString made = madeOnAnswer(screenshot);
        FakeDesktop desktop;
        QObject context;
        Opened opened;
        open(opened, desktop, context, atExit ? std::chrono::milliseconds(60000) : std::chrono::milliseconds(1));
        QTRY_COMPARE(screenshot.calls, 1);
        if (!atExit) {
            QTRY_VERIFY(opened.done);
            QVERIFY2(opened.problem.text.contains(QStringLiteral("restart the desktop portal")),
                     qPrintable(opened.problem.text));
            QVERIFY(capture_->awaitingAnswers());
            screenshot.answer();
        } else {
            // The answer comes while the program waits for it before it ends: settled on return.
            QTimer::singleShot(0, &screenshot, [&screenshot] { screenshot.answer(); });
            capture_->settle(std::chrono::seconds(30));
            QVERIFY(!capture_->awaitingAnswers());
            QVERIFY(!QFileInfo::exists(made));
        }
        QTRY_VERIFY(!capture_->awaitingAnswers());
        QVERIFY(!QFileInfo::exists(made));
        // Nothing shows after the fact.
        QCOMPARE(opened.done, !atExit);
        QVERIFY(!opened.overlay);
    }

    // A picture that arrives while a modal dialog is open is not shown over it, where the overlay
    // could get no input: once the dialog closes, a fresh one opens the overlay.
    void anAnswerDuringAModalDialogWaitsForIt()
    {
        quillane::testing::FakeServices fakes;
        fakes.capture.later = true;
        TForm1 form(fakes.services());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QCOMPARE(fakes.capture.requests, 1);
        QDialog dialog(&form);
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        QVERIFY(fakes.capture.answer());
        QCOMPARE(OpenOverlayCount(), 0);
        QCOMPARE(fakes.capture.requests, 1);

        dialog.reject();
        QTRY_COMPARE(fakes.capture.requests, 2);
        QVERIFY(fakes.capture.answer());
        QCOMPARE(OpenOverlayCount(), 1);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Under XWayland the overlay learns where the pointer is only when it moves over it: keys
    // that measure, move or copy at the pointer do nothing until then.
    void keysWaitForThePointer()
    {
        FakeDesktop desktop;
        QCursor::setPos(960, 700);
        QImage picture(1920, 1080, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(QRect(500, 400, 300, 200), Qt::black);
        MeasureOverlay overlay(desktop, picture, QPoint(0, 0), ruPixel, AxisCalibration{96, 96, 0.0, 0.0});
        overlay.setAttribute(Qt::WA_DeleteOnClose, false);
        overlay.waitForPointer();
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const QPoint before = overlay.pointer();
        for (const Qt::Key key : {Qt::Key_3, Qt::Key_Return, Qt::Key_Space, Qt::Key_Space, Qt::Key_Enter, Qt::Key_Right})
            QTest::keyClick(&overlay, key);
        QTest::keyClick(&overlay, Qt::Key_C);
        QTest::keyClick(&overlay, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(overlay.pinned().empty());
        QCOMPARE(overlay.pointer(), before);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

        // The gaps are measured where the user sees the pointer.
        QTest::mouseMove(&overlay, QPoint(900, 650));
        QTest::keyClick(&overlay, Qt::Key_Return);
        QCOMPARE(overlay.pinned().size(), std::size_t(1));
        QCOMPARE(overlay.pinned().front().pointer, (PixelPoint{900, 650}));
    }
};

QTEST_MAIN(TestScreenshotPortal)
#include "tst_screenshot_portal.moc"
