// The file of each monitor's calibration on the disk: whatever lies in its place, the ruler
// starts with what it can read and the file never grows without bound.
#include "platform/monitor_calibration_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillane;
using namespace Qt::StringLiterals;

namespace {

// Passes the UTF-8 bytes from toStdString on as the native path, so the temporary directory's name
// reaches the calibration functions unchanged.
std::filesystem::path Path(const QString& path) { return path.toStdString(); }

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, so a missing, unreadable and empty file
    // all compare alike; tests that remove read permission restore it before calling this.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate drops anything an earlier write left, so the file holds exactly these bytes
    // afterwards.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Two entries whose keys take different forms and whose values differ, so a round trip checks both
// the key text and the order of the entries.
const std::vector<MonitorCalibration> kTwo{{"edid:GSM/LG/1", 120, 120}, {"output:LEFT/1920x1080/508x286", 96, 96}};

} // namespace

// Every test works on the one path path_ inside a single temporary directory that lives as long as
// the test object; cleanup empties that directory between tests.
class TestMonitorCalibrationFile : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QString path_;

private slots:
    // Set before each test; the file itself is never created here, so each test starts with
    // nothing at the path.
    void init() { path_ = dir_.filePath(u"monitors"_s); }
    void cleanup()
    {
        // Owner read and write come back first, for a file that a permission test left read-only
        // or write-only; each removal that follows targets whichever of folder, file, FIFO, link,
        // link target or lock file a test made, and calls on absent paths simply fail.
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        QDir(path_).removeRecursively();
        QFile::remove(path_);
        QFile::remove(dir_.filePath(u"target"_s));
        QFile::remove(path_ + u".lock"_s);
    }

    void writesAndReadsBack()
    {
        QVERIFY(WriteMonitorCalibrationFile(Path(path_), kTwo));
        QCOMPARE(ReadMonitorCalibrationFile(Path(path_)), kTwo);
        // The file opens with a "# " header line, which the read above must have skipped to equal
        // kTwo.
        QVERIFY(contents(path_).startsWith("# "));
    }

    // Nothing at the path reads as an empty list rather than as an error.
    void aMissingFileIsNoCalibration() { QVERIFY(ReadMonitorCalibrationFile(Path(path_)).empty()); }

    void aFolderInItsPlaceIsLeftAlone()
    {
        QVERIFY(QDir().mkdir(path_));
        QVERIFY(ReadMonitorCalibrationFile(Path(path_)).empty());
        // Writing fails rather than replacing the directory, and the next line confirms it is
        // still one.
        QVERIFY(!WriteMonitorCalibrationFile(Path(path_), kTwo));
        QVERIFY(QFileInfo(path_).isDir());
    }

    void aFifoInItsPlaceNeverHoldsUpTheRuler()
    {
        QCOMPARE(::mkfifo(QFile::encodeName(path_).constData(), 0600), 0);
        // The FIFO has no writer, so a blocking open for reading would hang; the read has to
        // return empty without waiting for one.
        QVERIFY(ReadMonitorCalibrationFile(Path(path_)).empty());
        QVERIFY(!WriteMonitorCalibrationFile(Path(path_), kTwo));
        struct stat info {};
        // lstat looks at the path itself, so the check proves the FIFO was not replaced by a
        // regular file.
        QCOMPARE(::lstat(QFile::encodeName(path_).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }

    void aLinkStaysALinkAndItsFileIsWritten()
    {
        const QString target = dir_.filePath(u"target"_s);
        put(target, "96 96 old\n");
        // path_ becomes a symbolic link to target, whose old single line the write is expected to
        // overwrite.
        QVERIFY(QFile::link(target, path_));
        QVERIFY(WriteMonitorCalibrationFile(Path(path_), kTwo));
        // The write went through the link into target; path_ was not replaced by a regular file.
        QVERIFY(QFileInfo(path_).isSymLink());
        QCOMPARE(ReadMonitorCalibrationFile(Path(target)), kTwo);
    }

    void aReadOnlyFileIsKept()
    {
        put(path_, "96 96 old\n");
        QVERIFY(QFile::setPermissions(path_, QFile::ReadOwner));
        // access checks the real user's rights; under the superuser the write would succeed, so
        // the test skips rather than fail.
        if (::access(QFile::encodeName(path_).constData(), W_OK) == 0) QSKIP("the superuser may write any file");
        QVERIFY(!WriteMonitorCalibrationFile(Path(path_), kTwo));
        QCOMPARE(contents(path_), "96 96 old\n"_ba);
    }

    // A file grown huge by damage is read only as far as 64 monitors go, and saving shrinks it.
    void aHugeFileIsReadInPartAndShrunkBySaving()
    {
        QByteArray huge;
        // Lines of the form "100 100 monitorN" are appended until the data reaches 8 MiB (8 388
        // 608 bytes), far more entries than the cap allows.
        for (int i = 0; huge.size() < 8 * 1024 * 1024; ++i) huge += "100 100 monitor" + QByteArray::number(i) + '\n';
        put(path_, huge);
        const std::vector<MonitorCalibration> read = ReadMonitorCalibrationFile(Path(path_));
        // Reading stops at the cap, counting from the start of the file, so monitor0 comes first.
        QCOMPARE(read.size(), kMonitorCalibrationsMax);
        QCOMPARE(read.front().key, "monitor0");

        MonitorCalibrationMemory memory(Path(path_));
        // remember puts "new" at the front; the save writes only the capped list back, so one read
        // entry gives way and the file drops from 8 MiB to under 4096 bytes.
        memory.remember({"new", 150, 150});
        QVERIFY(memory.save());
        const std::vector<MonitorCalibration> after = ReadMonitorCalibrationFile(Path(path_));
        QCOMPARE(after.size(), kMonitorCalibrationsMax);
        QCOMPARE(after.front(), (MonitorCalibration{"new", 150, 150}));
        QVERIFY(QFileInfo(path_).size() < 4096);
    }

    void damageIsDroppedAndWhatCanBeReadIsKept()
    {
        // Only "96 97 good" has the expected form, non-zero values and a closing newline; the
        // garbage line, the raw byte line, the zero pair and the unterminated last line are all
        // expected to be dropped.
        put(path_, "garbage\n\xff\xfe\n96 97 good\n0 0 zero\n120 120 cut-short");
        MonitorCalibrationMemory memory(Path(path_));
        // The horizontal and vertical values are kept apart, here 96 and 97.
        QCOMPARE(memory.find("good"), (MonitorCalibration{"good", 96, 97}));
        memory.remember({"mine", 130, 130});
        QVERIFY(memory.save());
        // The remembered entry is written first, then what was read from the file.
        QCOMPARE(ReadMonitorCalibrationFile(Path(path_)),
                 (std::vector<MonitorCalibration>{{"mine", 130, 130}, {"good", 96, 97}}));
    }

    // Two rulers each write only what they changed over what the file holds at their save.
    void twoRulersKeepBothTheirCalibrations()
    {
        MonitorCalibrationMemory first(Path(path_));
        MonitorCalibrationMemory second(Path(path_));
        first.remember({"a", 100, 100});
        second.remember({"b", 110, 110});
        // Both memories read the same empty path before either saves; the second save rereads what
        // the first wrote, so its own "b" leads and "a" follows.
        QVERIFY(first.save());
        QVERIFY(second.save());
        QCOMPARE(ReadMonitorCalibrationFile(Path(path_)),
                 (std::vector<MonitorCalibration>{{"b", 110, 110}, {"a", 100, 100}}));
    }

    // What the user cannot read may hold every other monitor's calibration: it is not replaced
    // by this ruler's alone.
    void aFileThatCannotBeReadIsNotReplaced()
    {
        put(path_, "120 120 edid:GSM/LG/1\n");
        // WriteOwner alone leaves the file unreadable to its owner.
        QVERIFY(QFile::setPermissions(path_, QFile::WriteOwner));
        if (::access(QFile::encodeName(path_).constData(), R_OK) == 0) QSKIP("the superuser may read any file");
        MonitorCalibrationMemory memory(Path(path_));
        QVERIFY(!memory.find("edid:GSM/LG/1"));
        memory.remember({"mine", 130, 130});
        // The save refuses because the existing file could not be read, leaving the other
        // monitor's line as it was.
        QVERIFY(!memory.save());
        // Read permission returns so contents can compare the bytes.
        QVERIFY(QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(contents(path_), "120 120 edid:GSM/LG/1\n"_ba);
    }

    // Rulers closing at the same moment (a logout) each add their own monitor; none is lost to
    // another's rename. Each writer is a thread with its own file descriptions, as a process has.
    void writersRacingKeepEveryCalibration()
    {
        // Six writers over 25 rounds give the race many chances to lose an entry.
        constexpr int kWriters = 6;
        constexpr int kRounds = 25;
        for (int round = 0; round < kRounds; ++round) {
            // Each round starts from no file, so finding exactly six entries means no writer's
            // entry was lost.
            QFile::remove(path_);
            std::atomic<int> ready{0};
            std::vector<std::thread> writers;
            std::atomic<int> saved{0};
            for (int w = 0; w < kWriters; ++w) {
                writers.emplace_back([&, w] {
                    MonitorCalibrationMemory memory(Path(path_));
                    memory.remember({"monitor" + std::to_string(w), 100 + w, 100 + w});
                    // Each writer counts itself ready and then spins until all six have
                    // remembered, so the saves start together.
                    ++ready;
                    while (ready.load() < kWriters) std::this_thread::yield();
                    // saved counts the saves that report success; after the joins it must equal
                    // the number of writers.
                    if (memory.save()) ++saved;
                });
            }
            for (std::thread& writer : writers) writer.join();
            QCOMPARE(saved.load(), kWriters);
            const std::vector<MonitorCalibration> stored = ReadMonitorCalibrationFile(Path(path_));
            // On failure the message reads, for example, "round 3 kept 5 of 6".
            QVERIFY2(int(stored.size()) == kWriters,
                     qPrintable(u"round %1 kept %2 of %3"_s.arg(round).arg(stored.size()).arg(kWriters)));
        }
        // The lock file stays beside the file, empty.
        QCOMPARE(QFileInfo(path_ + u".lock"_s).size(), 0);
    }

    // Another ruler's save in progress is waited for: what it wrote is merged, not overwritten.
    // A lock held far longer does not cost the user the calibration.
    void aSaveWaitsForAnotherAndNotForever()
    {
        const QByteArray lockName = QFile::encodeName(path_ + u".lock"_s);
        // This descriptor takes the exclusive lock on the lock file before any save begins.
        const int other = ::open(lockName.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(other >= 0);
        QCOMPARE(::flock(other, LOCK_EX), 0);
        const std::filesystem::path path = Path(path_);
        // The thread holds the lock for 300 ms, writes its own entry directly and only then
        // unlocks, so the waiting save must find "other" once it gets the lock.
        std::thread otherRuler([other, path] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            WriteMonitorCalibrationFile(path, {{"other", 105, 105}});
            ::flock(other, LOCK_UN);
        });
        MonitorCalibrationMemory waiting(path);
        waiting.remember({"after", 110, 110});
        // The save blocks until the unlock, then merges "after" over the file that already holds
        // "other".
        QVERIFY(waiting.save());
        otherRuler.join();
        QCOMPARE(ReadMonitorCalibrationFile(path),
                 (std::vector<MonitorCalibration>{{"after", 110, 110}, {"other", 105, 105}}));

        // The lock is taken again through the same descriptor and kept until the close, so this
        // save never gets it; it must still succeed after a bounded wait and put "held" first.
        QCOMPARE(::flock(other, LOCK_EX), 0);
        MonitorCalibrationMemory stuck(path);
        stuck.remember({"held", 120, 120});
        QVERIFY(stuck.save());
        ::close(other);
        QCOMPARE(ReadMonitorCalibrationFile(path).front(), (MonitorCalibration{"held", 120, 120}));
    }

    // The lock file is only ever locked: a second name of another file in its place is harmless.
    void aHardLinkAsTheLockFileIsLeftIntact()
    {
        const QString target = dir_.filePath(u"target"_s);
        put(target, "precious");
        // The lock path is made a second name for target's inode, so anything written or truncated
        // through the lock file would show in target.
        QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(path_ + u".lock"_s).constData()), 0);
        MonitorCalibrationMemory memory(Path(path_));
        memory.remember({"mine", 130, 130});
        QVERIFY(memory.save());
        QCOMPARE(contents(target), "precious"_ba);
        QFile::remove(path_ + u".lock"_s);
    }

    void nothingChangedWritesNothing()
    {
        MonitorCalibrationMemory memory(Path(path_));
        // find on a memory whose file does not exist returns nothing; with nothing remembered, the
        // save reports success and creates no file.
        QVERIFY(!memory.find("x"));
        QVERIFY(memory.save());
        QVERIFY(!QFile::exists(path_));
    }
};

QTEST_MAIN(TestMonitorCalibrationFile)
#include "tst_monitor_calibration_file.moc"
