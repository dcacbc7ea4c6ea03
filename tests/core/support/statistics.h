#pragma once

#include <QList>

namespace rembrix::testing {

// Chi-square statistic of observed counts against equal expected counts.
inline double chiSquare(const QList<int>& counts)
{
    double total = 0;
    for (int count : counts)
        total += count;
    const double expected = total / double(counts.size());
    double statistic = 0;
    for (int count : counts)
        statistic += (count - expected) * (count - expected) / expected;
    return statistic;
}

} // namespace rembrix::testing
