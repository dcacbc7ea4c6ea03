#pragma once

#include "transfer_result.h"

#include <QByteArray>
#include <QString>

namespace rembrix {

// Whole text files in and out. Failures of the file system come back as results.
namespace TextFile {

enum class Bom { without, with };

TransferResult<QString> read(const QString& path);
// UTF-8 with or without a byte order mark. Text that is not UTF-8 is tried as
// Shift_JIS, the encoding spreadsheets on Japanese systems save "CSV" in.
TransferResult<QString> decode(const QByteArray& bytes);
// Writes `text` as UTF-8, all or nothing: a failed write leaves an older file whole.
ExportResult write(const QString& path, const QString& text, Bom bom);

} // namespace TextFile

} // namespace rembrix
