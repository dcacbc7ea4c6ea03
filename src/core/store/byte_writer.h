#pragma once

#include "model/instant.h"
#include "property_type.h"
#include "slot_offsets.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace rembrix {

// Writes one object record: S in bytes 0-1, the static section of fixed-width slots,
// then the dynamic section where texts and text lists are appended. Lengths and offsets
// are 3-byte numbers, so anything that would need more throws StoreError and the write
// fails as a whole.
class ByteWriter {
public:
    // The largest record: its offsets and lengths are 3-byte numbers.
    static constexpr qsizetype kMaxRecordBytes = qsizetype(1) << 24;

    explicit ByteWriter(const SlotOffsets& offsets, qsizetype estimatedSize = 0);

    void writeBool(int offset, std::optional<bool> value);
    void writeLong(int offset, std::int64_t value);
    void writeDateTime(int offset, std::optional<Instant> value);
    void writeString(int offset, const QString& value);
    void writeStringList(int offset, const QStringList& values);
    // Writes the value as `rawValue` read it from another record: fixed-width bytes into
    // the slot, a text's or list's entry appended with the slot pointing at it.
    void writeRaw(int offset, PropertyType type, QByteArrayView value);

    // The record, ending just past the last dynamic byte written.
    QByteArray takeBytes();

private:
    void putUInt24(qsizetype position, qsizetype value);
    void appendUInt24(qsizetype value);
    void appendBytes(QByteArrayView bytes);
    // Appends the text's UTF-8; its length in bytes.
    qsizetype appendUtf8(QStringView text);
    void requireFits() const;
    void checkSlot(int offset, int width) const;

    QByteArray buffer_;
    int staticSize_;
};

} // namespace rembrix
