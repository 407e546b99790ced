// Whole-process opening of the measuring overlay on a real X server: from launching
// `quillane --measure` to the overlay's first complete paint, against a bare Qt program that
// grabs the screen and shows it full screen. Launched alternately, compared by their medians of
// the time to the paint and of the processor time used until then. Run it under scripts/xsession:
//   scripts/xsession BUILD/bench/bench_measure_startup
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
    double wallMs = 0;
    double cpuMs = 0;
};

std::optional<FirstPaint> launchToFirstPaint(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(STARTUP_PLUGIN_PATH));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("quillane_first_paint_probe"));
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    const auto launched = std::chrono::steady_clock::now();
    child.start(program, arguments);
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_MeasureOverlayFirstPaint(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run it under scripts/xsession");
        return;
    }
    // A copy with no settings file: the overlay reads the defaults.
    QTemporaryDir folder;
    const QString measure = folder.filePath(QStringLiteral("quillane"));
    if (!folder.isValid() || !QFile::copy(QStringLiteral(STARTUP_RULER), measure)) {
        state.SkipWithError("cannot copy the program");
        return;
    }
    const QString bare = QStringLiteral(STARTUP_BARE_GRAB);
    const QStringList measureArguments{QStringLiteral("--measure")};
    // Both binaries and Qt's libraries into the page cache before anything is measured.
    launchToFirstPaint(bare, {}, folder.path());
    launchToFirstPaint(measure, measureArguments, folder.path());

    std::vector<double> bareTimes;
    std::vector<double> measureTimes;
    std::vector<double> bareCpu;
    std::vector<double> measureCpu;
    bool bareFirst = true;
    for (auto _ : state) {
        std::optional<FirstPaint> b;
        std::optional<FirstPaint> m;
        if (bareFirst) {
            b = launchToFirstPaint(bare, {}, folder.path());
            m = launchToFirstPaint(measure, measureArguments, folder.path());
        } else {
            m = launchToFirstPaint(measure, measureArguments, folder.path());
            b = launchToFirstPaint(bare, {}, folder.path());
        }
        bareFirst = !bareFirst;
        if (!b || !m) {
            state.SkipWithError("a child did not report its first paint");
            return;
        }
        bareTimes.push_back(b->wallMs);
        measureTimes.push_back(m->wallMs);
        bareCpu.push_back(b->cpuMs);
        measureCpu.push_back(m->cpuMs);
        state.SetIterationTime(m->wallMs / 1000.0);
    }
    state.counters["bare_ms"] = median(bareTimes);
    state.counters["measure_ms"] = median(measureTimes);
    state.counters["ratio"] = median(measureTimes) / median(bareTimes);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["measure_cpu_ms"] = median(measureCpu);
    state.counters["cpu_ratio"] = median(measureCpu) / median(bareCpu);
}
BENCHMARK(BM_MeasureOverlayFirstPaint)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
