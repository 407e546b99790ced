// Ctrl+S on the measuring overlay: the frozen screen with its pins, saved as a picture.
#include "measure_overlay_fixture.h"
#include "platform/picture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <ctime>
#include <memory>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

using namespace quillane;
using quillane::testing::FakeDesktop;
using quillane::testing::MeasureOverlayFixture;
using quillane::testing::Send;
using quillane::testing::WhiteWithBlackBox;

namespace {

// Sets an environment variable for one test and puts it back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        // qEnvironmentVariableIsSet tells a variable set to an empty value from an unset one,
        // which qgetenv alone cannot, so an empty original value comes back as empty rather than
        // being removed.
        if (qEnvironmentVariableIsSet(name)) was_ = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    // Puts back exactly the earlier state, set or unset. Objects that override the same name are
    // destroyed in reverse order of creation, so a test's own override unwinds to the fixture's
    // value and then to the process's original.
    ~ScopedVariable()
    {
        if (was_) qputenv(name_, *was_);
        else qunsetenv(name_);
    }

private:
    // Only the pointer is kept. Every caller passes a string literal, which outlives the object.
    const char* name_;
    // Left empty when the variable was unset at construction, so the destructor unsets it again.
    std::optional<QByteArray> was_;
};

// Lists the entries that are files, sorted by name. The "home" file made by a failing-save case
// therefore shows here, while folders do not.
QStringList FilesIn(const QString& folder)
{
    // QDir::Hidden matters because a save's temporaries start with a dot. Without it a leftover
    // temporary would pass the checks that a folder holds one picture or nothing.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives the plain name a save at `when` is expected to take, in local time with zero-padded
// fields, so second 9 is written 09.
QString NameAt(std::time_t when)
{
    std::tm local {};
    // Converts with the local time zone, as the callers do when they hand the same time to the
    // save.
    localtime_r(&when, &local);
    char stamp[64];
    // With a four-digit year the result is 32 characters, well inside the 64-byte buffer.
    std::strftime(stamp, sizeof stamp, "Quillane %Y-%m-%d %H-%M-%S.png", &local);
    // The format produces only ASCII, so Latin-1 decoding is enough.
    return QString::fromLatin1(stamp);
}

} // namespace

// Each slot runs on a fresh overlay from the fixture. init and cleanup redirect saves into a
// temporary pictures folder and empty that folder between tests.
class TestMeasureSave : public MeasureOverlayFixture {
    Q_OBJECT

private:
    // A line, a box and the gaps around the black box, then the pointer away from all of them.
    static void pinThree(MeasureOverlay* overlay)
    {
        // Key 1 picks the line tool, and the drag from (200, 300) to (1400, 700) pins a line.
        QTest::keyClick(overlay, Qt::Key_1);
        Send(overlay, QEvent::MouseButtonPress, QPoint(200, 300), Qt::LeftButton);
        Send(overlay, QEvent::MouseMove, QPoint(1400, 700));
        Send(overlay, QEvent::MouseButtonRelease, QPoint(1400, 700), Qt::LeftButton);
        // Key 2 and the drag from (600, 350) to (900, 650) pin a box that overlaps the black box.
        QTest::keyClick(overlay, Qt::Key_2);
        Send(overlay, QEvent::MouseButtonPress, QPoint(600, 350), Qt::LeftButton);
        Send(overlay, QEvent::MouseMove, QPoint(900, 650));
        Send(overlay, QEvent::MouseButtonRelease, QPoint(900, 650), Qt::LeftButton);
        // Key 3, then a press and release at one point with no move, pins a gaps measurement at
        // (1000, 500).
        QTest::keyClick(overlay, Qt::Key_3);
        Send(overlay, QEvent::MouseButtonPress, QPoint(1000, 500), Qt::LeftButton);
        Send(overlay, QEvent::MouseButtonRelease, QPoint(1000, 500), Qt::LeftButton);
        // Back to the line tool with no button held, so the move to (1700, 950) makes no fourth
        // pin and only moves the loupe away.
        QTest::keyClick(overlay, Qt::Key_1);
        Send(overlay, QEvent::MouseMove, QPoint(1700, 950));
    }
    // Callers read the folder straight after this returns, so the save has finished by the time
    // the key event is handled.
    static void save(MeasureOverlay* overlay) { QTest::keyClick(overlay, Qt::Key_S, Qt::ControlModifier); }

    // One folder serves all of this object's tests. cleanup empties it instead of making a new
    // one.
    QTemporaryDir pictures_;
    // Held by pointer so init can install the override and cleanup can end it before the next
    // test.
    std::unique_ptr<ScopedVariable> picturesVariable_;

private slots:
    void init()
    {
        MeasureOverlayFixture::init();
        QVERIFY(pictures_.isValid());
        // Points XDG_PICTURES_DIR at the temporary folder, so Ctrl+S writes there and not into the
        // user's pictures.
        picturesVariable_ = std::make_unique<ScopedVariable>("XDG_PICTURES_DIR", QFile::encodeName(pictures_.path()));
    }
    void cleanup()
    {
        // The override is restored first. Any ScopedVariable a test made has already unwound to
        // the value set here.
        picturesVariable_.reset();
        // Only the folder's contents go. The folder itself lasts as long as the test object.
        for (const QString& name : FilesIn(pictures_.path())) QFile::remove(pictures_.filePath(name));
        MeasureOverlayFixture::cleanup();
    }

    void savedPictureIsWhatTheOverlayShowsUnderItsPins_data()
    {
        QTest::addColumn<bool>("twoMonitors");
        // Each row is run once on a single 1920 x 1080 monitor and once with a second monitor
        // beside it.
        QTest::newRow("one monitor") << false;
        QTest::newRow("two monitors") << true;
    }
    void savedPictureIsWhatTheOverlayShowsUnderItsPins()
    {
        QFETCH(bool, twoMonitors);
        FakeDesktop desktop;
        // A 1280 x 1024 monitor to the right of the first, so the overlay spans both and the
        // picture must too.
        if (twoMonitors)
            desktop.others.push_back(Monitor{QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024), 96, 96});
        // Pixels fix the label text, so the pinned labels drawn in the picture are known.
        const auto overlay = open(ruPixel, &desktop);
        QVERIFY(overlay);
        pinThree(overlay.get());
        const std::vector<Measurement> pinned = overlay->pinned();
        // The line, box and gaps pin are there. The last move in pinThree added nothing.
        QCOMPARE(pinned.size(), std::size_t{3});

        save(overlay.get());
        const QStringList files = FilesIn(pictures_.path());
        // Exactly one new file: the save leaves no temporary beside the picture.
        QCOMPARE(files.size(), 1);
        const QString path = pictures_.filePath(files.first());
        QImage saved;
        QVERIFY(saved.load(path, "PNG"));
        // The notice gives the full path. The save does not clear the pins or close the overlay.
        QCOMPARE(overlay->notice(), QStringLiteral("Saved as %1").arg(path));
        QCOMPARE(overlay->pinned().size(), pinned.size());
        QVERIFY(overlay->isVisible());

        // Every monitor, at the picture's own size, and not the bare picture: the pins are in it.
        const QImage bare = WhiteWithBlackBox(overlay->size());
        // For two monitors the overlay is their united size, and the picture must match it, not
        // only the first monitor.
        QCOMPARE(saved.size(), bare.size());
        // Converted to RGB32, the format the grab is converted to as well, so pixel values compare
        // equal however the PNG decoded.
        saved = saved.convertToFormat(QImage::Format_RGB32);
        QVERIFY(saved != bare);
        // Pixel for pixel what the overlay paints, where the loupe and the legend are not.
        QTest::qWait(50);
        const QImage shown = overlay->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const MeasureOverlay::Layout layout = overlay->layout();
        // The loupe rectangle, widened by one pixel on every side, and the legend are left out of
        // the comparison. They follow the pointer and are absent from the saved picture.
        const QRegion hidden = QRegion(layout.loupe.adjusted(-1, -1, 1, 1)).united(layout.legend);
        // A loupe is on screen, so the exclusion and the checks below it are not vacuous.
        QVERIFY(!layout.loupe.isEmpty());
        int compared = 0;
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                if (hidden.contains(QPoint(x, y))) continue;
                ++compared;
                if (saved.pixel(x, y) != shown.pixel(x, y)) {
                    // Prints at most the first ten differing pixels to keep a failure's log
                    // readable.
                    if (differing < 10) qDebug() << x << y << Qt::hex << saved.pixel(x, y) << shown.pixel(x, y);
                    ++differing;
                }
            }
        QCOMPARE(differing, 0);
        // More than nine tenths of the pixels must have been compared, so the excluded area cannot
        // quietly cover most of the picture. For 1920 x 1080 that is over 1,866,240 pixels.
        QVERIFY(compared > shown.width() * shown.height() * 9 / 10);
        // The loupe and the legend are not in it: there the picture shows what lies under them.
        const QPoint inLoupe = layout.loupe.center();
        // The centre of the loupe in the picture equals the bare picture's pixel there.
        QCOMPARE(saved.pixel(inLoupe), bare.pixel(inLoupe));
        const QPoint inLegend = layout.legend.center();
        QCOMPARE(saved.pixel(inLegend), bare.pixel(inLegend));
    }

    void namedByTheTimeWithoutReplacingAFile()
    {
        // The default desktop is 1920 x 1080, which the size check on the new files relies on.
        const auto overlay = open();
        QVERIFY(overlay);
        pinThree(overlay.get());
        // Files of this name already there, for every second the save may take.
        const std::time_t now = std::time(nullptr);
        QStringList taken;
        // Twelve names are taken, from one second before now to ten after. Wherever in that span
        // the two saves land, the plain timestamp name is never free.
        for (std::time_t t = now - 1; t <= now + 10; ++t) {
            QFile file(pictures_.filePath(NameAt(t)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The content "keep" lets the loop below detect any file that was overwritten or
            // truncated.
            file.write("keep");
            taken << file.fileName();
        }
        save(overlay.get());
        // Two saves in a row. Each must pick its own free numbered name, not the other's.
        save(overlay.get());
        for (const QString& path : taken) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep"));
        }
        QStringList added = FilesIn(pictures_.path());
        // Removes the pre-made names, leaving only what the two saves added.
        for (const QString& path : taken) added.removeAll(QFileInfo(path).fileName());
        QCOMPARE(added.size(), 2);
        static const QRegularExpression kName(
            QStringLiteral("^Quillane \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d \\((2|3)\\)\\.png$"));
        for (const QString& name : added) {
            QVERIFY2(kName.match(name).hasMatch(), qPrintable(name));
            // Each added file must decode as a picture of the desktop's full size.
            QVERIFY(QImage(pictures_.filePath(name)).size() == QSize(1920, 1080));
        }
        // The notice names one of the two new files.
        QVERIFY(overlay->notice().endsWith(added.last()) || overlay->notice().endsWith(added.first()));
        // Saving twice does not clear the pins.
        QCOMPARE(overlay->pinned().size(), std::size_t{3});
    }

    void aFailedSaveSaysWhyAndKeepsThePins_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        // "space" lowers the file size limit. "file" makes both XDG_PICTURES_DIR and HOME name one
        // ordinary file, so there is no folder to fall back to.
        QTest::newRow("no space") << QStringLiteral("space") << QStringLiteral("there is no space left");
        QTest::newRow("folder and home are files") << QStringLiteral("file") << QStringLiteral("it is not a folder");
    }
    void aFailedSaveSaysWhyAndKeepsThePins()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        const auto overlay = open();
        QVERIFY(overlay);
        pinThree(overlay.get());
        // Grabbed before the save, so the overlay below the legend can be compared afterwards.
        const QImage before = overlay->grab().toImage();

        // The folder the failure message must name. In the "space" case it stays the temporary
        // pictures folder.
        QString folder = pictures_.path();
        std::optional<ScopedVariable> home;
        std::optional<ScopedVariable> pictures;
        if (failure == QStringLiteral("file")) {
            // Neither the pictures folder nor the home folder is a folder.
            folder = pictures_.filePath(QStringLiteral("home"));
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Both overrides exist only in this case and end when the test function returns,
            // before cleanup restores the fixture's own.
            pictures.emplace("XDG_PICTURES_DIR", QFile::encodeName(file.fileName()));
            home.emplace("HOME", QFile::encodeName(file.fileName()));
        }
        {
            // A disk that is full after a few bytes. The signal a file size limit sends is left
            // as the system has it (ending the process): the save must not die of it.
            struct rlimit limit {};
            // The current limits are kept so they can be set back right after the save.
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
            const struct rlimit was = limit;
            // std::signal returns the previous handler. Comparing it with SIG_DFL confirms nothing
            // in this process had set its own, so a write past the limit meets the default action.
            QVERIFY(std::signal(SIGXFSZ, SIG_DFL) == SIG_DFL);
            if (failure == QStringLiteral("space")) {
                // Only the soft limit drops. rlim_max is untouched, so the later setrlimit can
                // raise it again. The test expects the picture's write to exceed 512 bytes.
                limit.rlim_cur = 512;
                QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
            }
            save(overlay.get());
            // Set back before any assertion can return early, so a failed check cannot leave the
            // limit in place for later tests.
            setrlimit(RLIMIT_FSIZE, &was);
        }
        const QString notice = overlay->notice();
        // Group 1 is the path, which must end in a Quillane picture name inside some folder. Group
        // 2 is the reason after the colon.
        static const QRegularExpression kSaid(QStringLiteral("^Could not save (.*/Quillane [^/]*\\.png): (.*)$"));
        const QRegularExpressionMatch said = kSaid.match(notice);
        QVERIFY2(said.hasMatch(), qPrintable(notice));
        // In the "file" case the message names the file that both variables point at, as though it
        // were the folder.
        QCOMPARE(QFileInfo(said.captured(1)).path(), folder);
        QCOMPARE(said.captured(2), reason);
        // Nothing is left behind, not even the unfinished file; every pin and the overlay stay.
        const QStringList left = FilesIn(pictures_.path());
        // Only the "home" file of the "file" case may remain. No partial picture or temporary is
        // left.
        QVERIFY2(left.isEmpty() || left == QStringList{QStringLiteral("home")}, qPrintable(left.join(u',')));
        QCOMPARE(overlay->pinned().size(), std::size_t{3});
        QVERIFY(overlay->isVisible());
        QTest::qWait(50);
        const QImage after = overlay->grab().toImage();
        // Rows from the top through the legend's bottom are left out. Everything below them must
        // look as before the failed save.
        const QRect legend = overlay->layout().legend;
        QCOMPARE(after.copy(0, legend.bottom() + 1, after.width(), after.height() - legend.bottom() - 1),
                 before.copy(0, legend.bottom() + 1, before.width(), before.height() - legend.bottom() - 1));
        // Once the disk has room again, the same overlay saves.
        if (failure == QStringLiteral("space")) {
            // The limit was restored above, so this second save must succeed.
            save(overlay.get());
            QVERIFY2(overlay->notice().startsWith(QStringLiteral("Saved as ")), qPrintable(overlay->notice()));
        }
    }

    // Whatever lies in the folder under the names a picture would take, nothing is written
    // through it; the folder itself may be reached through a link and have any name.
    void writesANewFileOfItsOwn_data()
    {
        QTest::addColumn<QString>("folder");
        // Each row occupies the first name in a different way, so every save must fall back to the
        // " (2)" name.
        QTest::addColumn<QString>("inTheWay"); // "link": a dangling link under the first name; "file"; "folder"
        QTest::newRow("a link under the name") << QStringLiteral("pics") << QStringLiteral("link");
        QTest::newRow("a folder under the name") << QStringLiteral("pics") << QStringLiteral("folder");
        // "to-pics" is made in the test body as a link to "pics".
        QTest::newRow("folder through a link") << QStringLiteral("to-pics") << QStringLiteral("file");
        // The name's bytes must go through encodeName to the save and back through decodeName
        // unchanged.
        QTest::newRow("non-ASCII folder") << QStringLiteral("Imágenes ✓") << QStringLiteral("file");
    }
    void writesANewFileOfItsOwn()
    {
        QFETCH(QString, folder);
        QFETCH(QString, inTheWay);
        // A separate root, because SaveNewPicture is called directly with a folder rather than
        // through the overlay.
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("pics")) && dir.mkpath(QStringLiteral("Imágenes ✓"))
                && dir.mkpath(QStringLiteral("elsewhere")));
        // QFile::link takes the target first and the new link's name second.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("pics")), root.filePath(QStringLiteral("to-pics"))));
        const std::time_t now = std::time(nullptr);
        // Both the save and NameAt convert `now` with localtime_r, so the expected names match the
        // time fields passed to the save.
        std::tm local {};
        localtime_r(&now, &local);
        const QString path = root.filePath(folder);
        // The plain name a save at `now` would take if it were free.
        const QString first = QDir(path).filePath(NameAt(now));
        const QString target = root.filePath(QStringLiteral("elsewhere/target"));
        // A dangling link: "elsewhere/target" does not exist. Writing through the link would
        // create it, which the check below rules out.
        if (inTheWay == QStringLiteral("link")) QVERIFY(QFile::link(target, first));
        else if (inTheWay == QStringLiteral("folder")) QVERIFY(QDir().mkdir(first));
        else {
            // An ordinary file with known content, checked afterwards to be untouched.
            QFile file(first);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }

        // Calls the saving function directly with the folder's bytes, the time fields and the
        // bytes "picture", which are read back from the new file below.
        const SavedFile saved = SaveNewPicture(QFile::encodeName(path).toStdString(), local, "picture");
        QCOMPARE(saved.error, 0);
        const QString written = QFile::decodeName(QByteArray::fromStdString(saved.path));
        // The first name is taken in every row, so the save must choose the " (2)" name in the
        // same folder.
        QCOMPARE(written, QDir(path).filePath(NameAt(now).replace(QStringLiteral(".png"), QStringLiteral(" (2).png"))));
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("picture"));
        // Nothing was created at the dangling link's target.
        QVERIFY(!QFileInfo::exists(target));
        if (inTheWay == QStringLiteral("file")) {
            QFile kept(first);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("keep"));
        }
        // Exactly two entries: whatever was in the way and the new picture. No temporary remains.
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 2);
        // Readable by others as a picture to share is, less what the umask takes away.
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(written).constData(), &info), 0);
        // The umask can only be read by setting it, so it is set to 0 and put straight back.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        // With umask 022 the expected mode is 0644; with 077 it is 0600.
        QCOMPARE(info.st_mode & 0777, 0644 & ~mask);
    }

    // A save killed midway leaves its hidden temporary; the next save removes it, and only what
    // is surely a dead save's of ours: not a running save's, not a link, a folder or another's file.
    void aKilledSavesTemporaryGoesAtTheNextSave()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir dir(root.path());
        const QByteArray folder = QFile::encodeName(root.path());
        // Encoded path for the system calls.
        const auto at = [&](const QString& name) { return QFile::encodeName(dir.filePath(name)); };
        // Writes a file and backdates it by `age` seconds. 120 makes it old; 0 leaves it fresh.
        const auto make = [&](const QString& name, std::time_t age) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half a picture");
            file.close();
            // Access and modification times are both set. AT_SYMLINK_NOFOLLOW makes the call
            // change a link itself, not its target.
            const timespec times[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, at(name).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
        };
        // A process id that no process holds now: a child's that has ended.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child ends at once. _Exit runs no atexit handlers or static destructors inherited
        // from the test process.
        if (child == 0) std::_Exit(0);
        // Reaping the child frees its id, so no process, not even a zombie, holds it afterwards.
        QCOMPARE(::waitpid(child, nullptr, 0), child);
        const QString gone = QString::number(child);
        // This process's own id stands for a save that is still running.
        const QString running = QString::number(::getpid());

        // Names with eight hex digits and no process id: the expected list keeps the fresh one
        // below and not this old one.
        make(QStringLiteral(".quillane-0badf00d.part"), 120);                       // an earlier version's, old
        // The writer's process has ended, so the file goes even though it is fresh.
        make(QStringLiteral(".quillane-%1-12345678.part").arg(gone), 0);            // its writer has ended
        // Old enough to go even though its process, this one, is alive.
        make(QStringLiteral(".quillane-%1-00c0ffee.part").arg(running), 120);       // old, whoever wrote it
        // Process 1 exists while the system runs, and the file is fresh, so it is kept.
        make(QStringLiteral(".quillane-1-abcdef01.part"), 0);                       // a running save's
        make(QStringLiteral(".quillane-%1-abcdef02.part").arg(running), 0);         // one of this process's
        make(QStringLiteral(".quillane-fade0001.part"), 0);                         // an earlier version's, fresh
        make(QStringLiteral(".quillane-notours.part"), 120);                        // not our naming
        // The extra ".png" after ".part" takes it out of the temporary naming, so it stays
        // although old.
        make(QStringLiteral(".quillane-%1-12345678.part.png").arg(gone), 120);      // not our naming
        make(QStringLiteral("holiday.part"), 120);                                  // another program's
        make(QStringLiteral("kept"), 120);
        // A link named like an old pid-less temporary, pointing at "kept". Neither the link nor
        // "kept" may be removed.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("kept")), dir.filePath(QStringLiteral(".quillane-11111111.part"))));
        const timespec old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
        // Backdates the link itself, not "kept".
        QCOMPARE(::utimensat(AT_FDCWD, at(QStringLiteral(".quillane-11111111.part")).constData(), old, AT_SYMLINK_NOFOLLOW), 0);
        QVERIFY(dir.mkdir(QStringLiteral(".quillane-22222222.part")));
        // A real folder, so the times are set without AT_SYMLINK_NOFOLLOW.
        QCOMPARE(::utimensat(AT_FDCWD, at(QStringLiteral(".quillane-22222222.part")).constData(), old, 0), 0);
        QStringList othersFiles;
        // chown to another owner needs root, so this case exists only when the test runs as root.
        if (::geteuid() == 0) {
            // Root saving in a folder it shares: another user's temporary is not root's to remove.
            make(QStringLiteral(".quillane-deadbeef.part"), 120);
            // Hands the file to user and group 65534, so its owner differs from the effective user
            // doing the save.
            QCOMPARE(::chown(at(QStringLiteral(".quillane-deadbeef.part")).constData(), 65534, 65534), 0);
            othersFiles << QStringLiteral(".quillane-deadbeef.part");
        }

        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        const SavedFile saved = SaveNewPicture(folder.toStdString(), local, "picture");
        QCOMPARE(saved.error, 0);
        // What must remain: all kept entries and the new picture. Three entries are left off and
        // must be gone: the old pid-less one, the ended process's, and the old one of this
        // process.
        QStringList expected = {QStringLiteral(".quillane-1-abcdef01.part"),
                                QStringLiteral(".quillane-%1-abcdef02.part").arg(running),
                                QStringLiteral(".quillane-%1-12345678.part.png").arg(gone),
                                QStringLiteral(".quillane-11111111.part"),
                                QStringLiteral(".quillane-22222222.part"),
                                QStringLiteral(".quillane-fade0001.part"),
                                QStringLiteral(".quillane-notours.part"),
                                QStringLiteral("holiday.part"),
                                QStringLiteral("kept"),
                                QFileInfo(QFile::decodeName(QByteArray::fromStdString(saved.path))).fileName()};
        expected << othersFiles;
        // Both lists are sorted, since the order of entryList and the order written here differ.
        expected.sort();
        QStringList found = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        found.sort();
        QCOMPARE(found, expected);
    }

    // The folder from the real environment and files, hostile ones included.
    void picturesFolderFromTheEnvironmentAndTheUsersFile_data()
    {
        QTest::addColumn<QString>("variable"); // "-": unset; relative names are under the test's folder
        QTest::addColumn<QString>("userDirs"); // what the user's folders file is: text, "fifo", "folder", "huge", "-"
        QTest::addColumn<QString>("expected"); // relative to the test's folder
        // The user's folders file names $HOME/Bilder, which becomes the answer when the variable
        // does not decide.
        const QString bilder = QStringLiteral("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        QTest::newRow("variable") << QStringLiteral("pics") << bilder << QStringLiteral("pics");
        QTest::newRow("variable a link to a folder") << QStringLiteral("link") << bilder << QStringLiteral("link");
        QTest::newRow("variable non-ASCII") << QStringLiteral("Imágenes") << bilder << QStringLiteral("Imágenes");
        // A variable naming a FIFO, a plain file or a missing path is rejected, and the answer is
        // home, not the file's Bilder.
        QTest::newRow("variable a FIFO") << QStringLiteral("fifo") << bilder << QStringLiteral("home");
        QTest::newRow("variable a file") << QStringLiteral("plain") << bilder << QStringLiteral("home");
        QTest::newRow("variable missing") << QStringLiteral("gone") << bilder << QStringLiteral("home");
        // An empty value counts as unset, so the user's folders file decides.
        QTest::newRow("variable empty") << QString() << bilder << QStringLiteral("home/Bilder");
        QTest::newRow("file") << QStringLiteral("-") << bilder << QStringLiteral("home/Bilder");
        QTest::newRow("no file") << QStringLiteral("-") << QStringLiteral("-") << QStringLiteral("home");
        QTest::newRow("file a FIFO") << QStringLiteral("-") << QStringLiteral("fifo") << QStringLiteral("home");
        QTest::newRow("file a folder") << QStringLiteral("-") << QStringLiteral("folder") << QStringLiteral("home");
        // The file starts with a valid line, yet the answer is home: a file this large is not
        // used.
        QTest::newRow("file huge") << QStringLiteral("-") << QStringLiteral("huge") << QStringLiteral("home");
        // Bytes that are not valid text: the file is not used and the answer is home.
        QTest::newRow("file binary") << QStringLiteral("-") << QStringLiteral("\x01\x7f\xc3(\n\x02")
                                     << QStringLiteral("home");
    }
    void picturesFolderFromTheEnvironmentAndTheUsersFile()
    {
        QFETCH(QString, variable);
        QFETCH(QString, userDirs);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir dir(root.path());
        for (const char* folder : {"home/.config", "home/Bilder", "pics", "Imágenes"})
            QVERIFY(dir.mkpath(QString::fromUtf8(folder)));
        // "link" points at "pics", for the row where the variable names a link to a folder.
        QVERIFY(QFile::link(root.filePath(QStringLiteral("pics")), root.filePath(QStringLiteral("link"))));
        // A FIFO that the variable can name, for the row that must reject it.
        QVERIFY(mkfifo(QFile::encodeName(root.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
        QFile plain(root.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();

        // Where the user's folders file is looked for under HOME, since XDG_CONFIG_HOME is unset
        // below.
        const QString file = root.filePath(QStringLiteral("home/.config/user-dirs.dirs"));
        if (userDirs == QStringLiteral("fifo")) {
            QVERIFY(mkfifo(QFile::encodeName(file).constData(), 0600) == 0);
        } else if (userDirs == QStringLiteral("folder")) {
            QVERIFY(dir.mkpath(QStringLiteral("home/.config/user-dirs.dirs")));
        } else if (userDirs != QStringLiteral("-")) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            if (userDirs == QStringLiteral("huge")) {
                out.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
                // 1 << 20 is 1,048,576 bytes of filler after the valid line.
                out.write(QByteArray(1 << 20, '#'));
            } else {
                out.write(userDirs.toUtf8());
            }
        }
        const ScopedVariable home("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
        // Unset, so the configuration folder follows from HOME.
        const ScopedVariable config("XDG_CONFIG_HOME", std::nullopt);
        // "-" unsets the variable, an empty string sets it to an empty value, and any other name
        // becomes an absolute path under the root.
        const ScopedVariable pictures(
            "XDG_PICTURES_DIR", variable == QStringLiteral("-") ? std::nullopt
                                : variable.isEmpty()            ? std::optional<QByteArray>(QByteArray())
                                                                : std::optional<QByteArray>(QFile::encodeName(
                                                                      root.filePath(variable))));
        // PicturesFolder returns bytes. Decoded, they must equal the expected path under the root.
        QCOMPARE(QFile::decodeName(QByteArray::fromStdString(PicturesFolder())), root.filePath(expected));
    }
};

QTEST_MAIN(TestMeasureSave)
#include "tst_measure_save.moc"
