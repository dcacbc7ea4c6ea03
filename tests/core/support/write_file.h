#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace rembrix::testing {

// Puts `bytes` in the file at `path`, replacing what was there; true when every byte landed,
// so a test can stop at a fixture it could not lay out.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace rembrix::testing
