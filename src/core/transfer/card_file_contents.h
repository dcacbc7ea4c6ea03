#pragma once

#include "delimited_row.h"
#include "transfer_card.h"

#include <QList>

#include <memory>
#include <optional>

class QTemporaryDir;

namespace rembrix {

// What a picked file holds before it becomes cards. A comma-, tab- or semicolon-separated
// file keeps its records, so that the user can choose which columns hold the question and
// the answer and whether the first record names them; any other kind is cards already.
struct CardFileContents {
    std::optional<QList<DelimitedRow>> rows;
    QList<TransferCard> cards;
    // Where the cards' pictures were extracted to, when the file was a package: the folder
    // goes when the last holder of it does, so whoever imports the cards keeps it until then.
    std::shared_ptr<QTemporaryDir> scratch;
    // Pictures the cards named that stay out: missing, outside the document's folder, not a
    // picture, or past a package's cap. Their cards come in without them.
    int droppedPictures = 0;

    bool isDelimited() const { return rows.has_value(); }
};

} // namespace rembrix
