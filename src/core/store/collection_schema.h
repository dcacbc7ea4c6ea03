#pragma once

#include "byte_reader.h"
#include "byte_writer.h"
#include "property_type.h"
#include "slot_offsets.h"

#include "model/instant.h"
#include "model/link_attachment.h"
#include "model/object_id.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace rembrix {

struct PropertyDescription {
    QString name;
    PropertyType type;
};

struct IndexDescription {
    QString name;
    std::int64_t id;
    QString property;
    bool unique = false;
    bool replace = false;
    bool byHash = false;
    bool caseSensitive = false;
};

struct LinkDescription {
    QString name;
    std::int64_t id;
    QString target;
    bool single = false;
    // For a reverse link: the name of the forward link in the target collection.
    QString backlinkOf = {};
};

// How a collection looks in the store. Property ids are the positions in `properties`,
// which are sorted by name. Names are given as literals (QStringLiteral): every object read
// copies its collection's name into its links, and a literal is copied without touching a
// count shared by all of them.
struct CollectionDescription {
    QString name;
    std::int64_t id;
    QString idName = QStringLiteral("id");
    std::vector<PropertyDescription> properties = {};
    std::vector<IndexDescription> indexes = {};
    std::vector<LinkDescription> links = {};
    QString version = QStringLiteral("3.1.0+1");

    const LinkDescription* link(const QString& linkName) const;
    int propertyId(const QString& propertyName) const;
};

// What attaching an object's links needs to know of the store.
struct StoreCollection {
    QString name;
    std::weak_ptr<LinkBackend> backend;

    // Where this collection's link `linkName` to objects of `target` is kept. Every object
    // read attaches its links through here, so callers pass literals (QStringLiteral), which
    // are copied without an allocation.
    LinkAddress link(const QString& target, const QString& linkName) const { return {name, target, linkName}; }
};

// The value of one property read on its own.
using PropertyValue = std::variant<std::monostate, bool, std::int64_t, Instant, QString, QStringList>;

// A collection's description together with the functions the store calls back.
template <typename T>
struct CollectionSchema {
    CollectionDescription description;
    qsizetype (*estimateSize)(const T&, const SlotOffsets&);
    void (*serialize)(const T&, ByteWriter&, const SlotOffsets&);
    std::shared_ptr<T> (*deserialize)(ObjectId, const ByteReader&, const SlotOffsets&);
    PropertyValue (*deserializeProp)(const ByteReader&, int propertyId, int offset);
    void (*attach)(const StoreCollection&, ObjectId, T&);
};

[[noreturn]] void throwUnknownProperty(int propertyId);

} // namespace rembrix
