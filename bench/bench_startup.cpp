// Whole-process start-up on a real X server: from launching a child to the first complete paint
// of its window, for the program itself (its ruler, with the options dialog made hidden beside
// it) and for a bare frameless window that paints one number. The two are launched alternately
// and compared by their medians, of the time to the paint and of the processor time the child
// used until then (the steadier figure on a busy machine). Run it under scripts/xsession:
//   scripts/xsession BUILD/bench/bench_startup
#include <QCoreApplication>

#include "startup/first_paint_race.h"

#include <benchmark/benchmark.h>


namespace {

constexpr int kRounds = 15;

void BM_WholeProcessFirstPaint(benchmark::State& state)
{
    startup::RaceProgramCopy(state, {QStringLiteral(STARTUP_BARE_WINDOW), {}}, QStringLiteral(STARTUP_RULER), {},
                             "ruler");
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
