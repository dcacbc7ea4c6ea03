#pragma once

#include <QString>

namespace rembrix {

// An entry of a file that does not become a card, left out of an import that goes on
// without it: named by its question text (or, without one, its answer text), with why.
// The number is for an entry with neither.
struct SkippedEntry {
    int entry = 0; // its place in the file, from 1
    QString name;
    QString reason;

    friend bool operator==(const SkippedEntry&, const SkippedEntry&) = default;
};

} // namespace rembrix
