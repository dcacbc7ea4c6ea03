#pragma once

#include "cancel_check.h"
#include "transfer_result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace rembrix {

// Whole text files in and out. Failures of the file system come back as results.
namespace TextFile {

enum class Bom { without, with };

// Far above any deck kept as text (a hundred thousand rows of words are a few MiB, a large
// Anki export with its HTML some tens), and low enough that reading, decoding and splitting
// it into fields stays within a few hundred MiB of memory.
inline constexpr std::int64_t kMaxBytes = std::int64_t(64) << 20;

// Only a regular file of at most kMaxBytes is read (see OutsideFile).
TransferResult<QString> read(const QString& path, const CancelCheck& cancelled = {});
// UTF-8 with or without a byte order mark. Text that is not UTF-8 is tried as
// Shift_JIS, the encoding spreadsheets on Japanese systems save "CSV" in.
TransferResult<QString> decode(const QByteArray& bytes);
// Writes `text` as UTF-8, all or nothing: a failed write leaves an older file whole.
ExportResult write(const QString& path, const QString& text, Bom bom);

} // namespace TextFile

} // namespace rembrix
