#pragma once

#include "transfer_result.h"

#include <QChar>
#include <QList>
#include <QString>

namespace rembrix {

// Writes cards as two columns, question then answer, one record per card. Pictures are
// not written: these formats carry texts only.
//
// CSV follows RFC 4180: records end with CRLF, and a field holding a comma, a quote, a CR
// or an LF is quoted with its quotes doubled; so is one holding a tab or a semicolon or
// starting with "#", so that reading the file back cannot mistake its kind. The file starts with a UTF-8 byte order
// mark so that spreadsheets on Japanese systems do not read it as Shift_JIS. TSV uses the same quoting with a tab in
// place of the comma, records end with LF, and there is no byte order mark. DelimitedTextReader reads both back to the
// same texts.
namespace DelimitedTextWriter {

enum class Format { csv, tsv };

QString toText(const QList<TransferCard>& cards, Format format);
ExportResult writeFile(const QList<TransferCard>& cards, const QString& path, Format format);

// `field` as it must appear in a record separated by `delimiter`.
QString quoted(const QString& field, QChar delimiter);

} // namespace DelimitedTextWriter

} // namespace rembrix
