/*
 * Renders an SVG resource to an image on request, after swapping the drawing colour in its text
 * for the one in the id. A missing or invalid drawing gives a null image.
 */
#include "icon_provider.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace rembrix {

namespace {

// The colour every drawing is made in.
constexpr auto kDrawingColour = "#312F2F";

} // namespace

IconProvider::IconProvider() : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage IconProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    // For "pen/ff0000" the name is "pen" and the colour "ff0000"; a plain "pen" leaves the colour
    // empty and the drawing unchanged.
    const QString name = id.section(QLatin1Char('/'), 0, 0);
    const QString colour = id.section(QLatin1Char('/'), 1, 1);

    QFile file(QStringLiteral(":/assets/images/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = file.readAll();
    if (!colour.isEmpty())
        svg.replace(kDrawingColour, ("#" + colour).toLatin1());

    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    // A size with a zero side, such as 24x0, counts as empty and falls back to the drawing's own
    // size.
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : renderer.defaultSize();
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    if (size)
        *size = image.size();
    return image;
}

} // namespace rembrix
