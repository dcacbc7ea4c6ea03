#pragma once

#include "model/instant.h"
#include "property_type.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace rembrix {

// Reads one object record. A property whose slot does not lie below the record's own
// static size was written under a shorter description and reads as having no value.
// Malformed records and invalid UTF-8 throw StoreError.
class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes);

    int staticSize() const { return staticSize_; }

    std::optional<bool> readBool(int offset) const;
    // The raw value; the no-value marker when absent.
    std::int64_t readLong(int offset) const;
    std::optional<Instant> readDateTime(int offset) const;
    std::optional<QString> readString(int offset) const;
    // Items without value read as empty strings.
    std::optional<QStringList> readStringList(int offset) const;
    // The bytes of a slot's value as stored: the slot itself for fixed-width types, the
    // dynamic entry it points at for texts and text lists; empty when it has no value.
    QByteArrayView rawValue(int offset, PropertyType type) const;

private:
    bool isPresent(int offset) const { return offset < staticSize_; }
    // Where the entry a text or text list slot points at begins; nothing when the slot is
    // absent or has no value.
    std::optional<qsizetype> dynamicPosition(int offset) const;
    qsizetype readUInt24(qsizetype position) const;
    QString decodeUtf8(qsizetype position, qsizetype length) const;
    static QString decodeStrictly(QByteArrayView utf8);
    void require(qsizetype position, qsizetype length) const;

    QByteArrayView bytes_;
    int staticSize_;
};

} // namespace rembrix
