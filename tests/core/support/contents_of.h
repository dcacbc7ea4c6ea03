#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rembrix::testing {

// The bytes of the file at `path`; nothing when it is missing or cannot be read.
inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace rembrix::testing
