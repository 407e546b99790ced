// The portal's picture read from memory as the program reads it from the portal's file: the chunk
// walk and the PNG decoder. A screen of windows at 1920 x 1080 and 3840 x 2160, and the largest
// picture taken (8192 x 8192) of noise that no compression shrinks, written with and without a
// 12 MiB text chunk that the walk passes over.
#include "bench_services.h"
#include "platform/portal_picture_file.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

using namespace quillane;

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Flat areas, frames and text, as a desktop mostly is.
QByteArray Desktop(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter painter(&image);
    for (int i = 0; i < 40; ++i) {
        const QRect window((i * 97) % size.width(), (i * 61) % size.height(), size.width() / 3, size.height() / 3);
        painter.fillRect(window, QColor::fromHsv((i * 37) % 360, 40, 250));
        painter.drawRect(window);
        for (int line = 0; line < 20; ++line)
            painter.drawText(window.adjusted(8, 8 + 14 * line, 0, 0), QStringLiteral("Quillane measures pixels %1").arg(line));
    }
    return Png(image);
}

QByteArray Noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) random.fillRange(reinterpret_cast<quint32*>(image.scanLine(y)), image.width());
    return Png(image);
}

QByteArray WithText(QByteArray png, qsizetype size)
{
    QByteArray chunk;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((size >> shift) & 0xff);
    chunk += QByteArray("tEXt") + QByteArray(size, 'a');
    const std::uint32_t crc = Crc32(0, reinterpret_cast<const std::uint8_t*>(chunk.constData()) + 4, std::size_t(size) + 4);
    for (int shift = 24; shift >= 0; shift -= 8) chunk += char((crc >> shift) & 0xff);
    return png.insert(33, chunk);
}

void Read(benchmark::State& state, const QByteArray& png)
{
    for (auto _ : state) {
        MemorySource source(reinterpret_cast<const std::uint8_t*>(png.constData()), std::size_t(png.size()));
        const PortalFile file = ReadPortalPicture(source);
        if (file.picture.isNull()) state.SkipWithError("the picture was refused");
        benchmark::DoNotOptimize(file.picture.constBits());
    }
    state.counters["file_MB"] = double(png.size()) / 1e6;
}

void BM_Desktop(benchmark::State& state)
{
    static const QByteArray full = Desktop(QSize(1920, 1080));
    static const QByteArray uhd = Desktop(QSize(3840, 2160));
    Read(state, state.range(0) == 1920 ? full : uhd);
}
BENCHMARK(BM_Desktop)->Arg(1920)->Arg(3840)->Unit(benchmark::kMillisecond);

void BM_LargestNoise(benchmark::State& state)
{
    static const QByteArray noise = Noise(QSize(8192, 8192));
    Read(state, state.range(0) == 0 ? noise : WithText(noise, qsizetype(12) << 20));
}
BENCHMARK(BM_LargestNoise)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Text is drawn into the desktops: fonts need the application.
int main(int argc, char** argv) { return quillane::bench::RunOffscreenBenchmarks(argc, argv); }
