#pragma once

#include "delimited_row.h"
#include "transfer_result.h"

#include <QList>
#include <QStringView>

namespace rembrix {

// Which fields of a record hold the card's texts (0-based), and whether the first record
// names the columns instead of holding a card.
struct CardColumns {
    int question = 0;
    int answer = 1;
    bool firstRowIsHeader = false;
};

// Turns records into cards: by default the first field is the question, the second the
// answer, and further fields (notes, tags) are left out. Texts lose the white space at both
// ends, as every reader's do (QString::trimmed: Unicode's white space, the no-break and the
// ideographic space among it): a space nobody sees must not make a typed answer wrong. Blank lines are skipped. A
// record without the chosen fields, or whose question or answer is empty or only spaces, stops the import with its
// line: a card the user cannot answer must not slip in unnoticed.
namespace CardRows {

ImportResult toCards(const QList<DelimitedRow>& rows, const CardColumns& columns = {});
// Reads comma-, tab- or semicolon-separated text, telling the delimiter from the text.
ImportResult fromText(QStringView text);

} // namespace CardRows

} // namespace rembrix
