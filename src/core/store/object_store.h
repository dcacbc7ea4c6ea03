#pragma once

#include "collection_schema.h"
#include "link_count.h"
#include "link_pair_count.h"

#include "model/link_backend.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

namespace rembrix {

struct StoredObject {
    ObjectId id;
    QByteArray bytes;
};

// One connection to a store file: objects as byte records in one table per collection,
// links in a table of their own (forward links only; reverse links are read from the
// other side), index entries, and the collection descriptions with their slot
// assignments, so that a tool can decode any record from the file alone.
// Not thread-safe: each thread uses its own connection. Failures throw StoreError.
class ObjectStore {
public:
    // `snapshot` reads a file that nothing writes while it is open (a backup copy): it is opened
    // immutable, so that not even a journal file appears beside it.
    enum class Access { readWrite, readOnly, snapshot };

    // A read-write opening creates the layout and registers the described collections,
    // keeping the slots of properties already in the file and appending slots for new ones.
    ObjectStore(const QString& path, const std::vector<CollectionDescription>& collections, Access access);
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    const SlotOffsets& slotOffsets(const QString& collection) const;
    const CollectionDescription& description(const QString& collection) const;

    ObjectId largestId(const QString& collection);

    // The record is only valid during the call: it points into SQLite's own buffer.
    using Visitor = std::function<void(ObjectId id, QByteArrayView record)>;
    void forEach(const QString& collection, const Visitor& visit);
    // The targets of `link` of the owner; for a reverse link, the objects whose forward
    // link points at the owner.
    void forEachLinked(const LinkAddress& link, ObjectId ownerId, const Visitor& visit);
    std::vector<StoredObject> readAll(const QString& collection);
    std::vector<StoredObject> readLinked(const LinkAddress& link, ObjectId ownerId);
    // The ids of the objects linked to the owner, in the order forEachLinked visits them,
    // read from the links alone.
    std::vector<ObjectId> linkedIds(const LinkAddress& link, ObjectId ownerId);
    // Over the objects `through` links to the owner, how many of them `counted` links to
    // each target: the most counted first, equal counts by ascending id, at most `limit`.
    // Counted by SQLite from the links alone, without reading a record.
    std::vector<LinkCount> countLinkTargets(const LinkAddress& through, ObjectId ownerId, const LinkAddress& counted,
                                            int limit);
    // For each object `through` links to the owner, how many targets its links `first` and
    // `second` have; objects with neither are left out. Both links must lead away from the
    // counted object the same way (both forward or both reverse). Counted by SQLite from the
    // links alone, in one query, without reading a record.
    QHash<ObjectId, LinkPairCount> countLinksOfLinked(const LinkAddress& through, ObjectId ownerId,
                                                      const LinkAddress& first, const LinkAddress& second);

    // Writes run only inside `inTransaction`; transactions never nest.
    void inTransaction(const std::function<void()>& steps);
    // An id for a new object of the collection, decided inside the write transaction, so
    // that objects another connection inserted before it began are taken into account.
    ObjectId allocateId(const QString& collection);
    // Writes a new object; fails with StoreError, and never replaces, when the id is taken.
    void insert(const QString& collection, ObjectId id, const QByteArray& bytes);
    // Writes new objects as `insert` does, many rows to a statement: for writes of thousands.
    void insertAll(const QString& collection, const std::vector<StoredObject>& objects);
    // Writes an object that has its id, replacing the record under that id.
    void put(const QString& collection, ObjectId id, const QByteArray& bytes);
    // Removes the object with its index entries and every link that leads to or from it.
    void remove(const QString& collection, ObjectId id);
    void changeLinks(const LinkChanges& changes);

    // Copies the write-ahead log back into the file once it has grown large.
    void checkpointIfLarge();

    // "ok" for a sound file.
    QString integrityCheck();

private:
    struct ResolvedLink {
        std::int64_t linkId;
        const char* ownerColumn;
        const char* otherColumn;
        QString otherCollection;
    };

    // SQL texts per collection, made once: table names cannot be bound as parameters.
    struct CollectionSql {
        std::string insert;
        std::string insertHead; // `insert` without its row of values
        std::string replace;
        std::string remove;
        std::string selectAll;
        std::string largestId;
        std::string selectTargets; // objects of this collection a forward link leads to
        std::string selectSources; // objects of this collection whose forward link leads to the owner
    };

    static int noteLogSize(void* store, sqlite3* db, const char* name, int pages);
    void visitRows(SQLite::Statement& query, const Visitor& visit);
    void configure(Access access);
    // Accepts an empty database or one that has our description tables; anything else
    // fails with StoreError before a single byte of it has been written.
    void requireOwnOrEmptyFile();
    void prepareSql(const CollectionDescription& collection);
    const CollectionSql& sql(const QString& collection) const;
    // Comparing tells whether the file's layout and descriptions differ from ours;
    // writing brings them in line, writing only what differs.
    enum class Step { compare, write };
    bool describe(const std::vector<CollectionDescription>& collections, Step step);
    bool createLayout(Step step);
    bool registerCollection(const CollectionDescription& collection, Step step);
    // Writes the row unless the table already has it exactly; whether it had not.
    template <typename... Values>
    bool putRow(Step step, const std::string& table, const std::vector<std::string>& columns, const Values&... values);
    void loadSlots(const CollectionDescription& collection);
    std::vector<SlotOffsets::UnknownSlot> unknownSlots(const CollectionDescription& collection);
    ResolvedLink resolve(const LinkAddress& link) const;
    void requireWriting() const;
    ObjectId largestReferencedId();
    void recordHandedOutIds();
    void insertLinks(const ResolvedLink& link, ObjectId ownerId, std::vector<ObjectId> targets);
    void write(const std::string& writeSql, const QString& collection, ObjectId id, const QByteArray& bytes);
    void writeIndexEntries(const CollectionDescription& described, const QString& collection, ObjectId id,
                           const QByteArray& bytes);
    SQLite::Statement& statement(const std::string& sql);
    // `head` followed by `rows` copies of `row`, separated by commas.
    SQLite::Statement& multiRowStatement(const std::string& head, const char* row, std::size_t rows);
    // Runs `sql` once per target, bound to (link id, owner id, target id).
    void runForEachTarget(const std::string& sql, std::int64_t linkId, ObjectId ownerId,
                          const std::vector<ObjectId>& targets);
    // For statements run once, when a store is opened.
    template <typename... Values>
    void execute(const std::string& sql, const Values&... values);
    static std::string tableName(const QString& collection);

    std::unique_ptr<SQLite::Database> db_;
    std::unordered_map<std::string, std::unique_ptr<SQLite::Statement>> statements_;
    QHash<QString, CollectionDescription> descriptions_;
    QHash<QString, SlotOffsets> slots_;
    QHash<QString, CollectionSql> sql_;
    bool inTransaction_ = false;
    // The largest id handed out per collection in the running transaction.
    QHash<QString, ObjectId> idsHandedOut_;
    int logPages_ = 0;
};

} // namespace rembrix
