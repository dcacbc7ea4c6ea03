#include "card_file_importer.h"

#include "anki_text_reader.h"
#include "card_rows.h"
#include "kvtml_reader.h"
#include "text_file.h"

#include <QFileInfo>

namespace rembrix {

ImportResult CardFileImporter::importFile(const QString& path)
{
    if (QFileInfo(path).suffix().compare(QStringLiteral("kvtml"), Qt::CaseInsensitive) == 0)
        return KvtmlReader::readFile(path);
    const auto text = TextFile::read(path);
    if (!text.ok())
        return text.failure();
    if (AnkiTextReader::hasHeader(text.value()))
        return AnkiTextReader::fromText(text.value());
    return CardRows::fromText(text.value());
}

} // namespace rembrix
