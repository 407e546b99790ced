// Whole-process opening of the measuring overlay on a real X server: from launching
// `quillane --measure` to the overlay's first complete paint, against a bare Qt program that
// grabs the screen and shows it full screen. Launched alternately, compared by their medians of
// the time to the paint and of the processor time used until then. Run it under scripts/xsession:
//   scripts/xsession BUILD/bench/bench_measure_startup
#include <QCoreApplication>

#include "startup/first_paint_race.h"

#include <benchmark/benchmark.h>


namespace {

constexpr int kRounds = 15;

void BM_MeasureOverlayFirstPaint(benchmark::State& state)
{
    startup::RaceProgramCopy(state, {QStringLiteral(STARTUP_BARE_GRAB), {}}, QStringLiteral(STARTUP_RULER),
                             {QStringLiteral("--measure")}, "measure");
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
