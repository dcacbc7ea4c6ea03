#include "card_size.h"

#include "store/byte_writer.h"

namespace rembrix {

namespace {

// The card's other properties, its picture's name and the record's own layout.
constexpr qsizetype kRestOfTheRecord = 4096;

// The length of the text in UTF-8, as the record holds it.
qsizetype utf8Length(QStringView text)
{
    qsizetype length = 0;
    for (const QChar unit : text) {
        const char16_t code = unit.unicode();
        // A surrogate pair is two units and four bytes.
        length += code < 0x80 ? 1 : code < 0x800 || unit.isSurrogate() ? 2 : 3;
    }
    return length;
}

} // namespace

bool CardSize::fits(const QString& question, const QString& answer)
{
    constexpr qsizetype room = ByteWriter::kMaxRecordBytes - kRestOfTheRecord;
    // Most cards are far too short to need counting: no character takes more than three bytes.
    if (3 * (question.size() + answer.size()) <= room)
        return true;
    return utf8Length(question) + utf8Length(answer) <= room;
}

QString CardSize::tooLongReason()
{
    return QStringLiteral("カードが長すぎます（問題と答えを合わせて 16 MiB まで）");
}

} // namespace rembrix
