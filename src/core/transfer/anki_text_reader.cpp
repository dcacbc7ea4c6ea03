/*
 * Turns a plain-text note export into cards. fromText lets readHeader consume the leading lines
 * that begin with "#" and collect their settings in a Header, then parses the rest with the
 * delimiter named there or else detected. Each row that is not blank goes through noteFields,
 * which drops the skipped columns and converts HTML, before CardRows::toCards makes the cards. The
 * first failure at any stage ends the read.
 */
#include "anki_text_reader.h"

#include "card_rows.h"
#include "delimited_text_reader.h"
#include "html_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace rembrix {

namespace {

struct Header {
    std::optional<QChar> delimiter;
    bool html = false;
    QList<qsizetype> skippedColumns; // 0-based
    // Offset where the header ends; bodyLine is the line number there, so the two must advance
    // together.
    qsizetype bodyStart = 0;
    int bodyLine = 1;
};

std::optional<QChar> delimiterNamed(const QString& value)
{
    static const QList<std::pair<QString, QChar>> delimiters = {
        {QStringLiteral("tab"), u'\t'},  {QStringLiteral("comma"), u','}, {QStringLiteral("semicolon"), u';'},
        {QStringLiteral("space"), u' '}, {QStringLiteral("pipe"), u'|'},  {QStringLiteral("colon"), u':'},
    };
    for (const auto& [name, delimiter] : delimiters) {
        // Names are compared trimmed, but the character itself against the raw value: trimming
        // would turn a literal tab or space into nothing.
        if (value.trimmed().compare(name, Qt::CaseInsensitive) == 0 || value == delimiter)
            return delimiter;
    }
    return std::nullopt;
}

bool namesSkippedColumn(const QString& key)
{
    static const QStringList names = {QStringLiteral("guid column"), QStringLiteral("notetype column"),
                                      QStringLiteral("deck column"), QStringLiteral("tags column")};
    return names.contains(key);
}

// Applies one "#key:value" line to `header`; a failure names what was wrong with it.
std::optional<QString> applyHeaderLine(QStringView line, Header& header)
{
    // The first colon splits the line, so "#separator::" has the value ":"; a line without a colon
    // is passed over.
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QString key = line.sliced(1, colon - 1).trimmed().toString().toLower();
    const QString value = line.sliced(colon + 1).toString();
    if (key == u"separator") {
        header.delimiter = delimiterNamed(value);
        if (!header.delimiter)
            return QStringLiteral("区切り文字「%1」には対応していません").arg(value);
    } else if (key == u"html") {
        const QString flag = value.trimmed().toLower();
        if (flag != u"true" && flag != u"false")
            return QStringLiteral("html の値は true か false です");
        header.html = flag == u"true";
    } else if (namesSkippedColumn(key)) {
        bool ok = false;
        const int column = value.trimmed().toInt(&ok);
        if (!ok || column < 1)
            return QStringLiteral("列の番号「%1」が正しくありません").arg(value);
        // Columns count from 1 in the file: "#guid column:1" stores 0.
        header.skippedColumns.append(column - 1);
    }
    return std::nullopt;
}

TransferResult<Header> readHeader(QStringView text)
{
    Header header;
    while (header.bodyStart < text.size() && text[header.bodyStart] == u'#') {
        qsizetype end = text.indexOf(u'\n', header.bodyStart);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(header.bodyStart, end - header.bodyStart);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (auto problem = applyHeaderLine(line, header))
            return TransferFailure::atLine(header.bodyLine, *problem);
        // Advanced only after the line was applied, so that a failure above carries that line's
        // own number. After two header lines bodyLine is 3.
        header.bodyStart = next;
        ++header.bodyLine;
    }
    return header;
}

// The row without the columns that hold no field of the note; HTML made plain text.
DelimitedRow noteFields(DelimitedRow row, const Header& header)
{
    QList<qsizetype> skipped = header.skippedColumns;
    // Columns go from the highest index down, as each removal shifts those after it: skipping 0
    // and 2 of five fields leaves 1, 3 and 4. A column named twice is reduced to one, or the
    // second removal would take its neighbour.
    std::sort(skipped.begin(), skipped.end(), std::greater<>());
    skipped.erase(std::unique(skipped.begin(), skipped.end()), skipped.end());
    for (qsizetype column : skipped) {
        if (column < row.fields.size())
            row.fields.removeAt(column);
    }
    if (header.html) {
        for (QString& field : row.fields)
            field = HtmlText::toPlainText(field);
    }
    return row;
}

} // namespace

bool AnkiTextReader::hasHeader(QStringView text)
{
    static const QRegularExpression headerLine(QStringLiteral("^#(separator|html|tags|columns|notetype|deck|if matches|"
                                                              "(guid|notetype|deck|tags) column):"),
                                               QRegularExpression::CaseInsensitiveOption);
    return headerLine.match(text.first(std::min<qsizetype>(text.size(), 64)).toString()).hasMatch();
}

ImportResult AnkiTextReader::fromText(QStringView text)
{
    const auto header = readHeader(text);
    if (!header.ok())
        return header.failure();
    const QStringView body = text.sliced(header.value().bodyStart);
    // Detection sees the body alone, since header lines would upset the field counts it compares.
    const QChar delimiter = header.value().delimiter.value_or(DelimitedTextReader::detectDelimiter(body));
    const auto rows = DelimitedTextReader::parse(body, delimiter, header.value().bodyLine);
    if (!rows.ok())
        return rows.failure();
    QList<DelimitedRow> notes;
    for (const DelimitedRow& row : rows.value()) {
        // Tested before columns are removed: a blank line has one empty field, and dropping column
        // 0 would leave none, which toCards reports as a missing question instead of skipping.
        if (!row.isBlank())
            notes.append(noteFields(row, header.value()));
    }
    return CardRows::toCards(notes);
}

} // namespace rembrix
