#include "delimited_text_reader.h"

#include <QLocale>

#include <optional>

namespace rembrix {

namespace {

constexpr QChar kQuote = u'"';
// Enough records to tell the delimiter of a hand-made or exported file.
constexpr int kDetectionRows = 20;

const QString kUnterminatedQuote = QStringLiteral("引用符が閉じていません");
const QString kStrayQuote = QStringLiteral("引用符で囲まれていない項目の途中に引用符があります");
const QString kTextAfterQuote = QStringLiteral("閉じた引用符の後に文字があります");

QString tooManyFieldsInRecord()
{
    return QStringLiteral("列が多すぎます（1 行に %1 列まで）")
        .arg(QLocale(QLocale::Japanese).toString(DelimitedTextReader::kMaxFieldsPerRecord));
}

QString tooManyFields()
{
    return QStringLiteral("項目が多すぎます（ファイル全体で %1 個まで）")
        .arg(QLocale(QLocale::Japanese).toString(DelimitedTextReader::kMaxFields));
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Walks the text once, keeping the current line number.
class Scanner {
public:
    Scanner(QStringView text, QChar delimiter, int firstLine) : text_(text), delimiter_(delimiter), line_(firstLine) { }

    TransferResult<QList<DelimitedRow>> rows(int limit)
    {
        QList<DelimitedRow> rows;
        // Rows of a file mostly have as many fields as the one before: its list is made that
        // large at once rather than grown field by field.
        qsizetype lastWidth = 0;
        while (pos_ < text_.size() && (limit < 0 || rows.size() < limit)) {
            DelimitedRow row{{}, line_};
            row.fields.reserve(lastWidth);
            if (auto failure = readRow(row.fields))
                return *failure;
            lastWidth = row.fields.size();
            rows.append(std::move(row));
        }
        return rows;
    }

private:
    std::optional<TransferFailure> readRow(QStringList& fields)
    {
        for (;;) {
            QString field;
            if (auto failure = readField(field))
                return failure;
            fields.append(std::move(field));
            if (fields.size() > DelimitedTextReader::kMaxFieldsPerRecord)
                return TransferFailure::atLine(line_, tooManyFieldsInRecord());
            if (++fieldCount_ > DelimitedTextReader::kMaxFields)
                return TransferFailure::atLine(line_, tooManyFields());
            if (pos_ >= text_.size())
                return std::nullopt;
            if (text_[pos_] == delimiter_) {
                ++pos_;
                continue;
            }
            skipLineBreak();
            return std::nullopt;
        }
    }

    std::optional<TransferFailure> readField(QString& field)
    {
        if (pos_ < text_.size() && text_[pos_] == kQuote)
            return readQuoted(field);
        return readUnquoted(field);
    }

    std::optional<TransferFailure> readUnquoted(QString& field)
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] != delimiter_ && !isLineBreak(text_[pos_])) {
            if (text_[pos_] == kQuote)
                return TransferFailure::atLine(line_, kStrayQuote);
            ++pos_;
        }
        field = text_.sliced(start, pos_ - start).toString();
        return std::nullopt;
    }

    std::optional<TransferFailure> readQuoted(QString& field)
    {
        const int openedOn = line_;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                return TransferFailure::atLine(openedOn, kUnterminatedQuote);
            const QChar c = text_[pos_];
            if (c != kQuote) {
                appendPlainRun(field);
                continue;
            }
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == kQuote) {
                field.append(kQuote);
                pos_ += 2;
                continue;
            }
            ++pos_;
            return checkAfterClosingQuote();
        }
    }

    std::optional<TransferFailure> checkAfterClosingQuote() const
    {
        if (pos_ >= text_.size() || text_[pos_] == delimiter_ || isLineBreak(text_[pos_]))
            return std::nullopt;
        return TransferFailure::atLine(line_, kTextAfterQuote);
    }

    // Copies the characters of a quoted field up to its next quote or line break in one go
    // (a field is not grown a character at a time), or else the one line break, counted.
    // Most fields are a single run: made at their size, as appending would round it up to
    // leave room for more, which for a file of many rows costs as much memory again.
    void appendPlainRun(QString& field)
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_[pos_] != kQuote && !isLineBreak(text_[pos_]))
            ++pos_;
        if (pos_ == start)
            appendCounting(field);
        else if (field.isEmpty())
            field = text_.sliced(start, pos_ - start).toString();
        else
            field.append(text_.sliced(start, pos_ - start));
    }

    // Copies one character of a quoted field, counting the line breaks it holds.
    void appendCounting(QString& field)
    {
        const QChar c = text_[pos_];
        field.append(c);
        ++pos_;
        if (c == u'\n' || (c == u'\r' && (pos_ >= text_.size() || text_[pos_] != u'\n')))
            ++line_;
    }

    void skipLineBreak()
    {
        if (text_[pos_] == u'\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\n')
            ++pos_;
        ++pos_;
        ++line_;
    }

    QStringView text_;
    QChar delimiter_;
    int line_;
    qsizetype pos_ = 0;
    qsizetype fieldCount_ = 0;
};

// The field count shared by every row that is not blank when it is at least two, else 0.
qsizetype commonFieldCount(const QList<DelimitedRow>& rows)
{
    qsizetype count = -1;
    for (const DelimitedRow& row : rows) {
        if (row.isBlank())
            continue;
        if (count >= 0 && row.fields.size() != count)
            return 0;
        count = row.fields.size();
    }
    return count >= 2 ? count : 0;
}

} // namespace

TransferResult<QList<DelimitedRow>> DelimitedTextReader::parse(QStringView text, QChar delimiter, int firstLine)
{
    return Scanner(text, delimiter, firstLine).rows(-1);
}

QChar DelimitedTextReader::detectDelimiter(QStringView text)
{
    for (QChar candidate : {QChar(u'\t'), QChar(u','), QChar(u';')}) {
        const auto rows = Scanner(text, candidate, 1).rows(kDetectionRows);
        if (rows.ok() && commonFieldCount(rows.value()) > 0)
            return candidate;
    }
    return u',';
}

} // namespace rembrix
