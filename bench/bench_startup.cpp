// Whole-process start-up on a real X server: from launching a child to the first complete paint
// of its window, for the program itself (its ruler, with the options dialog made hidden beside
// it) and for a bare frameless window that paints one number. The two are launched alternately
// and compared by their medians, of the time to the paint and of the processor time the child
// used until then (the steadier figure on a busy machine). Run it under scripts/xsession:
//   scripts/xsession BUILD/bench/bench_startup
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

constexpr int kRounds = 15;

struct FirstPaint {
    double wallMs = 0;  // from the launch to the first paint
    double cpuMs = 0;   // processor time the child had used by then
};

// The child's report of its first paint; nullopt on failure.
std::optional<FirstPaint> launchToFirstPaint(const QString& program, const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(STARTUP_PLUGIN_PATH));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("quillane_first_paint_probe"));
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const auto launched = std::chrono::steady_clock::now();
    child.start(program, {});
    if (!child.waitForFinished(20000)) {
        child.kill();
        child.waitForFinished(5000);
        return std::nullopt;
    }
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3 || words[0] != "first-paint") return std::nullopt;
    bool paintedOk = false;
    bool cpuOk = false;
    const long long paintedNs = words[1].toLongLong(&paintedOk);
    const long long cpuNs = words[2].toLongLong(&cpuOk);
    if (!paintedOk || !cpuOk) return std::nullopt;
    const long long launchedNs
        = std::chrono::duration_cast<std::chrono::nanoseconds>(launched.time_since_epoch()).count();
    return FirstPaint{(paintedNs - launchedNs) / 1e6, cpuNs / 1e6};
}

// The files the program finds beside itself (catalogues, help pages) go with its copy.
bool copyProgram(const QString& program, const QString& folder)
{
    if (!QFile::copy(program, QDir(folder).filePath(QStringLiteral("quillane")))) return false;
    const QString home = QFileInfo(program).path();
    for (const QString& shipped : {QStringLiteral("locale"), QStringLiteral("help")}) {
        QDirIterator it(QDir(home).filePath(shipped), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString target = QDir(folder).filePath(QDir(home).relativeFilePath(source));
            if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target)) return false;
        }
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_WholeProcessFirstPaint(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run it under scripts/xsession");
        return;
    }
    // The program runs from a copy with no settings file, as on a first start.
    QTemporaryDir folder;
    const QString ruler = folder.filePath(QStringLiteral("quillane"));
    if (!folder.isValid() || !copyProgram(QStringLiteral(STARTUP_RULER), folder.path())) {
        state.SkipWithError("cannot copy the program");
        return;
    }
    const QString bare = QStringLiteral(STARTUP_BARE_WINDOW);
    // Both binaries and Qt's libraries into the page cache before anything is measured.
    launchToFirstPaint(bare, folder.path());
    launchToFirstPaint(ruler, folder.path());

    std::vector<double> bareTimes;
    std::vector<double> rulerTimes;
    std::vector<double> bareCpu;
    std::vector<double> rulerCpu;
    bool bareFirst = true;
    for (auto _ : state) {
        std::optional<FirstPaint> b;
        std::optional<FirstPaint> r;
        if (bareFirst) {
            b = launchToFirstPaint(bare, folder.path());
            r = launchToFirstPaint(ruler, folder.path());
        } else {
            r = launchToFirstPaint(ruler, folder.path());
            b = launchToFirstPaint(bare, folder.path());
        }
        bareFirst = !bareFirst;
        if (!b || !r) {
            state.SkipWithError("a child did not report its first paint");
            return;
        }
        bareTimes.push_back(b->wallMs);
        rulerTimes.push_back(r->wallMs);
        bareCpu.push_back(b->cpuMs);
        rulerCpu.push_back(r->cpuMs);
        state.SetIterationTime(r->wallMs / 1000.0);
    }
    state.counters["bare_ms"] = median(bareTimes);
    state.counters["ruler_ms"] = median(rulerTimes);
    state.counters["ratio"] = median(rulerTimes) / median(bareTimes);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["ruler_cpu_ms"] = median(rulerCpu);
    state.counters["cpu_ratio"] = median(rulerCpu) / median(bareCpu);
}
BENCHMARK(BM_WholeProcessFirstPaint)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
