/*
 * Picks the reader for a file and brings the results into one CardFileContents. readFile goes
 * through readContents, which chooses by path between package, kvtml and text; text is decoded and
 * handed to readText, the entry for pasted text too. importFile builds on readFile and turns any
 * remaining records into cards with the default columns.
 */
#include "card_file_importer.h"

#include "anki_package_reader.h"
#include "anki_text_reader.h"
#include "card_rows.h"
#include "delimited_text_reader.h"
#include "kvtml_reader.h"
#include "text_encoding.h"
#include "text_file.h"

#include <QFileInfo>

namespace rembrix {

namespace {

TransferResult<CardFileContents> asContents(const ImportResult& cards)
{
    if (!cards.ok())
        return cards.failure();
    CardFileContents contents;
    contents.cards = cards.value();
    return contents;
}

TransferResult<CardFileContents> readTextFile(const QString& path, const QString& encoding)
{
    const auto bytes = TextFile::readBytes(path);
    if (!bytes.ok())
        return bytes.failure();
    // The encoding is settled before decoding, so that the name stored in the contents below is
    // the one really used, detected or given.
    const QString chosen = encoding.isEmpty() ? TextEncoding::detect(bytes.value()) : encoding;
    const auto text = TextFile::decode(bytes.value(), chosen);
    if (!text.ok())
        return text.failure();
    auto contents = CardFileImporter::readText(text.value());
    if (contents.ok())
        contents.value().encoding = chosen;
    return contents;
}

TransferResult<CardFileContents> readContents(const QString& path, const QString& encoding)
{
    if (AnkiPackageReader::isPackagePath(path))
        return AnkiPackageReader::readFile(path);
    if (QFileInfo(path).suffix().compare(QStringLiteral("kvtml"), Qt::CaseInsensitive) == 0)
        return asContents(KvtmlReader::readFile(path));
    // Only this branch uses the encoding; the kinds above are read without it.
    return readTextFile(path, encoding);
}

} // namespace

ImportResult CardFileImporter::importFile(const QString& path)
{
    const auto contents = readFile(path);
    if (!contents.ok())
        return contents.failure();
    if (!contents.value().isDelimited())
        return contents.value().cards;
    return CardRows::toCards(*contents.value().rows);
}

TransferResult<CardFileContents> CardFileImporter::readFile(const QString& path, const QString& encoding)
{
    auto contents = readContents(path, encoding);
    // The file name is added here, once for every kind of reader.
    if (!contents.ok())
        return contents.failure().inFile(QFileInfo(path).fileName());
    return contents;
}

TransferResult<CardFileContents> CardFileImporter::readText(const QString& text)
{
    // Asked first, because the delimited parser would take the header lines for records.
    if (AnkiTextReader::hasHeader(text))
        return asContents(AnkiTextReader::fromText(text));
    auto rows = DelimitedTextReader::parse(text, DelimitedTextReader::detectDelimiter(text));
    if (!rows.ok())
        return rows.failure();
    CardFileContents contents;
    contents.rows = std::move(rows.value());
    return contents;
}

} // namespace rembrix
