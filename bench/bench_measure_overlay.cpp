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
