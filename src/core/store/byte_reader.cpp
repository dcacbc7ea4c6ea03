/*
 * Decodes single properties on demand from a record: a 16-bit static size, slots at fixed offsets,
 * then the entries that text and list slots point at. A read first asks whether the slot lies
 * below the static size, then follows it and decodes. Bounds go through require, which throws
 * before bytes outside the record are touched. The reader holds only a view, so the bytes must
 * outlive it and whatever rawValue returns.
 */
#include "byte_reader.h"

#include "model/object_id.h"
#include "model/store_error.h"

#include <QStringDecoder>
#include <QtEndian>

namespace rembrix {

ByteReader::ByteReader(QByteArrayView bytes) : bytes_(bytes), staticSize_(0)
{
    // The two size bytes must exist before they are read; once the size is checked too, readBool
    // can index any present slot directly.
    require(0, 2);
    staticSize_ = qFromLittleEndian<quint16>(bytes_.data());
    require(0, staticSize_);
}

std::optional<bool> ByteReader::readBool(int offset) const
{
    if (!isPresent(offset))
        return std::nullopt;
    switch (bytes_[offset]) {
    case 1: return false;
    case 2: return true;
    default: return std::nullopt;
    }
}

std::int64_t ByteReader::readLong(int offset) const
{
    if (!isPresent(offset))
        return kUnassignedId;
    require(offset, 8);
    return qFromLittleEndian<qint64>(bytes_.data() + offset);
}

std::optional<Instant> ByteReader::readDateTime(int offset) const
{
    const std::int64_t value = readLong(offset);
    if (value == kUnassignedId)
        return std::nullopt;
    return instantFromMicroseconds(value);
}

std::optional<qsizetype> ByteReader::dynamicPosition(int offset) const
{
    if (!isPresent(offset))
        return std::nullopt;
    const qsizetype position = readUInt24(offset);
    // Position 0 is the size field, where no entry can begin, so it marks a missing value. An
    // empty text has a real position and length 0.
    if (position == 0)
        return std::nullopt;
    return position;
}

std::optional<QString> ByteReader::readString(int offset) const
{
    const std::optional<qsizetype> position = dynamicPosition(offset);
    if (!position)
        return std::nullopt;
    return decodeUtf8(*position + 3, readUInt24(*position));
}

std::optional<QStringList> ByteReader::readStringList(int offset) const
{
    const std::optional<qsizetype> start = dynamicPosition(offset);
    if (!start)
        return std::nullopt;
    const qsizetype position = *start;
    const qsizetype count = readUInt24(position);
    // Checked before reserving, so a damaged count throws instead of causing a large allocation.
    require(position + 3, count * 3);
    QStringList values;
    if (count > 0) // reserving nothing would still allocate, for every card without images
        values.reserve(count);
    // The texts follow the length words back to back. For "a" and "" at position 40, the count is
    // 2, the words are 2 and 1, and the texts start at 40 + 3 + 6 = 49.
    qsizetype itemPosition = position + 3 + count * 3;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype word = readUInt24(position + 3 + i * 3);
        const qsizetype length = word == 0 ? 0 : word - 1;
        values.append(decodeUtf8(itemPosition, length));
        itemPosition += length;
    }
    return values;
}

QByteArrayView ByteReader::rawValue(int offset, PropertyType type) const
{
    const int width = slotWidth(type);
    // Here the whole slot must fit in the static section; otherwise the result is empty, which
    // ByteWriter::writeRaw stores as no value.
    if (!isPresent(offset) || offset + width > staticSize_)
        return {};
    if (type != PropertyType::string && type != PropertyType::stringList)
        return bytes_.sliced(offset, width);
    const qsizetype position = readUInt24(offset);
    if (position == 0)
        return {};
    const qsizetype count = readUInt24(position);
    qsizetype size = 3 + count; // a text: its length, then its bytes
    if (type == PropertyType::stringList) {
        require(position + 3, count * 3);
        size = 3 + count * 3;
        // The item lengths must be added up to find where the entry ends: "a" and "" give 3 + 6 +
        // 1 = 10 bytes.
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype word = readUInt24(position + 3 + i * 3);
            size += word == 0 ? 0 : word - 1;
        }
    }
    require(position, size);
    return bytes_.sliced(position, size);
}

qsizetype ByteReader::readUInt24(qsizetype position) const
{
    require(position, 3);
    // Unsigned bytes keep values from 0x80 up from turning negative and spoiling the sum; 2C 01 00
    // gives 44 + 256 = 300.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + position);
    return qsizetype(p[0]) | (qsizetype(p[1]) << 8) | (qsizetype(p[2]) << 16);
}

QString ByteReader::decodeUtf8(qsizetype position, qsizetype length) const
{
    require(position, length);
    const QByteArrayView utf8 = bytes_.sliced(position, length);
    // The lenient decoder is cheaper (about a sixth less per card text). It differs from the
    // strict one only where it writes a replacement character or drops a leading byte-order
    // mark, so only such texts are decoded again.
    static constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    QString text = QString::fromUtf8(utf8);
    // A replacement character that was really stored also lands in the strict decoder, which
    // accepts it as valid.
    if (!utf8.startsWith(byteOrderMark) && !text.contains(QChar::ReplacementCharacter))
        return text;
    return decodeStrictly(utf8);
}

QString ByteReader::decodeStrictly(QByteArrayView utf8)
{
    // Malformed sequences are an error rather than replacement characters, and a leading
    // byte-order mark is part of the text.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Decoding happens in the conversion to QString, so the error flag means something only after
    // this line.
    QString text = decoder.decode(utf8);
    if (decoder.hasError())
        throw StoreError("Invalid UTF-8 in a stored text.");
    return text;
}

void ByteReader::require(qsizetype position, qsizetype length) const
{
    // An empty range at the very end passes: with 10 bytes, position 10 and length 0 is fine,
    // while position 8 and length 3 throws.
    if (position < 0 || length < 0 || position + length > bytes_.size())
        throw StoreError("A stored record is truncated or malformed.");
}

} // namespace rembrix
