// Renders one of the program's SVG drawings to the PNG the UI loads, at the SVG's own size or
// scaled by a factor (a drawing shown at half its size gets a rendition of that size beside the
// full one, so the window never has to shrink the picture itself).
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double scale = argc == 4 ? std::atof(argv[3]) : 1.0;
    if ((argc != 3 && argc != 4) || scale <= 0.0) {
        std::fprintf(stderr, "usage: render-content SOURCE.svg TARGET.png [SCALE]\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render-content: %s is not a valid SVG\n", argv[1]);
        return 1;
    }
    const QSize size = (QSizeF(renderer.defaultSize()) * scale).toSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "render-content: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
