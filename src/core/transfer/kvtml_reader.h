#pragma once

#include "transfer_result.h"

#include <QByteArray>
#include <QString>

namespace rembrix {

// Reads vocabulary documents in kvtml 2, the XML format of KWordQuiz and Parley. Each
// entry becomes a card: the text of translation 0 is the question, that of translation 1
// the answer. The card's picture is the image of translation 0, else that of translation
// 1; an image is a file path or a file: URL, relative ones taken from the document's
// folder, and is kept only when the file exists (a document copied without its pictures
// still imports). Entries with no text at all are skipped, as the programs leave empty
// rows in a grid; an entry with only one of the two texts is an error naming the entry.
namespace KvtmlReader {

ImportResult readFile(const QString& path);
// `folder` is where relative image paths start.
ImportResult fromData(const QByteArray& data, const QString& folder);

} // namespace KvtmlReader

} // namespace rembrix
