#include "picture_file.h"

#include "outside_file.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace rembrix {

bool PictureFile::decodes(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxBytes)
        return false;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format.isEmpty() || format.startsWith("svg"))
        return false;
    // Qt's reader refuses a picture that would take more than its allocation limit once
    // decoded (256 MiB by default), so a small file claiming a huge size cannot take the memory.
    return !reader.read().isNull();
}

bool PictureFile::isPicture(const QString& path)
{
    const auto bytes = OutsideFile::readAll(path, kMaxBytes);
    return std::holds_alternative<QByteArray>(bytes) && decodes(std::get<QByteArray>(bytes));
}

} // namespace rembrix
