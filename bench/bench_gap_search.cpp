// The gap search must follow the pointer on a 4K picture: its worst case is the middle of a
// large uniform area, where all four arms run to the picture's edges.

#include "core/measurement.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using namespace quillane;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

void BM_GapSearchUniform4K(benchmark::State& state)
{
    const std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xff808080);
    const PixelView view{pixels.data(), kWidth, kHeight, kWidth};
    // The pointer moves by a pixel each time, as it does under a hand.
    int x = kWidth / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindGaps(view, {x, kHeight / 2}, kDefaultGapTolerance));
        x = x + 1 < kWidth / 2 + 64 ? x + 1 : kWidth / 2;
    }
}
BENCHMARK(BM_GapSearchUniform4K)->Unit(benchmark::kMicrosecond);

// Inside a 300 x 200 box on a 4K picture: the usual case, for comparison.
void BM_GapSearchInsideABox(benchmark::State& state)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight, 0xffffffff);
    for (int y = 400; y < 600; ++y)
        for (int x = 500; x < 800; ++x) pixels[static_cast<std::size_t>(y) * kWidth + x] = 0xff000000;
    const PixelView view{pixels.data(), kWidth, kHeight, kWidth};
    for (auto _ : state) benchmark::DoNotOptimize(FindGaps(view, {650, 500}, kDefaultGapTolerance));
}
BENCHMARK(BM_GapSearchInsideABox)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
