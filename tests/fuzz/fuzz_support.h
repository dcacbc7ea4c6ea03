#pragma once

// What the fuzz targets share: the fuzzed bytes put in a file, for the readers that take a path.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace rembrix::fuzzing {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A folder for the whole run, removed when the process ends.
inline const QTemporaryDir& scratch()
{
    static const QTemporaryDir folder;
    return folder;
}

// Writes `bytes` to the file of that name in the run's folder; its path, or empty.
inline QString fileWith(const QString& name, const QByteArray& bytes)
{
    const QString path = scratch().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace rembrix::fuzzing
