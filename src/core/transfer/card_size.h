#pragma once

#include <QString>

namespace rembrix {

// Whether a card read from a file fits in one of the store's records (16 MiB of UTF-8 for its
// texts and the rest of the card), told while the file is read: a card too long for the store
// must name its line or entry, not fail the write as if the disk were full.
namespace CardSize {

bool fits(const QString& question, const QString& answer);
// The reason given with the line or entry.
QString tooLongReason();

} // namespace CardSize

} // namespace rembrix
