#pragma once

#include "transfer_result.h"

#include <QStringView>

namespace rembrix {

// Reads the notes a flashcard program of the Anki family exports as plain text: records
// separated by tabs (or another delimiter), quoted like CSV, after header lines such as
//   #separator:tab
//   #html:true
//   #guid column:1
// "#separator" names the delimiter (tab, comma, semicolon, space, pipe, colon, or the
// character itself); without it the delimiter is told from the text. "#html:true" means
// the fields are HTML and are turned into plain text. The guid, notetype, deck and tags
// columns that "#... column:N" names are left out, so that the first remaining field is
// the question and the second the answer. Other header lines are ignored.
namespace AnkiTextReader {

ImportResult fromText(QStringView text);
// Whether `text` opens with one of the header lines such programs write.
bool hasHeader(QStringView text);

} // namespace AnkiTextReader

} // namespace rembrix
