// The ruler window on the offscreen platform: first paint against a bare frameless window, a
// full paint per unit at two lengths, one pointer move, and one key command.
#include "bench_services.h"
#include "platform/platform_services.h"
#include "ruler/ruler_window.h"

#include <QApplication>
#include <QPaintEvent>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace quillane;

namespace {

using bench::services;

// A frameless window at the ruler's 622 x 42 whose paint only records that it happened. It gives
// the floor for a first paint.
class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { resize(622, 42); }
    bool painted = false;

protected:
    void paintEvent(QPaintEvent*) override { painted = true; }
};

// The process's peak resident size so far, in kilobytes on Linux. The peak covers everything run
// earlier in the same process, including earlier benchmarks.
long maxResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_BareWindowFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        BareWindow window;
        // The events are pumped until paintEvent sets painted, so the time covers everything from
        // show to the first paint.
        window.show();
        while (!window.painted) QCoreApplication::processEvents();
    }
    state.counters["maxrss_kb"] = static_cast<double>(maxResidentKb());
}
BENCHMARK(BM_BareWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_RulerFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        TForm1 form(services());
        QCoreApplication::processEvents();
        // Reading the form's face image keeps the construction and paint from being treated as
        // unused.
        benchmark::DoNotOptimize(form.FaceImage().constBits());
    }
    state.counters["maxrss_kb"] = static_cast<double>(maxResidentKb());
}
BENCHMARK(BM_RulerFirstPaint)->Unit(benchmark::kMillisecond);

void BM_FullPaint(benchmark::State& state)
{
    TForm1 form(services());
    // Width and unit are set once before timing, so the loop times FormPaint alone.
    form.SetWidth(static_cast<int>(state.range(0)));
    form.SetUnits(static_cast<RulerUnit>(state.range(1)));
    for (auto _ : state) form.FormPaint();
}
BENCHMARK(BM_FullPaint)->ArgsProduct({{622, 3840}, {ruInch, ruCentimetre, ruPixel, ruPercent, ruPica}})
    ->Unit(benchmark::kMicrosecond);

// Flat in the ruler's length: only the readout box, the marker and the square change.
void BM_PointerMove(benchmark::State& state)
{
    TForm1 form(services());
    form.SetWidth(static_cast<int>(state.range(0)));
    int x = 20;
    for (auto _ : state) {
        form.FormMouseMove(Qt::NoButton, x, 20);
        // x runs 20, 27, … up to 601, then returns to 20, so every move stays inside 622 pixels
        // even on the 3840-wide ruler.
        x = x >= 600 ? 20 : x + 7;
    }
}
BENCHMARK(BM_PointerMove)->Arg(622)->Arg(3840)->Unit(benchmark::kMicrosecond);

void BM_KeyCommandNextUnit(benchmark::State& state)
{
    TForm1 form(services());
    // Each press goes to the same form, so the state left by one press is where the next one
    // starts.
    for (auto _ : state) form.FormKeyDown(Qt::Key_F3, Qt::NoModifier);
}
BENCHMARK(BM_KeyCommandNextUnit)->Unit(benchmark::kMicrosecond);

void BM_KeyCommandMove(benchmark::State& state)
{
    TForm1 form(services());
    bool right = true;
    for (auto _ : state) {
        form.FormKeyDown(right ? Qt::Key_Right : Qt::Key_Left, Qt::NoModifier);
        // Alternating right and left brings the window back to its starting place every two
        // presses, so it does not drift.
        right = !right;
    }
}
BENCHMARK(BM_KeyCommandMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return quillane::bench::RunOffscreenBenchmarks(argc, argv); }
