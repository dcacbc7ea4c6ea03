#pragma once

#include "cancel_check.h"
#include "card_file_contents.h"
#include "text_file.h"
#include "transfer_result.h"

#include <QByteArray>
#include <QString>

namespace rembrix {

// Reads vocabulary documents in kvtml 2, the XML format of KWordQuiz and Parley. Each
// entry becomes a card: the text of translation 0 is the question, that of translation 1
// the answer. The card's picture is the image of translation 0, else that of translation
// 1; an image is a file path or a file: URL, relative ones taken from the document's
// folder. A document names files on the machine of whoever made it, so a picture is kept only
// when it lies inside the document's folder or its subfolders once links are resolved, and is
// a picture (see PictureFile); any other is left out and counted, and its card comes in
// without it (a document copied without its pictures still imports). Entries with no text at
// all are skipped, as the programs leave empty rows in a grid; an entry with only one of the
// two texts is an error naming the entry.
namespace KvtmlReader {

// A document is read whole, so it has the cap of a text file.
inline constexpr std::int64_t kMaxBytes = TextFile::kMaxBytes;

TransferResult<CardFileContents> readFile(const QString& path, const CancelCheck& cancelled = {});
// `folder` is where relative image paths start, and the only place pictures are taken from.
TransferResult<CardFileContents> fromData(const QByteArray& data, const QString& folder,
                                          const CancelCheck& cancelled = {});

} // namespace KvtmlReader

} // namespace rembrix
