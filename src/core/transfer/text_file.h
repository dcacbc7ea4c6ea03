#pragma once

#include "transfer_result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rembrix {

// Whole text files in and out. Failures of the file system come back as results.
namespace TextFile {

enum class Bom { without, with };

TransferResult<QString> read(const QString& path);
// The file's bytes as they are, for a reader that decodes them itself.
TransferResult<QByteArray> readBytes(const QString& path);
// The text in the named encoding (one of TextEncoding's), or in the one TextEncoding
// detects when none is named.
TransferResult<QString> decode(const QByteArray& bytes, const QString& encoding = {});
// Writes `text` as UTF-8, all or nothing: a failed write leaves an older file whole.
ExportResult write(const QString& path, const QString& text, Bom bom);

} // namespace TextFile

} // namespace rembrix
