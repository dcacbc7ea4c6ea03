#pragma once

#include <QString>

#include <cstdio>

namespace rembrix::testing {

// Prints one line and flushes it at once: the test that started this program reads it
// while the program is still running (or about to be killed).
inline void printNow(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace rembrix::testing
