#pragma once

#include "delimited_row.h"
#include "transfer_result.h"

#include <QChar>
#include <QList>
#include <QStringView>

namespace rembrix {

// Reads comma-separated text as RFC 4180 describes it, and tab- or semicolon-separated
// text by the same rules: a field may be quoted, a quote inside it is doubled, and a
// quoted field may hold delimiters and line breaks. Line breaks are CRLF, LF or a lone CR.
// Field texts are kept exactly, spaces included. A quote in an unquoted field, text after
// a closing quote and a quote left open are errors: guessing what such a file meant would
// quietly import wrong cards.
namespace DelimitedTextReader {

// A card file has a handful of columns. Past these caps a file is not one, and holding its
// fields would take the memory: each costs some tens of bytes besides its text, so a file of
// the largest size a text may have (TextFile::kMaxBytes) made of one-letter fields would take
// gigabytes. A record or a file over a cap is an error naming the line.
inline constexpr qsizetype kMaxFieldsPerRecord = 1000;
inline constexpr qsizetype kMaxFields = qsizetype(4) << 20;

// The records of `text`. `firstLine` is the number of its first line in the file, so
// that errors name the line the user sees. A line break at the very end ends the last
// record; it does not start an empty one.
TransferResult<QList<DelimitedRow>> parse(QStringView text, QChar delimiter, int firstLine = 1);

// Tab, comma or semicolon, whichever splits the first records into the same number
// (two or more) of fields; on a tie the first of that order. Tab comes first because
// it hardly ever appears inside a card's text. Comma when nothing fits.
QChar detectDelimiter(QStringView text);

} // namespace DelimitedTextReader

} // namespace rembrix
