// Whole-process start-up on a real X server: from launching a child to the first complete paint
// of its window, for the program itself (its ruler, with the options dialog made hidden beside
// it) and for a bare frameless window that paints one number. The two are launched alternately
// and compared by their medians, of the time to the paint and of the processor time the child
// used until then (the steadier figure on a busy machine). Run it under scripts/xsession:
//   scripts/xsession BUILD/bench/bench_startup
#include <QCoreApplication>
#include <QTemporaryDir>

#include "startup/first_paint_race.h"
#include "startup/program_copy.h"

#include <benchmark/benchmark.h>


namespace {

constexpr int kRounds = 15;

void BM_WholeProcessFirstPaint(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display: run it under scripts/xsession");
        return;
    }
    // The program runs from a copy with no settings file, as on a first start.
    QTemporaryDir folder;
    const QString ruler = folder.filePath(QStringLiteral("quillane"));
    if (!folder.isValid() || !startup::CopyProgram(QStringLiteral(STARTUP_RULER), folder.path(), QStringLiteral("quillane"), true)) {
        state.SkipWithError("cannot copy the program");
        return;
    }
    startup::RaceFirstPaints(state, {QStringLiteral(STARTUP_BARE_WINDOW), {}}, {ruler, {}}, "ruler", folder.path());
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
