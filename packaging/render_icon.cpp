// Renders the one source drawing of the program's icon to square PNGs at build time, so the
// installed hicolor icons and the window icon are the same picture at every size.
// Usage: render_icon SOURCE.svg OUTPUT_PATTERN SIZE... ("{size}" in the pattern is the size)

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon SOURCE.svg OUTPUT_PATTERN SIZE...\n");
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
    for (int i = 3; i < argc; ++i) {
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
        if (!QDir().mkpath(QFileInfo(output).path())
            || !image.convertToFormat(QImage::Format_ARGB32).save(output, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(output));
            return 1;
        }
    }
    return 0;
}
