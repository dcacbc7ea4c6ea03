#pragma once

#include "delimited_row.h"
#include "skipped_entry.h"
#include "transfer_card.h"

#include <QList>
#include <QString>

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
    // The character encoding a text file was read in (TextEncoding's name); empty for kinds
    // that say their own encoding (kvtml, a package) and for text that was never bytes.
    QString encoding;
    // Notes of a package that make no card, by what the user knows them by.
    QList<SkippedEntry> skipped;

    bool isDelimited() const { return rows.has_value(); }
};

} // namespace rembrix
