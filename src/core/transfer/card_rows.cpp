#include "card_rows.h"

#include "delimited_text_reader.h"

#include <optional>

namespace rembrix {

namespace {

bool isBlankText(const QString& text)
{
    return text.trimmed().isEmpty();
}

std::optional<TransferFailure> problemOf(const DelimitedRow& row)
{
    if (row.fields.size() < 2)
        return TransferFailure::atLine(row.line, QStringLiteral("答えの欄がありません"));
    if (isBlankText(row.fields[0]))
        return TransferFailure::atLine(row.line, QStringLiteral("問題が空です"));
    if (isBlankText(row.fields[1]))
        return TransferFailure::atLine(row.line, QStringLiteral("答えが空です"));
    return std::nullopt;
}

} // namespace

ImportResult CardRows::toCards(const QList<DelimitedRow>& rows)
{
    QList<TransferCard> cards;
    for (const DelimitedRow& row : rows) {
        if (row.isBlank())
            continue;
        if (auto problem = problemOf(row))
            return *problem;
        cards.append({row.fields[0], row.fields[1], {}});
    }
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
