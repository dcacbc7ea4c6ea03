#pragma once

#include "card_file_contents.h"
#include "transfer_result.h"

#include <QString>

namespace rembrix {

// The cards of a file the user picked, whatever its kind: a ".kvtml" document, an Anki
// package (".apkg"), or a text
// file that is an Anki note export (it opens with "#separator:" or a similar header),
// or comma-, tab- or semicolon-separated values.
namespace CardFileImporter {

// The cards alone. A package's pictures go with the temporary folder they were extracted
// to, so their paths here name nothing: import a package through readFile.
ImportResult importFile(const QString& path);
// The same file with the records of separated values still as records, and a package's
// pictures kept for as long as the contents live. A text file is read in `encoding` (one of
// TextEncoding's), or in the one detected when none is named. A line or entry at fault is
// named with the file.
TransferResult<CardFileContents> readFile(const QString& path, const QString& encoding = {});
// Text pasted rather than read from a file: an Anki note export or separated values.
TransferResult<CardFileContents> readText(const QString& text);

} // namespace CardFileImporter

} // namespace rembrix
