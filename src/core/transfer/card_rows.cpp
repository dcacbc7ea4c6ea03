/*
 * Makes cards from parsed records by picking two columns and trimming their texts. toCards
 * validates the columns, then walks the rows in order, and the first faulty row discards the cards
 * gathered so far. fromText parses with a detected delimiter and passes the rows on with the
 * default columns.
 */
#include "card_rows.h"

#include "delimited_text_reader.h"

#include <optional>

namespace rembrix {

namespace {

bool isBlankText(const QString& text)
{
    return text.trimmed().isEmpty();
}

// The size checks come first, as the later ones index the fields: with the answer in column 2, a
// row of two fields stops here.
std::optional<TransferFailure> problemOf(const DelimitedRow& row, const CardColumns& columns)
{
    if (row.fields.size() <= columns.question)
        return TransferFailure::atLine(row.line, QStringLiteral("問題の欄がありません"));
    if (row.fields.size() <= columns.answer)
        return TransferFailure::atLine(row.line, QStringLiteral("答えの欄がありません"));
    if (isBlankText(row.fields[columns.question]))
        return TransferFailure::atLine(row.line, QStringLiteral("問題が空です"));
    if (isBlankText(row.fields[columns.answer]))
        return TransferFailure::atLine(row.line, QStringLiteral("答えが空です"));
    return std::nullopt;
}

} // namespace

ImportResult CardRows::toCards(const QList<DelimitedRow>& rows, const CardColumns& columns)
{
    // Negative columns must be refused here, since problemOf checks only the upper bound.
    if (columns.question < 0 || columns.answer < 0 || columns.question == columns.answer)
        return TransferFailure::ofFile(QStringLiteral("問題と答えには別々の列を選んでください"));
    QList<TransferCard> cards;
    cards.reserve(rows.size());
    bool headerSkipped = !columns.firstRowIsHeader;
    for (const DelimitedRow& row : rows) {
        // Blank rows are passed over before the header is looked for, so an empty first line is
        // not taken for it.
        if (row.isBlank())
            continue;
        if (!headerSkipped) {
            headerSkipped = true;
            continue;
        }
        if (auto problem = problemOf(row, columns))
            return *problem;
        cards.append({row.fields[columns.question].trimmed(), row.fields[columns.answer].trimmed(), {}});
    }
    // Also reached when the header was the only row.
    if (cards.isEmpty())
        return TransferFailure::ofFile(QStringLiteral("取り込めるカードがありません"));
    return cards;
}

ImportResult CardRows::fromText(QStringView text)
{
    const auto rows = DelimitedTextReader::parse(text, DelimitedTextReader::detectDelimiter(text));
    if (!rows.ok())
        return rows.failure();
    return toCards(rows.value());
}

} // namespace rembrix
