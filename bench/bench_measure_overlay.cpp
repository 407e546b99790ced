// The measuring overlay on the offscreen platform: one pointer move, drawn, over 0, 100 and 1000
// pinned gap measurements that each run across the screen. A move must cost the same whatever
// the number of pins.
#include "bench_services.h"
#include "measure/measure_overlay.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace quillane;

namespace {

class OneMonitor final : public Desktop {
public:
    std::vector<Monitor> monitors() const override
    {
        const QRect screen(0, 0, 1920, 1080);
        return {Monitor{screen, screen, 96, 96}};
    }
};

QImage WhiteWithBlackBox()
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(QRect(QPoint(500, 400), QPoint(799, 599)), Qt::black);
    return picture;
}

void Send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), QPointF(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// What a pointer move asked to be drawn, drawn now rather than at the window's next frame.
void Draw(QWidget& widget)
{
    QEvent request(QEvent::UpdateRequest);
    QApplication::sendEvent(&widget, &request);
}

void BM_OverlayPointerMove(benchmark::State& state)
{
    const OneMonitor desktop;
    MeasureOverlay overlay(desktop, WhiteWithBlackBox(), QPoint(0, 0), ruPixel, AxisCalibration{96, 96, 0.0, 0.0});
    overlay.show();
    QApplication::processEvents();
    QKeyEvent gaps(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(&overlay, &gaps);
    // Spread over the screen, most across its whole width and height.
    for (int i = 0; i < state.range(0); ++i) {
        const QPoint at((i * 37) % 1900 + 10, (i * 53) % 1060 + 10);
        Send(overlay, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send(overlay, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    QApplication::processEvents();
    // Back to lines: the move then draws the loupe and nothing else of its own.
    QKeyEvent line(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    QApplication::sendEvent(&overlay, &line);
    Draw(overlay);
    int x = 700;
    for (auto _ : state) {
        Send(overlay, QEvent::MouseMove, QPoint(x, 700), Qt::NoButton, Qt::NoButton);
        Draw(overlay);
        x = x >= 1300 ? 700 : x + 7;
    }
    state.counters["pins"] = static_cast<double>(overlay.pinned().size());
}
BENCHMARK(BM_OverlayPointerMove)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The window tool over `range(0)` windows, stacked as cascading windows of 800 x 600: a move
// finds the topmost under the pointer and draws its outline. Moves stay within one window on
// even rounds and cross from window to window on odd ones.
void BM_OverlayWindowHover(benchmark::State& state)
{
    const OneMonitor desktop;
    MeasureOverlay overlay(desktop, WhiteWithBlackBox(), QPoint(0, 0), ruPixel, AxisCalibration{96, 96, 0.0, 0.0});
    std::vector<TopLevelWindow> windows;
    for (int i = 0; i < state.range(0); ++i) {
        TopLevelWindow window;
        const int x = (i * 3) % 1100;
        const int y = (i * 2) % 460;
        window.outer = {x, y, x + 800, y + 600};
        window.client = {x + 1, y + 20, x + 799, y + 599};
        window.extents[0] = window.extents[1] = window.extents[3] = 1;
        window.extents[2] = 20;
        windows.push_back(window);
    }
    overlay.setWindows(windows);
    overlay.show();
    QApplication::processEvents();
    QKeyEvent tool(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, QStringLiteral("4"));
    QApplication::sendEvent(&overlay, &tool);
    Draw(overlay);
    const bool across = state.range(1) != 0;
    int x = 400;
    for (auto _ : state) {
        Send(overlay, QEvent::MouseMove, QPoint(x, across ? 300 + (x % 2) * 400 : 400), Qt::NoButton, Qt::NoButton);
        Draw(overlay);
        x = x >= 600 ? 400 : x + 7;
    }
    state.counters["outlined"] = overlay.current() ? 1 : 0;
}
BENCHMARK(BM_OverlayWindowHover)->Args({1, 0})->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMicrosecond);

// Clicks past the cap on pinned measurements: each is refused with a message.
void BM_OverlayRefusedClick(benchmark::State& state)
{
    const OneMonitor desktop;
    MeasureOverlay overlay(desktop, WhiteWithBlackBox(), QPoint(0, 0), ruPixel, AxisCalibration{96, 96, 0.0, 0.0});
    overlay.show();
    QApplication::processEvents();
    QKeyEvent gaps(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(&overlay, &gaps);
    for (std::size_t i = 0; i < kMaxPinnedMeasurements; ++i) {
        const QPoint at(static_cast<int>(i * 37) % 1900 + 10, static_cast<int>(i * 53) % 1060 + 10);
        Send(overlay, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send(overlay, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    Draw(overlay);
    for (auto _ : state) {
        Send(overlay, QEvent::MouseButtonPress, QPoint(900, 700), Qt::LeftButton, Qt::LeftButton);
        Send(overlay, QEvent::MouseButtonRelease, QPoint(900, 700), Qt::LeftButton, Qt::NoButton);
        Draw(overlay);
    }
}
BENCHMARK(BM_OverlayRefusedClick)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return quillane::bench::RunOffscreenBenchmarks(argc, argv); }
