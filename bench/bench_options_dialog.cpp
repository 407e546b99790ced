// The options dialog on the offscreen platform: what making it hidden at start-up costs beside
// the ruler, and what its first showing costs.
#include "options/options_dialog.h"
#include "bench_services.h"
#include "platform/platform_services.h"
#include "ruler/ruler_window.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace quillane;

namespace {

using bench::services;

void BM_RulerAlone(benchmark::State& state)
{
    for (auto _ : state) {
        TForm1 form(services());
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RulerAlone)->Unit(benchmark::kMillisecond);

void BM_RulerAndHiddenDialog(benchmark::State& state)
{
    for (auto _ : state) {
        TForm1 form(services());
        TPagesDlg dialog(form);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_RulerAndHiddenDialog)->Unit(benchmark::kMillisecond);

void BM_DialogFirstShowing(benchmark::State& state)
{
    TForm1 form(services());
    for (auto _ : state) {
        TPagesDlg dialog(form);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.hide();
    }
}
BENCHMARK(BM_DialogFirstShowing)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return quillane::bench::RunOffscreenBenchmarks(argc, argv); }
