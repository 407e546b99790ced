// The portal's side of the measuring overlay in a Wayland session: knowing the session, the
// Request path, reading the picture the portal points at, and an answer that comes too late. The
// portal is a fake one on a private bus that the test starts, answering as each row asks.
#include "fakes.h"
#include "platform/portal_picture_file.h"
#include "platform/screenshot_portal.h"
#include "platform/wayland_session.h"
#include "portal_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace quillane;
using namespace quillane::testing;

namespace {

// How the fake portal behaves in a row: Respond answers each request; Silent is registered and
// called but never answers; NoService leaves the service name unclaimed on the bus; NoInterface
// claims it but exports FakeSettings at the portal's path instead of the screenshot fake (see the
// branches at the start of overlayFromThePortal).
enum class Answer { Respond, Silent, NoService, NoInterface };
// What the portal's answer points at.
enum class Uri { Made, MadeOnLocalhost, MadeEarlier, NotFile, Missing, Link, Fifo, Folder };

// Bitwise CRC-32 with the reflected polynomial PNG uses for its chunk checksums: starts from all
// ones, takes each byte's eight bits from the lowest, and complements the result, so the chunks
// built below pass a decoder's CRC check.
std::uint32_t Crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        // `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise, so the
        // polynomial is XORed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG file whose header claims `claimed` pixels: what a decompression bomb looks like
// before it is decoded.
QByteArray PngClaiming(QSize claimed)
{
    // A real 1 x 1 PNG is written first, so everything but the size in IHDR is valid and its image
    // data still holds a single pixel.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    // Signature (8), length (4), "IHDR" (4), width and height (8), the rest (5), CRC (4).
    const auto put = [&png](int at, std::uint32_t value) {
        // Big-endian, most significant byte first: i = 0 takes bits 24 to 31.
        for (int i = 0; i < 4; ++i) png[at + i] = char((value >> (24 - 8 * i)) & 0xff);
    };
    // Width sits at byte 16 and height at byte 20: 8 of signature, 4 of length and 4 of "IHDR"
    // come before them.
    put(16, std::uint32_t(claimed.width()));
    put(20, std::uint32_t(claimed.height()));
    // The CRC covers the chunk type and its 13 data bytes, bytes 12 to 28, and is stored at 29;
    // without recomputing it the file would fail as corrupt rather than as too large.
    put(29, Crc32(png.mid(12, 17)));
    return png;
}

// `png` with one more chunk right after its header.
QByteArray WithChunk(QByteArray png, const QByteArray& type, const QByteArray& data)
{
    // Chunk layout: a big-endian length counting only the data, then type, data and a CRC.
    QByteArray chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((data.size() >> shift) & 0xff);
    chunk += type + data;
    // mid(4) skips the length, so the CRC covers type and data as PNG requires.
    const std::uint32_t crc = Crc32(chunk.mid(4));
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((crc >> shift) & 0xff);
    // Signature (8) and IHDR (25).
    return png.insert(33, chunk);
}

// `png` with its image data cut in half, in one chunk, and IEND after it: whole as a file, short of
// its rows.
QByteArray WithDataHalved(const QByteArray& png)
{
    // Walks the chunks from just past the signature; each takes 12 bytes beyond its data (length,
    // type, CRC), and the loop stops when fewer than 12 bytes are left. The payloads of every IDAT
    // are joined into one zlib stream.
    QByteArray data;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(qFromBigEndian<quint32>(png.constData() + at));
        if (png.mid(at + 4, 4) == "IDAT") data += png.mid(at + 8, length);
        at += 12 + length;
    }
    // Keeps the signature and IHDR only; the rebuilt file then holds one IDAT and IEND, with no
    // other chunks.
    QByteArray cut = png.left(33);
    const auto put = [&cut](const QByteArray& type, const QByteArray& bytes) {
        for (int shift = 24; shift >= 0; shift -= 8) cut += char((bytes.size() >> shift) & 0xff);
        // CRC over type and data, matching the order the bytes are appended next.
        const std::uint32_t crc = Crc32(type + bytes);
        cut += type + bytes;
        for (int shift = 24; shift >= 0; shift -= 8) cut += char((crc >> shift) & 0xff);
    };
    // Half the zlib stream: the chunk structure and IEND are well formed, but decompression ends
    // before the last rows.
    put("IDAT", data.left(data.size() / 2));
    put("IEND", QByteArray());
    return cut;
}

// A keyword, its end and a compression method, then a zlib stream inflating to `inflated` zeros.
QByteArray Bomb(qsizetype inflated)
{
    // The 12-byte literal includes its terminating NUL, which ends the keyword; the next zero byte
    // is compression method 0. qCompress prefixes four bytes of uncompressed length, so mid(4)
    // leaves a bare zlib stream, small on disk but inflating to `inflated` zeros.
    return QByteArray("Raw profile", 12) + char(0) + qCompress(QByteArray(inflated, '\0'), 9).mid(4);
}

} // namespace

// Some other portal interface at the same place: the desktop has a portal without screenshots.
class FakeSettings final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public slots:
    // One exported slot, so the object registers on the bus under this interface while offering no
    // Screenshot method.
    uint version() { return 1; }
};

// Runs against the fixture's private bus portalBus_, its folder files_, its capture_ and its open
// helper, which fills an Opened with the result, overlay and notices.
class TestPortalPicture : public PortalFixture {
    Q_OBJECT

private slots:
    // Rows for LooksLikeWaylandSession. Signs from an X server decide over the environment: a
    // nested X server stays non-Wayland despite WAYLAND_DISPLAY and session type. Without one, a
    // non-blank WAYLAND_DISPLAY is enough, a blank one is not, and the session type matches
    // "Wayland" in capitals too.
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
        // Output names as XWayland gives them count, while a single lowercase "xwayland" output in
        // the next row does not.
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
        // No X server is passed as an empty optional, not as signs with nothing in them.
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
        // Columns hold the enum as int so QFETCH needs no registered type.
        const int none = int(PortalFileProblem::None), other = int(PortalFileProblem::NotTheScreen);
        QTest::newRow("the same size") << QSize(64, 36) << QSize(64, 36) << none << QSize(64, 36);
        QTest::newRow("twice") << QSize(128, 72) << QSize(64, 36) << none << QSize(64, 36);
        QTest::newRow("one and a half") << QSize(96, 54) << QSize(64, 36) << none << QSize(64, 36);
        // These rows bound the tolerance against a 64 x 36 screen: one extra row is taken as
        // rounding, two are refused, and the same two-row surplus at twice the size (128 x 76) is
        // refused too.
        QTest::newRow("a row more, within rounding") << QSize(64, 37) << QSize(64, 36) << none << QSize(64, 36);
        QTest::newRow("1 x 1") << QSize(1, 1) << QSize(64, 36) << other << QSize(0, 0);
        QTest::newRow("two rows more") << QSize(64, 38) << QSize(64, 36) << other << QSize(0, 0);
        QTest::newRow("3% off at twice") << QSize(128, 76) << QSize(64, 36) << other << QSize(0, 0);
        // An invalid screen size turns the comparison off: even 1 x 1 is read and kept at its own
        // size.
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
        // The source reads straight from `bytes`, which must outlive it.
        MemorySource source(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
        const PortalFile file = ReadPortalPicture(source, screen);
        QCOMPARE(int(file.problem), problem);
        // The header's size is reported whether or not the picture is refused.
        QCOMPARE(file.size, picture);
        // A refused picture comes back as a null QImage, whose size is 0 x 0.
        QCOMPARE(file.picture.size(), result);
        if (file.problem == PortalFileProblem::NotTheScreen) {
            // The message names both sizes with a multiplication sign, e.g. "128 × 76" and "64 ×
            // 36".
            const QString message = PortalPictureShapeProblem(file.size, file.screen);
            QVERIFY2(message.contains(QStringLiteral("%1 × %2").arg(picture.width()).arg(picture.height())), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("%1 × %2").arg(screen.width()).arg(screen.height())), qPrintable(message));
        }
    }

    void requestPathFollowsTheCallersName()
    {
        // The unique name loses its leading colon and its dots become underscores (":1.42" gives
        // "1_42"), then the handle token is appended under the portal's request path.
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

        // Encodes an image as PNG bytes in memory; a failed save leaves the bytes empty.
        const auto png = [](const QImage& image) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        const QByteArray screen = png(Pattern(QSize(1920, 1080), 1));
        // The same pattern at a scale of 2, as a desktop with doubled output scale would hand it
        // over; it must still show at the X screen's size.
        const QByteArray doubled = png(Pattern(QSize(1920, 1080), 2));
        // The word every message about a file that could not be read carries.
        const QString unreadable = QStringLiteral("read safely");
        const int respond = int(Answer::Respond);
        QTest::newRow("the screen") << respond << 0u << int(Uri::Made) << screen << 1 << QString() << true << false;
        QTest::newRow("an output scale of 2") << respond << 0u << int(Uri::Made) << doubled << 2 << QString() << true << false;
        QTest::newRow("file://localhost") << respond << 0u << int(Uri::MadeOnLocalhost) << screen << 1 << QString() << true
                                          << false;
        // The only row whose file the test writes itself, dated before the request; it is expected
        // to stay, while each file the portal writes on answering is expected gone.
        QTest::newRow("a file from before the request stays")
            << respond << 0u << int(Uri::MadeEarlier) << screen << 1 << QString() << true << true;
        // Code 1 is a cancel: no overlay and no message; code 2 is a refusal and is reported.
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
        // Both PNGs hold one pixel of data; only the size in their headers makes them too large.
        QTest::newRow("20000 x 20000") << respond << 0u << int(Uri::Made) << PngClaiming(QSize(20000, 20000)) << 1
                                       << QStringLiteral("too large") << false << false;
        QTest::newRow("a decompression bomb") << respond << 0u << int(Uri::Made) << PngClaiming(QSize(16000, 16000)) << 1
                                              << QStringLiteral("too large") << false << false;
        QTest::newRow("another shape") << respond << 0u << int(Uri::Made) << png(Pattern(QSize(1000, 1000), 1)) << 1
                                       << QStringLiteral("shape") << false << false;
        QTest::newRow("1 x 1") << respond << 0u << int(Uri::Made) << png(Pattern(QSize(1, 1), 1)) << 1
                               << QStringLiteral("shape") << false << false;
        // Ten rows more than 1080 are refused, though a single row passes in
        // pictureHeldAgainstTheScreen.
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
        // 15% of a progressive JPEG: the file stops inside its scans.
        QTest::newRow("a cut JPEG") << respond << 0u << int(Uri::Made) << jpeg.left(jpeg.size() * 15 / 100) << 1
                                    << unreadable << false << false;
        // Metadata is passed over unread, however much it is or inflates to.
        QTest::newRow("12 MiB of text") << respond << 0u << int(Uri::Made)
                                        << WithChunk(screen, "tEXt", "Comment" + QByteArray(1, '\0') + QByteArray(12 << 20, 'a'))
                                        << 1 << QString() << true << false;
        // About 64 MiB of zeros once inflated; the row expects the overlay to open with no
        // message.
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

        // Each row gets a fresh fake; the NoService row never claims kService, and the NoInterface
        // row exports FakeSettings at kPath.
        FakeScreenshot screenshot(*portalBus_);
        FakeSettings settings;
        if (Answer(answer) != Answer::NoService) QVERIFY(portalBus_->registerService(kService));
        if (Answer(answer) == Answer::NoInterface)
            QVERIFY(portalBus_->registerObject(kPath, &settings, QDBusConnection::ExportAllSlots));
        else
            QVERIFY(portalBus_->registerObject(kPath, &screenshot, QDBusConnection::ExportAllSlots));
        // Only Respond answers; Silent still receives the call but leaves it unanswered.
        screenshot.respond = Answer(answer) == Answer::Respond;
        screenshot.code = code;

        const QString picturePath = files_->filePath(QStringLiteral("screenshot.png"));
        // Empty for Missing, where nothing exists, so the check on what remains is skipped there.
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
            // Both access and modification time are set an hour back, one entry each in the array
            // utimes expects.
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
            // Opening a FIFO for reading blocks until a writer appears; the row expects only the
            // unreadable message and the FIFO left in place.
            QCOMPARE(::mkfifo(QFile::encodeName(picturePath).constData(), 0600), 0);
            screenshot.uri = QUrl::fromLocalFile(picturePath).toString();
            kept = picturePath;
            break;
        case Uri::Folder:
            // A folder under the picture's name, at the same path the URI gives.
            QVERIFY(QDir(files_->path()).mkdir(QStringLiteral("screenshot.png")));
            screenshot.uri = QUrl::fromLocalFile(picturePath).toString();
            kept = picturePath;
            break;
        // The portal writes the real picture, and the answer points at a symbolic link to it; kept
        // is the link, and the target is checked separately below.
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
        // 1500 ms is the wait for the portal; the Silent row expects a message saying "within".
        open(opened, desktop, context, std::chrono::milliseconds(1500));
        // Never the X server's picture in the meantime.
        QVERIFY(!opened.done);
        // 5000 ms leaves room beyond that 1500 ms time-out.
        QTRY_VERIFY_WITH_TIMEOUT(opened.done, 5000);

        QCOMPARE(opened.overlay != nullptr, opens);
        if (problem.isEmpty())
            QVERIFY2(opened.problem.text.isEmpty(), qPrintable(opened.problem.text));
        else
            QVERIFY2(opened.problem.text.contains(problem), qPrintable(opened.problem.text));
        QVERIFY(!opened.problem.refusalKept);
        // Without GNOME's backend nothing is asked of the user.
        QVERIFY(opened.notices.isEmpty());
        // QFileInfo::exists follows links, so isSymLink also counts the link itself as remaining.
        if (!kept.isEmpty()) QCOMPARE(QFileInfo::exists(kept) || QFileInfo(kept).isSymLink(), fileRemains);
        if (Uri(uri) == Uri::Link) QVERIFY(QFileInfo::exists(picturePath)); // the link's target is not ours to remove

        if (Answer(answer) == Answer::Respond) {
            // Answered: nothing is listened for any more.
            QVERIFY(!capture_->awaitingAnswers());
            // One call per request, given the window handle in "x11:" form and asked not to be
            // interactive.
            QCOMPARE(screenshot.calls, 1);
            QCOMPARE(screenshot.parentWindow, QStringLiteral("x11:4a0001"));
            QCOMPARE(screenshot.options.value(QStringLiteral("interactive")), QVariant(false));
        }
        if (!opened.overlay) return;
        QVERIFY(QTest::qWaitForWindowExposed(opened.overlay));
        // The overlay covers the X screen's 1920 x 1080 even when the picture came at scale 2.
        QCOMPARE(opened.overlay->geometry(), QRect(0, 0, 1920, 1080));
        // What the overlay shows is the screen, in the X screen's pixels, outside the legend.
        const QImage shown = opened.overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = Pattern(QSize(1920, 1080), 1);
        // Rows 400 to 1079 of the screen; the loupe is absent here because the pointer position is
        // not yet known.
        const QRect band(0, 400, 1920, 680);
        QCOMPARE(shown.copy(band), expected.copy(band));
        Q_UNUSED(scale);
        // The first real position brings the loupe.
        QVERIFY(!opened.overlay->pointerKnown());
        // A move over the overlay sets the pointer, and the loupe then changes the same band.
        QTest::mouseMove(opened.overlay, QPoint(900, 650));
        QVERIFY(opened.overlay->pointerKnown());
        QVERIFY(opened.overlay->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(band) != expected.copy(band));
        // Ownership of the overlay is the test's.
        delete opened.overlay;
    }

    // An answer after the time-out, or after the program stopped waiting for it, brings a file
    // that is removed when it comes.
    void aLateAnswerLeavesNoFile_data()
    {
        // Two ways the answer is late: the time-out has fired, or the program is waiting for
        // outstanding answers before it ends.
        QTest::addColumn<bool>("atExit");
        QTest::newRow("after the time-out") << false;
        QTest::newRow("while the program ends") << true;
    }
    void aLateAnswerLeavesNoFile()
    {
        QFETCH(bool, atExit);
        FakeScreenshot screenshot(*portalBus_);
        // The fake never answers by itself; madeOnAnswer gives the file path that answer() writes.
        screenshot.respond = false;
        offer(screenshot, false);
        const QString made = madeOnAnswer(screenshot);
        FakeDesktop desktop;
        QObject context;
        Opened opened;
        // 1 ms makes the time-out fire at once; 60 s keeps it from firing, so only settle() can
        // end the wait.
        open(opened, desktop, context, atExit ? std::chrono::milliseconds(60000) : std::chrono::milliseconds(1));
        QTRY_COMPARE(screenshot.calls, 1);
        if (!atExit) {
            QTRY_VERIFY(opened.done);
            QVERIFY2(opened.problem.text.contains(QStringLiteral("restart the desktop portal")),
                     qPrintable(opened.problem.text));
            // Still listening after the time-out, so the late answer is received and its file can
            // be removed.
            QVERIFY(capture_->awaitingAnswers());
            screenshot.answer();
        } else {
            // The answer comes while the program waits for it before it ends: settled on return.
            QTimer::singleShot(0, &screenshot, [&screenshot] { screenshot.answer(); });
            // settle runs the event loop for up to 30 s, so the answer queued just before arrives
            // during it and is dealt with before it returns.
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

};

// Creates the application object and runs every slot, with its rows, in declaration order.
QTEST_MAIN(TestPortalPicture)
#include "tst_portal_picture.moc"
