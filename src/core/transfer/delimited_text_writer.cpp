#include "delimited_text_writer.h"

#include "text_file.h"

namespace rembrix {

namespace {

QChar delimiterOf(DelimitedTextWriter::Format format)
{
    return format == DelimitedTextWriter::Format::csv ? QChar(u',') : QChar(u'\t');
}

QString recordEndOf(DelimitedTextWriter::Format format)
{
    return format == DelimitedTextWriter::Format::csv ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// Quoting is allowed on any field, so fields are also quoted when they hold one of the
// other delimiters a reader may guess (a guess made on an unquoted tab in a CSV file
// would split the card wrongly), or when they start with "#" (a first line starting so
// would be taken for a header of a note export).

bool needsQuotes(const QString& field, QChar delimiter)
{
    for (QChar c : {delimiter, QChar(u','), QChar(u'\t'), QChar(u';'), QChar(u'"'), QChar(u'\r'), QChar(u'\n')}) {
        if (field.contains(c))
            return true;
    }
    return field.startsWith(u'#');
}

} // namespace

QString DelimitedTextWriter::quoted(const QString& field, QChar delimiter)
{
    if (!needsQuotes(field, delimiter))
        return field;
    QString doubled = field;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString DelimitedTextWriter::toText(const QList<TransferCard>& cards, Format format)
{
    const QChar delimiter = delimiterOf(format);
    const QString recordEnd = recordEndOf(format);
    QString text;
    for (const TransferCard& card : cards)
        text += quoted(card.question, delimiter) + delimiter + quoted(card.answer, delimiter) + recordEnd;
    return text;
}

ExportResult DelimitedTextWriter::writeFile(const QList<TransferCard>& cards, const QString& path, Format format)
{
    const auto bom = format == Format::csv ? TextFile::Bom::with : TextFile::Bom::without;
    return TextFile::write(path, toText(cards, format), bom);
}

} // namespace rembrix
