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

// The window tool over `range(0)` windows of 800 x 600, cascading: a move finds the topmost
// under the pointer and draws what changed. With `range(1)` 0 the moves stay within the topmost
// window; with 1 each move goes from it to one far below and back.
void BM_OverlayWindowHover(benchmark::State& state)
{
    const OneMonitor desktop;
    MeasureOverlay overlay(desktop, WhiteWithBlackBox(), QPoint(0, 0), ruPixel, AxisCalibration{96, 96, 0.0, 0.0});
    std::vector<TopLevelWindow> windows;
    QPoint top;
    for (int i = 0; i < state.range(0); ++i) {
        TopLevelWindow window;
        top = QPoint((i * 3) % 1100, (i * 2) % 460);
        window.outer = {top.x(), top.y(), top.x() + 800, top.y() + 600};
        window.client = {top.x() + 1, top.y() + 20, top.x() + 799, top.y() + 599};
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
    int step = 0;
    for (auto _ : state) {
        const QPoint within = top + QPoint(100 + (step * 7) % 200, 300);
        Send(overlay, QEvent::MouseMove, across && step % 2 ? QPoint(200, 200) : within, Qt::NoButton, Qt::NoButton);
        Draw(overlay);
        ++step;
    }
    state.counters["outlined"] = overlay.current() ? 1 : 0;
}
BENCHMARK(BM_OverlayWindowHover)->Args({1, 0})->Args({300, 0})->Args({300, 1})->Unit(benchmark::kMicrosecond);

// F3 over 0, 100 and 1000 pinned gap measurements: every label is laid out and every pin drawn
// again in the new unit.
void BM_OverlayUnitStep(benchmark::State& state)
{
    const OneMonitor desktop;
    MeasureOverlay overlay(desktop, WhiteWithBlackBox(), QPoint(0, 0), ruPixel, AxisCalibration{96, 96, 0.0, 0.0});
    overlay.show();
    QApplication::processEvents();
    QKeyEvent gaps(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(&overlay, &gaps);
    for (int i = 0; i < state.range(0); ++i) {
        const QPoint at((i * 37) % 1900 + 10, (i * 53) % 1060 + 10);
        Send(overlay, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Send(overlay, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    Draw(overlay);
    for (auto _ : state) {
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(&overlay, &f3);
        Draw(overlay);
    }
}
BENCHMARK(BM_OverlayUnitStep)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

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
