#pragma once

#include <QFile>

namespace rembrix::bench {

// The process's peak resident set (VmHWM) in kB, or -1 where /proc cannot tell.
inline long long peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A /proc file reports no size, so it is read whole rather than by lines up to its end.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace rembrix::bench
