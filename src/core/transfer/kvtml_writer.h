#pragma once

#include "transfer_result.h"

#include <QList>
#include <QString>

namespace rembrix {

// Writes cards as a kvtml 2 document that KWordQuiz and Parley open: identifier 0 holds
// the questions, identifier 1 the answers, one entry per card in card order, and one
// lesson listing every entry (the programs show entries through their lessons). A card's
// picture is copied into the folder "<document name>_images" beside the document and
// referred to from translation 0 by a relative file: URL, so that the document and its
// folder can be moved together.
namespace KvtmlWriter {

// `title` names the document and its lesson.
ExportResult writeFile(const QList<TransferCard>& cards, const QString& path, const QString& title);

} // namespace KvtmlWriter

} // namespace rembrix
