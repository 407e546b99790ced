// The measuring overlay in a Wayland session: its picture comes from a screenshot portal, here a
// fake one on a private bus that this test starts, answering as each row asks.
#include "fakes.h"
#include "measure/measure_launcher.h"
#include "measure/measure_overlay.h"
#include "platform/portal_picture_file.h"
#include "platform/screenshot_portal.h"
#include "platform/wayland_session.h"
#include "ruler_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QMessageBox>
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

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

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

} // namespace

// The portal's Screenshot method: writes the row's file, answers on the Request path it predicts
// from the caller's name and token, before its reply to the call when it answers at all.
class FakeScreenshot final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    explicit FakeScreenshot(QDBusConnection bus) : bus_(std::move(bus)) {}
    bool respond = true;
    uint code = 0;
    QString uri;
    QByteArray fileBytes; // written to `filePath` when the call arrives, unless empty
    QString filePath;
    QString parentWindow;
    QVariantMap options;
    int calls = 0;

public slots:
    QDBusObjectPath Screenshot(const QString& parent, const QVariantMap& givenOptions)
    {
        ++calls;
        parentWindow = parent;
        options = givenOptions;
        const QString path =
            ScreenshotPortal::RequestPath(message().service(), givenOptions.value(QStringLiteral("handle_token")).toString());
        if (!fileBytes.isEmpty()) {
            QFile file(filePath);
            if (file.open(QIODevice::WriteOnly)) file.write(fileBytes);
        }
        if (respond) {
            QDBusMessage response =
                QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            QVariantMap results;
            if (!uri.isEmpty()) results.insert(QStringLiteral("uri"), uri);
            response << code << results;
            bus_.send(response);
        }
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
};

// Some other portal interface at the same place: the desktop has a portal without screenshots.
class FakeSettings final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public slots:
    uint version() { return 1; }
};

class TestScreenshotPortal : public QObject {
    Q_OBJECT

private:
    QTemporaryDir busDir_;
    QProcess daemon_;
    QString address_;
    std::unique_ptr<QDBusConnection> client_;
    std::unique_ptr<QDBusConnection> portalBus_;
    std::unique_ptr<QTemporaryDir> files_;

    struct Opened {
        bool done = false;
        MeasureOverlay* overlay = nullptr;
        QString problem;
    };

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
        SetScreenshotPortalForTesting(std::nullopt);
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
    }

    void cleanup()
    {
        portalBus_->unregisterObject(kPath);
        portalBus_->unregisterService(kService);
        SetScreenshotPortalForTesting(std::nullopt);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<MeasureOverlay*>(widget)) delete widget;
    }

    void knowsAWaylandSession_data()
    {
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QStringList>("outputs");
        QTest::addColumn<bool>("wayland");
        QTest::newRow("X11") << QByteArray() << QByteArray("x11") << QStringList{QStringLiteral("HDMI-1")} << false;
        QTest::newRow("nothing known") << QByteArray() << QByteArray() << QStringList() << false;
        QTest::newRow("WAYLAND_DISPLAY") << QByteArray("wayland-1") << QByteArray() << QStringList() << true;
        QTest::newRow("blank WAYLAND_DISPLAY") << QByteArray("  ") << QByteArray("x11") << QStringList() << false;
        QTest::newRow("session type") << QByteArray() << QByteArray("Wayland") << QStringList() << true;
        QTest::newRow("XWayland outputs") << QByteArray() << QByteArray()
                                          << QStringList{QStringLiteral("XWAYLAND0"), QStringLiteral("XWAYLAND1")} << true;
        QTest::newRow("an output merely named so") << QByteArray() << QByteArray() << QStringList{QStringLiteral("xwayland")}
                                                   << false;
    }
    void knowsAWaylandSession()
    {
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, sessionType);
        QFETCH(QStringList, outputs);
        QFETCH(bool, wayland);
        QCOMPARE(LooksLikeWaylandSession(waylandDisplay, sessionType, outputs), wayland);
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

        SetScreenshotPortalForTesting(PortalForTesting{*client_, std::chrono::milliseconds(1500)});
        // Where X last saw the pointer: no loupe may appear there.
        QCursor::setPos(960, 700);
        FakeDesktop desktop;
        QObject context;
        Opened opened;
        OpenMeasureOverlay(desktop, ruPixel, AxisCalibration{96, 96, 0.0, 0.0}, {}, &context, QStringLiteral("x11:4a0001"),
                           [&opened](MeasureOverlay* overlay, const QString& why) {
                               opened = {true, overlay, why};
                           });
        // Never the X server's picture in the meantime.
        QVERIFY(!opened.done);
        QTRY_VERIFY_WITH_TIMEOUT(opened.done, 5000);

        QCOMPARE(opened.overlay != nullptr, opens);
        if (problem.isEmpty())
            QVERIFY2(opened.problem.isEmpty(), qPrintable(opened.problem));
        else
            QVERIFY2(opened.problem.contains(problem), qPrintable(opened.problem));
        if (!kept.isEmpty()) QCOMPARE(QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(), fileRemains);
        if (Uri(uri) == Uri::Link) QVERIFY(QFileInfo::exists(picturePath)); // the link's target is not ours to remove

        if (Answer(answer) == Answer::Respond) {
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
        QVERIFY(portalBus_->registerService(kService));
        QVERIFY(portalBus_->registerObject(kPath, &screenshot, QDBusConnection::ExportAllSlots));
        SetScreenshotPortalForTesting(PortalForTesting{*client_, std::chrono::milliseconds(1500)});
        quillane::testing::FakeServices fakes;
        TForm1 form(fakes.services());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QRect before = form.geometry();
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        // A second M while the picture is on its way asks no second time.
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QTRY_COMPARE(screenshot.calls, 1);
        QCOMPARE(screenshot.parentWindow, QStringLiteral("x11:%1").arg(quintptr(form.winId()), 0, 16));
        if (!message.isEmpty()) {
            QTRY_VERIFY(form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem")));
            auto* box = form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem"));
            QVERIFY2(box->text().contains(message), qPrintable(box->text()));
            box->accept();
        } else {
            QTest::qWait(300);
            QVERIFY(!form.findChild<QMessageBox*>(QStringLiteral("MeasureProblem")));
        }
        QCOMPARE(form.geometry(), before);
        QVERIFY(form.isVisible());
        // Once answered, M asks again.
        form.FormKeyDown(Qt::Key_M, Qt::NoModifier);
        QTRY_COMPARE(screenshot.calls, 2);
        QTest::qWait(100);
        for (QMessageBox* box : form.findChildren<QMessageBox*>()) box->accept();
    }
};

QTEST_MAIN(TestScreenshotPortal)
#include "tst_screenshot_portal.moc"
