#pragma once

// Whole-process first paints, launched from a benchmark: a child started with the first-paint
// probe reports when its window first painted and how much processor time it had used by then.
// Two programs are launched alternately and compared by their medians (the processor time is the
// steadier figure on a busy machine).
#include "program_copy.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace startup {

struct FirstPaint {
    double wallMs = 0; // from the launch to the first paint
    double cpuMs = 0;  // processor time the child had used by then
};

struct Launch {
    QString program;
    QStringList arguments;
};

// The child's report of its first paint; nullopt on failure.
inline std::optional<FirstPaint> LaunchToFirstPaint(const Launch& launch, const QString& folder)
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
    child.start(launch.program, launch.arguments);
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

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Launches `bare` and `subject` alternately, once each per iteration, and sets the counters
// bare_ms, <name>_ms, ratio, bare_cpu_ms, <name>_cpu_ms and cpu_ratio from their medians.
inline void RaceFirstPaints(benchmark::State& state, const Launch& bare, const Launch& subject, const std::string& name,
                            const QString& folder)
{
    // Both binaries and Qt's libraries into the page cache before anything is measured.
    LaunchToFirstPaint(bare, folder);
    LaunchToFirstPaint(subject, folder);

    std::vector<double> bareTimes;
    std::vector<double> subjectTimes;
    std::vector<double> bareCpu;
    std::vector<double> subjectCpu;
    bool bareFirst = true;
    for (auto _ : state) {
        std::optional<FirstPaint> b;
        std::optional<FirstPaint> s;
        if (bareFirst) {
            b = LaunchToFirstPaint(bare, folder);
            s = LaunchToFirstPaint(subject, folder);
        } else {
            s = LaunchToFirstPaint(subject, folder);
            b = LaunchToFirstPaint(bare, folder);
        }
        bareFirst = !bareFirst;
        if (!b || !s) {
            state.SkipWithError("a child did not report its first paint");
            return;
        }
        bareTimes.push_back(b->wallMs);
        subjectTimes.push_back(s->wallMs);
        bareCpu.push_back(b->cpuMs);
        subjectCpu.push_back(s->cpuMs);
        state.SetIterationTime(s->wallMs / 1000.0);
    }
    state.counters["bare_ms"] = Median(bareTimes);
    state.counters[name + "_ms"] = Median(subjectTimes);
    state.counters["ratio"] = Median(subjectTimes) / Median(bareTimes);
    state.counters["bare_cpu_ms"] = Median(bareCpu);
    state.counters[name + "_cpu_ms"] = Median(subjectCpu);
    state.counters["cpu_ratio"] = Median(subjectCpu) / Median(bareCpu);
}

// Races `bare` against the program run with `arguments` from a copy in a folder of its own, with
// its catalogues and help pages beside it and no settings file, as on a first start.
inline void RaceProgramCopy(benchmark::State& state, const Launch& bare, const QString& program,
                            const QStringList& arguments, const std::string& name)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run it under scripts/xsession");
        return;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !CopyProgram(program, folder.path(), QStringLiteral("quillane"), true)) {
        state.SkipWithError("cannot copy the program");
        return;
    }
    RaceFirstPaints(state, bare, {folder.filePath(QStringLiteral("quillane")), arguments}, name, folder.path());
}

} // namespace startup
