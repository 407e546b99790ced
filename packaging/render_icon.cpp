// Renders the one source drawing of the program's icon to square PNGs at build time, so the
// installed hicolor icons and the window icon are the same picture at every size. Beside each
// PNG it writes the same picture as the program holds it once decoded (premultiplied 32-bit
// pixels in this machine's byte order), which the program takes as it is: no decoder, no image
// plugins at start-up.
// Usage: render_icon SOURCE.svg PNG_PATTERN RAW_PATTERN SIZE... ("{size}" in a pattern is the size)

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: render_icon SOURCE.svg PNG_PATTERN RAW_PATTERN SIZE...\n");
        return 2;
    }
    // No application object: the drawing has no text, so painting into an image needs neither a
    // display nor fonts.
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString pattern = QString::fromLocal8Bit(argv[2]);
    const QString rawPattern = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool sizeOk = false;
        const int size = QByteArray(argv[i]).toInt(&sizeOk);
        if (!sizeOk || size < 1 || size > 1024) {
            std::fprintf(stderr, "render_icon: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
        const QString output = QString(pattern).replace(QStringLiteral("{size}"), QString::number(size));
        const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
        if (!QDir().mkpath(QFileInfo(output).path()) || !straight.save(output, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(output));
            return 1;
        }
        // What decoding the PNG gives once it is a pixmap: the straight pixels premultiplied again.
        const QImage held = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QString raw = QString(rawPattern).replace(QStringLiteral("{size}"), QString::number(size));
        QFile rawFile(raw);
        const auto bytes = static_cast<qint64>(held.sizeInBytes());
        if (!QDir().mkpath(QFileInfo(raw).path()) || !rawFile.open(QIODevice::WriteOnly)
            || rawFile.write(reinterpret_cast<const char*>(held.constBits()), bytes) != bytes) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(raw));
            return 1;
        }
    }
    return 0;
}
