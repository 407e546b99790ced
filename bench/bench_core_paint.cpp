// Cost of the drawing rules alone, on a canvas that only counts: a full scale per unit at the
// usual and at a 4K screen's width, and one readout, which should not depend on the width.

#include "core/readout.h"
#include "core/scale_painter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

using namespace quillane;

// A canvas that draws nothing. Every method only adds one to calls, so a paint costs just the
// drawing rules' own work, and calls counts the requests the paint made.
class CountingCanvas : public Canvas {
public:
    void SetPenColor(TColor) override { ++calls; }
    void SetPenWidth(int) override { ++calls; }
    void SetBrushColor(TColor) override { ++calls; }
    void SetFontColor(TColor) override { ++calls; }
    void SetOpaqueText(bool) override { ++calls; }
    void Rectangle(int, int, int, int) override { ++calls; }
    void FillRect(const Rect&) override { ++calls; }
    void MoveTo(int, int) override { ++calls; }
    void LineTo(int, int) override { ++calls; }
    void TextOut(int, int, const std::string&) override { ++calls; }
    // Widths are a fixed 8 per character, for example 16 for "10", so label layout takes the same
    // path on every run.
    int TextWidth(const std::string& text) override
    {
        ++calls;
        return 8 * static_cast<int>(text.size());
    }
    int TextHeight(const std::string&) override
    {
        ++calls;
        return 9;
    }

    // A running total over all iterations. It is divided by the iteration count at the end.
    std::int64_t calls = 0;
};

ScaleInput Horizontal(int width)
{
    // A horizontal ruler of the given width and 42 high, with the same fixed calibration the
    // readout benchmark uses.
    return {width, 42, {96, 96, 19.2, 10.8}};
}

void BM_ScalePaint(benchmark::State& state)
{
    const auto unit = static_cast<RulerUnit>(state.range(0));
    const ScaleInput input = Horizontal(static_cast<int>(state.range(1)));
    const ScalePainter paint = kScalePainters[ScalePainterIndex(unit, roHorizontal)];
    // Indexed by the unit's value, so this order must follow the enumeration's order.
    static const char* const names[] = {"inch", "centimetre", "pixel", "percent", "pica"};
    state.SetLabel(names[unit]);
    CountingCanvas canvas;
    for (auto _ : state) {
        paint(canvas, input);
        // Keeps the count observable, so the paint is not dropped as unused.
        benchmark::DoNotOptimize(canvas.calls);
    }
    // The calls made by one paint. For example, 50000 calls over 1000 iterations gives 50.
    state.counters["canvas calls per paint"] =
        static_cast<double>(canvas.calls) / static_cast<double>(state.iterations());
}
// Every unit at both widths, which makes ten runs.
BENCHMARK(BM_ScalePaint)->ArgsProduct({{ruInch, ruCentimetre, ruPixel, ruPercent, ruPica}, {622, 3840}});

void BM_ReadoutPaint(benchmark::State& state)
{
    ReadoutInput input;
    input.units = ruInch;
    input.width = static_cast<int>(state.range(0));
    input.height = 42;
    input.calibration = {96, 96, 19.2, 10.8};
    ReadoutBoxes boxes;
    CountingCanvas canvas;
    int pointer = 0;
    for (auto _ : state) {
        input.pointerX = pointer;
        // Steps the pointer by one and wraps to 0 at the width, so with width 622 the position
        // after 621 is 0 and each readout gets a new place.
        pointer = pointer + 1 < input.width ? pointer + 1 : 0;
        PaintReadout(canvas, input, boxes);
        benchmark::DoNotOptimize(canvas.calls);
    }
}
BENCHMARK(BM_ReadoutPaint)->Arg(622)->Arg(3840);

} // namespace

BENCHMARK_MAIN();
