#include "card_file_importer.h"

#include "anki_package_reader.h"
#include "anki_text_reader.h"
#include "card_rows.h"
#include "delimited_text_reader.h"
#include "kvtml_reader.h"
#include "text_file.h"

#include <QFileInfo>

namespace rembrix {

namespace {

TransferResult<CardFileContents> asContents(const ImportResult& cards)
{
    if (!cards.ok())
        return cards.failure();
    return CardFileContents{std::nullopt, cards.value(), nullptr};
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

TransferResult<CardFileContents> CardFileImporter::readFile(const QString& path, const CancelCheck& cancelled)
{
    if (AnkiPackageReader::isPackagePath(path))
        return AnkiPackageReader::readFile(path, cancelled);
    if (QFileInfo(path).suffix().compare(QStringLiteral("kvtml"), Qt::CaseInsensitive) == 0)
        return KvtmlReader::readFile(path, cancelled);
    const auto text = TextFile::read(path, cancelled);
    if (!text.ok())
        return text.failure();
    return readText(text.value());
}

TransferResult<CardFileContents> CardFileImporter::readText(const QString& text)
{
    if (AnkiTextReader::hasHeader(text))
        return asContents(AnkiTextReader::fromText(text));
    auto rows = DelimitedTextReader::parse(text, DelimitedTextReader::detectDelimiter(text));
    if (!rows.ok())
        return rows.failure();
    return CardFileContents{std::move(rows.value()), {}, nullptr};
}

} // namespace rembrix
