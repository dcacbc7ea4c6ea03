// Draws the logo into the square PNG icons that menus and docks ask for, so that only the SVG
// is kept in the repository. Usage: rembrix_icon_tool <logo.svg> <size> <output.png>

#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

QImage render(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return image;
}

int fail(const char* what, const char* which)
{
    std::fprintf(stderr, "rembrix_icon_tool: %s: %s\n", what, which);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 4)
        return fail("usage", "rembrix_icon_tool <logo.svg> <size> <output.png>");
    const int size = QString::fromLocal8Bit(argv[2]).toInt();
    if (size <= 0)
        return fail("not a size", argv[2]);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid())
        return fail("cannot read", argv[1]);
    if (!render(renderer, size).save(QString::fromLocal8Bit(argv[3]), "PNG"))
        return fail("cannot write", argv[3]);
    return 0;
}
