// Whole-process instruction counts: the program and the bare window, each from a folder of its
// own, under callgrind from launch to exit, once with no input and once with a fixed number of
// real pointer moves across its window (each count the median of --rounds runs, 3 by default),
// plus their peak resident memory in native runs with the same moves (the median of
// --memory-runs runs, 5 by default). Each move is sent only after the previous one has been
// drawn (the paint-echo probe says so) and --pause-ms more (30 by default), so the number of move
// events the program handles is the number sent and no two share a turn of its event loop.
//
//   bench/run-instructions BUILD [--moves N] [--rounds N] [--pause-ms MS] [--memory-runs N]
//                          [--program PATH] [--measure] [--keep DIR]
//   (scripts/xsession BUILD/bench/instructions/quillane_instructions [...the same])
//
// --program PATH counts another build of the program (its catalogues and help beside it) against
// the same floor. --measure counts `quillane --measure`, the measuring overlay alone, moved over
// across the middle of the screen; beside the bare window its figures say how much it costs, not
// how near the floor it is. --keep DIR leaves the callgrind files there (callgrind_annotate reads them).
// Exit code 0, or 2 when a run could not be made.

#include "../soak/soak_x11.h"
#include "../startup/program_copy.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
    QString program = QStringLiteral(INSTRUCTIONS_RULER);
    bool measure = false;
    int moves = 300;
    int rounds = 3;
    int pauseMs = 30;
    int memoryRuns = 5;
    QString keep;
};

struct Subject {
    QString name;
    QString binary;
    bool withShippedFiles = false;
    QStringList arguments;
};

struct Figures {
    double instructions = 0; // callgrind's total, launch to exit
    long peakKb = 0;         // VmHWM, native run
};

[[noreturn]] void Fail(const std::string& why)
{
    std::fprintf(stderr, "quillane_instructions: %s\n", why.c_str());
    std::exit(2);
}

// The next line of the child's output that starts with `word`, split into words; nullopt when
// the child ends or `timeoutMs` passes first.
std::optional<QList<QByteArray>> WaitForLine(QProcess& child, const QByteArray& word, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.value(0) == word) return words;
        }
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || child.state() == QProcess::NotRunning) return std::nullopt;
        child.waitForReadyRead(int(left));
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double CallgrindTotal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail("no callgrind output at " + path.toStdString());
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("totals:") || line.startsWith("summary:")) return line.split(' ').value(1).toDouble();
    }
    Fail("callgrind output without a total: " + path.toStdString());
}

class Runner {
public:
    Runner(const Options& options, soak::XInput& input, const QString& scratch)
        : options_(options), input_(input), scratch_(scratch)
    {
    }

    // One launch to exit; `callgrindOut` empty runs the program natively.
    Figures run(const QString& program, int moves, const QString& callgrindOut)
    {
        const QString folder = QFileInfo(program).path();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(INSTRUCTIONS_PLUGIN_PATH));
        environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("quillane_paint_echo"));
        environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch_);
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) environment.remove(QString::fromLatin1(name));

        QProcess child;
        child.setProcessEnvironment(environment);
        child.setWorkingDirectory(folder);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setStandardErrorFile(QProcess::nullDevice());
        // The pointer starts away from every window, so each run sees the same crossings.
        const soak::Rect screen = input_.screen();
        input_.movePointer(screen.width - 2, screen.height - 2);
        input_.sync();
        if (callgrindOut.isEmpty()) {
            child.start(program, arguments_);
        } else {
            child.start(QStringLiteral("valgrind"),
                        QStringList{QStringLiteral("--tool=callgrind"),
                                    QStringLiteral("--callgrind-out-file=") + callgrindOut, program}
                            + arguments_);
        }
        if (!child.waitForStarted(10000)) Fail("cannot start " + program.toStdString());
        const auto window = WaitForLine(child, "window", 180000);
        if (!window || window->size() != 5) Fail(program.toStdString() + " did not report its first paint");
        const int x = window->at(1).toInt();
        const int y = window->at(2).toInt();
        const int width = window->at(3).toInt();
        const int height = window->at(4).toInt();
        // Along the middle of the window, clear of the ruler's end zones.
        const int span = width - 60;
        if (span < 20 || height < 4) Fail("the window is too small to move across");
        for (int i = 0; i < moves; ++i) {
            const int px = x + 30 + (i * 7) % span;
            const int py = y + height / 2;
            input_.movePointer(px, py);
            input_.sync();
            bool drawn = false;
            while (!drawn) {
                const auto painted = WaitForLine(child, "painted", 60000);
                if (!painted || painted->size() != 3) Fail(program.toStdString() + " did not draw a move");
                drawn = painted->at(1).toInt() == px && painted->at(2).toInt() == py;
            }
            // The program finishes the move (the transfer to the screen, its replies) and waits
            // for input again before the next one, so no two moves share a turn of its loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(options_.pauseMs));
        }
        child.write("quit\n");
        const auto peak = WaitForLine(child, "peak-rss", 60000);
        if (!peak || peak->size() != 2) Fail(program.toStdString() + " did not report its memory");
        if (!child.waitForFinished(120000)) {
            child.kill();
            Fail(program.toStdString() + " did not exit");
        }
        Figures figures;
        figures.peakKb = peak->at(1).toLong();
        if (!callgrindOut.isEmpty()) figures.instructions = CallgrindTotal(callgrindOut);
        return figures;
    }

    struct Result {
        double launchToExit = 0;
        double perMove = 0;
        long peakKb = 0;
    };

    Result measure(const Subject& subject)
    {
        const QString folder = QDir(scratch_).filePath(subject.name);
        if (!QDir().mkpath(folder) || !startup::CopyProgram(subject.binary, folder, subject.name, subject.withShippedFiles)) Fail("cannot copy " + subject.binary.toStdString());
        const QString program = QDir(folder).filePath(subject.name);
        arguments_ = subject.arguments;
        const QString out = options_.keep.isEmpty() ? scratch_ : options_.keep;
        // A native run first: the fonts' and the binaries' caches are warm for every measured run.
        run(program, 0, {});
        Result result;
        // The count varies by a few per cent with how the event loop's turns fall: the median of
        // several runs, taken apart for the still and the moving ones.
        std::vector<double> still;
        std::vector<double> moved;
        for (int i = 0; i < options_.rounds; ++i) {
            const QString round = QString::number(i + 1);
            still.push_back(
                run(program, 0, QDir(out).filePath(subject.name + QStringLiteral(".still.%1.callgrind").arg(round)))
                    .instructions);
            moved.push_back(run(program, options_.moves,
                                QDir(out).filePath(subject.name + QStringLiteral(".moves.%1.callgrind").arg(round)))
                                .instructions);
        }
        result.launchToExit = Median(still);
        result.perMove = options_.moves > 0 ? (Median(moved) - Median(still)) / options_.moves : 0;
        // Peak memory varies by a few hundred kB from run to run: the median of several.
        std::vector<double> peaks;
        for (int i = 0; i < options_.memoryRuns; ++i) peaks.push_back(run(program, options_.moves, {}).peakKb);
        result.peakKb = static_cast<long>(Median(peaks));
        return result;
    }

private:
    const Options& options_;
    soak::XInput& input_;
    QString scratch_;
    QStringList arguments_;
};

int IntOption(const QString& name, const QString& value, int least, int most)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < least || n > most)
        Fail(name.toStdString() + " takes " + std::to_string(least) + " to " + std::to_string(most));
    return n;
}

Options ParseOptions(const QStringList& arguments)
{
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (a == QLatin1String("--moves") && hasValue) {
            options.moves = IntOption(a, arguments[++i], 0, 100000);
        } else if (a == QLatin1String("--rounds") && hasValue) {
            options.rounds = IntOption(a, arguments[++i], 1, 100);
        } else if (a == QLatin1String("--pause-ms") && hasValue) {
            options.pauseMs = IntOption(a, arguments[++i], 0, 10000);
        } else if (a == QLatin1String("--memory-runs") && hasValue) {
            options.memoryRuns = IntOption(a, arguments[++i], 1, 100);
        } else if (a == QLatin1String("--measure")) {
            options.measure = true;
        } else if (a == QLatin1String("--program") && hasValue) {
            options.program = QFileInfo(arguments[++i]).absoluteFilePath();
        } else if (a == QLatin1String("--keep") && hasValue) {
            options.keep = QFileInfo(arguments[++i]).absoluteFilePath();
            if (!QDir().mkpath(options.keep)) Fail("cannot make " + options.keep.toStdString());
        } else {
            Fail("usage: quillane_instructions [--moves N] [--rounds N] [--pause-ms MS] [--memory-runs N] "
                 "[--program PATH] [--measure] [--keep DIR]");
        }
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const Options options = ParseOptions(QCoreApplication::arguments());
    soak::XInput input;
    if (!input.open()) Fail(input.error());
    QTemporaryDir scratch;
    if (!scratch.isValid()) Fail("cannot make a scratch folder");

    Runner runner(options, input, scratch.path());
    const auto bare = runner.measure({QStringLiteral("bare"), QStringLiteral(INSTRUCTIONS_BARE_WINDOW), false, {}});
    const QStringList arguments = options.measure ? QStringList{QStringLiteral("--measure")} : QStringList{};
    const auto ruler = runner.measure({QStringLiteral("quillane"), options.program, true, arguments});

    std::printf("%-28s %14s %14s %7s\n", "", "bare window", "program", "ratio");
    std::printf("%-28s %14.0f %14.0f %7.3f\n", "instructions, launch to exit", bare.launchToExit, ruler.launchToExit,
                ruler.launchToExit / bare.launchToExit);
    std::printf("%-28s %14.0f %14.0f %7.3f\n", "instructions per move", bare.perMove, ruler.perMove,
                bare.perMove > 0 ? ruler.perMove / bare.perMove : 0.0);
    std::printf("%-28s %14ld %14ld %7.3f\n", "peak resident memory, kB", bare.peakKb, ruler.peakKb,
                double(ruler.peakKb) / double(bare.peakKb));
    std::printf("(%d moves; launch to exit with no input; instructions the median of %d runs, memory of %d)\n",
                options.moves, options.rounds, options.memoryRuns);
    return 0;
}
