#pragma once

#include "transfer_card.h"

#include <QList>

namespace rembrix {

// The marks that change what an answer accepts ("・" between alternatives, "[...]" around an
// optional part) in cards that come from a file, where they may only be part of the text:
// "クレーム・ブリュレ" is one word, and "[einen Porsche]" is a blank to fill in.
namespace AnswerMarks {

// Either text counts, since a test may be taken with question and answer exchanged.
bool holdsMarks(const TransferCard& card);
// The cards with marks are made verbatim; the others are left to read marks, so that a mark
// typed into them later means what it means on any card.
void keepVerbatim(QList<TransferCard>& cards);

} // namespace AnswerMarks

} // namespace rembrix
