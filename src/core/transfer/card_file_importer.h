#pragma once

#include "cancel_check.h"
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
// pictures kept for as long as the contents live. Only a regular file is read, up to the cap
// of its kind; `cancelled` is asked as it goes.
TransferResult<CardFileContents> readFile(const QString& path, const CancelCheck& cancelled = {});
// Text pasted rather than read from a file: an Anki note export or separated values.
TransferResult<CardFileContents> readText(const QString& text);

} // namespace CardFileImporter

} // namespace rembrix
