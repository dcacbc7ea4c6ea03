#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace rembrix::testing {

// A small PNG of one colour, made on the spot: a card's picture must decode, so fixtures that
// stand for pictures are real ones. Different colours give different bytes.
inline QByteArray pictureBytes(const QColor& colour = Qt::darkCyan, int size = 4)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace rembrix::testing
