#include "byte_writer.h"

#include "model/object_id.h"
#include "model/store_error.h"

#include <QtEndian>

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
    const QByteArray utf8 = value.toUtf8();
    putUInt24(offset, buffer_.size());
    appendUInt24(utf8.size());
    appendBytes(utf8);
}

void ByteWriter::writeStringList(int offset, const QStringList& values)
{
    checkSlot(offset, 3);
    putUInt24(offset, buffer_.size());
    appendUInt24(values.size());
    QByteArray items;
    for (const QString& value : values) {
        const QByteArray utf8 = value.toUtf8();
        appendUInt24(utf8.size() + 1); // 0 is kept for an item without value
        items += utf8;
    }
    appendBytes(items);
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
    appendBytes(value.toByteArray());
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

void ByteWriter::appendBytes(const QByteArray& bytes)
{
    if (buffer_.size() + bytes.size() > kMaxUInt24 + 1)
        throw StoreError("The object is too large to be stored (more than 16 MiB).");
    buffer_ += bytes;
}

void ByteWriter::checkSlot(int offset, int width) const
{
    if (offset < 2 || offset + width > staticSize_)
        throw StoreError("A property slot lies outside the static section.");
}

} // namespace rembrix
