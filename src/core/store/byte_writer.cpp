#include "byte_writer.h"

#include "model/object_id.h"
#include "model/store_error.h"

#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>

namespace rembrix {

namespace {

constexpr qsizetype kMaxUInt24 = (1 << 24) - 1;
constexpr std::int64_t kNoValue = kUnassignedId;

} // namespace

ByteWriter::ByteWriter(const SlotOffsets& offsets, qsizetype estimatedSize) : staticSize_(offsets.staticSize)
{
    // The estimate only sizes the buffer; a huge one must not allocate up front.
    buffer_.reserve(std::min<qsizetype>(std::max<qsizetype>(estimatedSize, staticSize_), 1 << 20));
    buffer_.fill('\0', staticSize_);
    qToLittleEndian<quint16>(quint16(staticSize_), buffer_.data());
}

void ByteWriter::writeBool(int offset, std::optional<bool> value)
{
    checkSlot(offset, 1);
    buffer_[offset] = char(value ? (*value ? 2 : 1) : 0);
}

void ByteWriter::writeLong(int offset, std::int64_t value)
{
    checkSlot(offset, 8);
    qToLittleEndian<qint64>(value, buffer_.data() + offset);
}

void ByteWriter::writeDateTime(int offset, std::optional<Instant> value)
{
    writeLong(offset, value ? microsecondsSinceEpoch(*value) : kNoValue);
}

void ByteWriter::writeString(int offset, const QString& value)
{
    checkSlot(offset, 3);
    putUInt24(offset, buffer_.size());
    const qsizetype lengthAt = buffer_.size();
    appendUInt24(0);
    putUInt24(lengthAt, appendUtf8(value));
}

void ByteWriter::writeStringList(int offset, const QStringList& values)
{
    checkSlot(offset, 3);
    putUInt24(offset, buffer_.size());
    appendUInt24(values.size());
    const qsizetype lengthsAt = buffer_.size();
    buffer_.resize(lengthsAt + 3 * values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        putUInt24(lengthsAt + 3 * i, appendUtf8(values[i]) + 1); // 0 is kept for an item without value
}

void ByteWriter::writeRaw(int offset, PropertyType type, QByteArrayView value)
{
    checkSlot(offset, slotWidth(type));
    if (value.isEmpty()) {
        // No value: numbers carry the no-value marker, the other slots stay zero.
        if (type == PropertyType::longInteger || type == PropertyType::dateTime)
            writeLong(offset, kNoValue);
        return;
    }
    if (type != PropertyType::string && type != PropertyType::stringList) {
        std::copy(value.begin(), value.end(), buffer_.begin() + offset);
        return;
    }
    putUInt24(offset, buffer_.size());
    appendBytes(value);
}

QByteArray ByteWriter::takeBytes()
{
    return std::move(buffer_);
}

void ByteWriter::putUInt24(qsizetype position, qsizetype value)
{
    if (value > kMaxUInt24)
        throw StoreError("The object is too large to be stored (more than 16 MiB).");
    buffer_[position] = char(value & 0xFF);
    buffer_[position + 1] = char((value >> 8) & 0xFF);
    buffer_[position + 2] = char((value >> 16) & 0xFF);
}

void ByteWriter::appendUInt24(qsizetype value)
{
    const qsizetype position = buffer_.size();
    buffer_.resize(position + 3);
    putUInt24(position, value);
}

void ByteWriter::appendBytes(QByteArrayView bytes)
{
    buffer_ += bytes;
    requireFits();
}

qsizetype ByteWriter::appendUtf8(QStringView text)
{
    // The encoder writes U+FFFD for a lone surrogate where QString::toUtf8, which wrote every
    // record so far, writes '?'; the rare texts with surrogates go that way, so that records
    // stay byte for byte as they were.
    if (std::any_of(text.begin(), text.end(), [](QChar unit) { return unit.isSurrogate(); })) {
        const QByteArray utf8 = text.toUtf8();
        appendBytes(utf8);
        return utf8.size();
    }
    // The others are encoded straight into the record, without a text of their own.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const qsizetype start = buffer_.size();
    buffer_.resize(start + encoder.requiredSpace(text.size()));
    const char* end = encoder.appendToBuffer(buffer_.data() + start, text);
    const qsizetype length = end - (buffer_.constData() + start);
    buffer_.resize(start + length);
    requireFits();
    return length;
}

void ByteWriter::requireFits() const
{
    if (buffer_.size() > kMaxRecordBytes)
        throw StoreError("The object is too large to be stored (more than 16 MiB).");
}

void ByteWriter::checkSlot(int offset, int width) const
{
    if (offset < 2 || offset + width > staticSize_)
        throw StoreError("A property slot lies outside the static section.");
}

} // namespace rembrix
