#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

namespace rembrix::testing {

// Numbers and texts drawn from a fixed seed, so that a randomized comparison meets the same
// cases on every run and a failure can be replayed. A text is made of whole units from a
// list, where a unit listed twice turns up twice as often.
class RandomUnits {
public:
    RandomUnits(std::uint32_t seed, QStringList units) : random_(seed), units_(std::move(units)) { }

    int below(int bound) { return int(random_() % std::uint32_t(bound)); }

    QString unit() { return units_[below(int(units_.size()))]; }

    // From none up to maxUnits units, each count as likely as the next.
    QString text(int maxUnits)
    {
        QString result;
        for (int i = below(maxUnits + 1); i > 0; --i)
            result += unit();
        return result;
    }

private:
    std::mt19937 random_;
    QStringList units_;
};

} // namespace rembrix::testing
