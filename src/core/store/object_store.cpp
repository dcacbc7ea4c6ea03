#include "object_store.h"

#include "model/store_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <SQLiteCpp/VariadicBind.h>

#include <sqlite3.h>

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <optional>

namespace rembrix {

namespace {

constexpr int kLayoutVersion = 1;

const char* typeName(PropertyType type)
{
    switch (type) {
    case PropertyType::boolean: return "bool";
    case PropertyType::longInteger: return "long";
    case PropertyType::dateTime: return "dateTime";
    case PropertyType::string: return "string";
    case PropertyType::stringList: return "stringList";
    }
    return "";
}

// Every SQLite failure leaves here as a StoreError with SQLite's own message.
template <typename Action>
auto guarded(Action action)
{
    try {
        return action();
    } catch (const SQLite::Exception& error) {
        throw StoreError(error.what());
    }
}

// What the store keeps for `collection`: a name it was not opened with is a fault of the
// caller, reported as a StoreError.
template <typename Value>
const Value& entryOf(const QHash<QString, Value>& entries, const QString& collection)
{
    const auto it = entries.constFind(collection);
    if (it == entries.cend())
        throw StoreError("Unknown collection " + collection.toStdString());
    return *it;
}

// Each connection takes the first 2 MiB of its page cache as one block when it first reads.
// Pages taken one by one would lie between the objects made from them, and once those go,
// the heap is left in pieces that make every later read slower. Set before main: SQLite
// takes it only before its first use, and must not be in use meanwhile on another thread.
[[maybe_unused]] const bool kPageCacheInOneBlock
    = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, -2048) == SQLITE_OK;

} // namespace

ObjectStore::ObjectStore(const QString& path, const std::vector<CollectionDescription>& collections, Access access)
{
    guarded([&] {
        // No lock of SQLite's own around every call: a connection is only ever used by one
        // thread at a time (the writer on the store's worker, the reader on the store's thread).
        const int flags
            = (access == Access::readWrite ? SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE : SQLite::OPEN_READONLY)
            | SQLITE_OPEN_NOMUTEX;
        if (access == Access::snapshot) {
            const QString uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?immutable=1");
            db_ = std::make_unique<SQLite::Database>(uri.toStdString(), flags | SQLITE_OPEN_URI);
        } else {
            db_ = std::make_unique<SQLite::Database>(path.toStdString(), flags);
        }
        configure(access);
        // Opening a store that is up to date writes nothing, so the file only changes
        // when something was edited.
        if (access == Access::readWrite && describe(collections, Step::compare)) {
            SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
            describe(collections, Step::write);
            transaction.commit();
        }
        for (const CollectionDescription& collection : collections) {
            descriptions_.insert(collection.name, collection);
            prepareSql(collection);
            loadSlots(collection);
        }
    });
}

template <typename... Values>
void ObjectStore::execute(const std::string& sql, const Values&... values)
{
    SQLite::Statement statement(*db_, sql);
    SQLite::bind(statement, values...);
    statement.exec();
}

ObjectStore::~ObjectStore()
{
    statements_.clear(); // before the connection they belong to
}

void ObjectStore::configure(Access access)
{
    db_->setBusyTimeout(5000);
    // First, so that the block above is sized by it: the runs of one test lie spread over
    // the whole file, and with SQLite's default cache of 2 MiB, reading them again reads most
    // pages from the file again. Pages are cached only once read, so a small library costs
    // no more than the block.
    db_->exec("PRAGMA cache_size=-16384");
    if (access == Access::readWrite)
        requireOwnOrEmptyFile();
    else
        db_->exec("SELECT count(*) FROM sqlite_master"); // a file that is not a database fails here
    if (access == Access::readWrite) {
        // Durable commits: a commit that returned survives a crash or power cut.
        db_->exec("PRAGMA journal_mode=WAL");
        db_->exec("PRAGMA synchronous=FULL");
        // Checkpoints run as a task of their own after a commit has reported back (see
        // checkpointIfLarge), instead of inside the commit that happens to fill the log.
        db_->exec("PRAGMA wal_autocheckpoint=0");
        sqlite3_wal_hook(db_->getHandle(), &ObjectStore::noteLogSize, this);
    }
    db_->exec("PRAGMA foreign_keys=OFF");
}

void ObjectStore::requireOwnOrEmptyFile()
{
    // Until the file is known to be ours, closing must not copy a log back into it: the
    // log of another program's database would change that database.
    sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Reading the schema makes a file that is not a database fail here, before anything
    // could be written to it.
    const int schemaEntries = db_->execAndGet("SELECT count(*) FROM sqlite_master").getInt();
    const int ownTables = db_->execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                                          "('collections', 'properties', 'link_descriptions', 'index_descriptions')")
                              .getInt();
    if (schemaEntries != 0 && ownTables != 4)
        throw StoreError("The file " + db_->getFilename() + " is another program's database, not a store.");
    sqlite3_db_config(db_->getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
}

bool ObjectStore::describe(const std::vector<CollectionDescription>& collections, Step step)
{
    bool differs = createLayout(step);
    if (differs && step == Step::compare)
        return true; // the description tables may not even exist yet
    for (const CollectionDescription& collection : collections)
        differs = registerCollection(collection, step) || differs;
    return differs;
}

bool ObjectStore::createLayout(Step step)
{
    const int version = db_->execAndGet("PRAGMA user_version").getInt();
    if (version > kLayoutVersion)
        throw StoreError("The store was written by a newer version of the program.");
    const int present
        = db_->execAndGet("SELECT count(*) FROM sqlite_master WHERE name IN ('collections', 'properties', "
                          "'link_descriptions', 'index_descriptions', 'links', 'links_by_target', "
                          "'id_allocation', 'index_entries')")
              .getInt();
    const bool differs = version != kLayoutVersion || present != 8;
    if (step == Step::compare || !differs)
        return differs;
    db_->exec(R"sql(
        CREATE TABLE IF NOT EXISTS collections(
            name TEXT PRIMARY KEY, id INTEGER NOT NULL, id_name TEXT NOT NULL,
            static_size INTEGER NOT NULL, version TEXT NOT NULL);
        CREATE TABLE IF NOT EXISTS properties(
            collection TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL,
            slot_offset INTEGER NOT NULL, PRIMARY KEY(collection, name));
        CREATE TABLE IF NOT EXISTS link_descriptions(
            collection TEXT NOT NULL, name TEXT NOT NULL, id INTEGER NOT NULL,
            target TEXT NOT NULL, single INTEGER NOT NULL, backlink_of TEXT NOT NULL,
            PRIMARY KEY(collection, name));
        CREATE TABLE IF NOT EXISTS index_descriptions(
            collection TEXT NOT NULL, name TEXT NOT NULL, id INTEGER NOT NULL,
            property TEXT NOT NULL, is_unique INTEGER NOT NULL, replace INTEGER NOT NULL,
            by_hash INTEGER NOT NULL, case_sensitive INTEGER NOT NULL,
            PRIMARY KEY(collection, name));
        CREATE TABLE IF NOT EXISTS links(
            link_id INTEGER NOT NULL, source_id INTEGER NOT NULL, target_id INTEGER NOT NULL,
            PRIMARY KEY(link_id, source_id, target_id)) WITHOUT ROWID;
        CREATE INDEX IF NOT EXISTS links_by_target ON links(link_id, target_id, source_id);
        CREATE TABLE IF NOT EXISTS id_allocation(
            collection TEXT PRIMARY KEY, largest_id INTEGER NOT NULL);
        CREATE TABLE IF NOT EXISTS index_entries(
            index_id INTEGER NOT NULL, value INTEGER NOT NULL, object_id INTEGER NOT NULL,
            PRIMARY KEY(index_id, value, object_id)) WITHOUT ROWID;
    )sql");
    if (version != kLayoutVersion)
        db_->exec("PRAGMA user_version=" + std::to_string(kLayoutVersion));
    return differs;
}

bool ObjectStore::registerCollection(const CollectionDescription& collection, Step step)
{
    // Table names come from our own descriptions, but they are still checked before
    // they are put into SQL text.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    if (!plainName.match(collection.name).hasMatch())
        throw StoreError("Invalid collection name: " + collection.name.toStdString());

    const std::string name = collection.name.toStdString();
    bool differs = false;
    SQLite::Statement table(*db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    table.bind(1, name);
    table.executeStep();
    if (table.getColumn(0).getInt() == 0) {
        differs = true;
        if (step == Step::write)
            db_->exec("CREATE TABLE " + tableName(collection.name) + "(id INTEGER PRIMARY KEY, data BLOB NOT NULL)");
    }

    SQLite::Statement sizeQuery(*db_, "SELECT static_size FROM collections WHERE name = ?");
    sizeQuery.bind(1, name);
    int staticSize = sizeQuery.executeStep() ? sizeQuery.getColumn(0).getInt() : 2;

    for (const PropertyDescription& property : collection.properties) {
        SQLite::Statement existing(*db_, "SELECT type FROM properties WHERE collection = ? AND name = ?");
        existing.bind(1, name);
        existing.bind(2, property.name.toStdString());
        if (existing.executeStep()) {
            if (existing.getColumn(0).getString() != typeName(property.type))
                throw StoreError("Property \"" + property.name.toStdString() + "\" changed its type.");
            continue;
        }
        // New properties go after every slot the file already has, so older records,
        // whose static size ends before them, read them as absent.
        differs = true;
        if (step == Step::write)
            execute("INSERT INTO properties VALUES(?, ?, ?, ?)", name, property.name.toStdString(),
                    typeName(property.type), staticSize);
        staticSize += slotWidth(property.type);
    }
    if (staticSize > 0xFFFF)
        throw StoreError("Too many properties in collection " + name);

    differs = putRow(step, "collections", {"name", "id", "id_name", "static_size", "version"}, name, collection.id,
                     collection.idName.toStdString(), staticSize, collection.version.toStdString())
        || differs;
    for (const LinkDescription& link : collection.links) {
        differs = putRow(step, "link_descriptions", {"collection", "name", "id", "target", "single", "backlink_of"},
                         name, link.name.toStdString(), link.id, link.target.toStdString(), int(link.single),
                         link.backlinkOf.toStdString())
            || differs;
    }
    for (const IndexDescription& index : collection.indexes) {
        differs = putRow(step, "index_descriptions",
                         {"collection", "name", "id", "property", "is_unique", "replace", "by_hash", "case_sensitive"},
                         name, index.name.toStdString(), index.id, index.property.toStdString(), int(index.unique),
                         int(index.replace), int(index.byHash), int(index.caseSensitive))
            || differs;
    }
    return differs;
}

template <typename... Values>
bool ObjectStore::putRow(Step step, const std::string& table, const std::vector<std::string>& columns,
                         const Values&... values)
{
    std::string conditions;
    std::string placeholders;
    for (const std::string& column : columns) {
        conditions += (conditions.empty() ? "" : " AND ") + column + " = ?";
        placeholders += placeholders.empty() ? "?" : ", ?";
    }
    SQLite::Statement existing(*db_, "SELECT count(*) FROM " + table + " WHERE " + conditions);
    SQLite::bind(existing, values...);
    existing.executeStep();
    if (existing.getColumn(0).getInt() > 0)
        return false;
    if (step == Step::write)
        execute("INSERT OR REPLACE INTO " + table + " VALUES(" + placeholders + ")", values...);
    return true;
}

const ObjectStore::CollectionSql& ObjectStore::sql(const QString& collection) const
{
    return entryOf(sql_, collection);
}

void ObjectStore::prepareSql(const CollectionDescription& collection)
{
    const std::string table = tableName(collection.name);
    sql_.insert(collection.name,
                {.insert = "INSERT INTO " + table + " VALUES(?, ?)",
                 .insertHead = "INSERT INTO " + table + " VALUES",
                 .replace = "INSERT OR REPLACE INTO " + table + " VALUES(?, ?)",
                 .remove = "DELETE FROM " + table + " WHERE id = ?",
                 .selectAll = "SELECT id, data FROM " + table,
                 .largestId = "SELECT max(id) FROM " + table,
                 .selectTargets = "SELECT o.id, o.data FROM links l JOIN " + table
                     + " o ON o.id = l.target_id WHERE l.link_id = ? AND l.source_id = ?",
                 .selectSources = "SELECT o.id, o.data FROM links l JOIN " + table
                     + " o ON o.id = l.source_id WHERE l.link_id = ? AND l.target_id = ?"});
}

void ObjectStore::loadSlots(const CollectionDescription& collection)
{
    const std::string name = collection.name.toStdString();
    SQLite::Statement sizeQuery(*db_, "SELECT static_size FROM collections WHERE name = ?");
    sizeQuery.bind(1, name);
    if (!sizeQuery.executeStep())
        throw StoreError("The store has no collection " + name);
    SlotOffsets layout;
    layout.staticSize = sizeQuery.getColumn(0).getInt();
    for (const PropertyDescription& property : collection.properties) {
        SQLite::Statement query(*db_, "SELECT slot_offset, type FROM properties WHERE collection = ? AND name = ?");
        query.bind(1, name);
        query.bind(2, property.name.toStdString());
        if (!query.executeStep() || query.getColumn(1).getString() != typeName(property.type))
            throw StoreError("The store does not know property \"" + property.name.toStdString() + "\"");
        layout.offsets.push_back(query.getColumn(0).getInt());
    }
    layout.unknown = unknownSlots(collection);
    slots_.insert(collection.name, layout);
}

std::vector<SlotOffsets::UnknownSlot> ObjectStore::unknownSlots(const CollectionDescription& collection)
{
    std::vector<SlotOffsets::UnknownSlot> unknown;
    SQLite::Statement query(*db_, "SELECT name, type, slot_offset FROM properties WHERE collection = ?");
    query.bind(1, collection.name.toStdString());
    while (query.executeStep()) {
        if (collection.propertyId(QString::fromStdString(query.getColumn(0).getString())) >= 0)
            continue;
        const std::string type = query.getColumn(1).getString();
        for (PropertyType candidate : {PropertyType::boolean, PropertyType::longInteger, PropertyType::dateTime,
                                       PropertyType::string, PropertyType::stringList}) {
            if (type == typeName(candidate))
                unknown.push_back({query.getColumn(2).getInt(), candidate});
        }
    }
    return unknown;
}

const SlotOffsets& ObjectStore::slotOffsets(const QString& collection) const
{
    return entryOf(slots_, collection);
}

const CollectionDescription& ObjectStore::description(const QString& collection) const
{
    return entryOf(descriptions_, collection);
}

ObjectId ObjectStore::largestId(const QString& collection)
{
    description(collection);
    return guarded([&] {
        SQLite::Statement& query = statement(sql(collection).largestId);
        query.executeStep();
        const ObjectId largest = query.getColumn(0).isNull() ? ObjectId(0) : ObjectId(query.getColumn(0).getInt64());
        query.reset(); // a statement left open would pin its snapshot of the log
        return largest;
    });
}

void ObjectStore::visitRows(SQLite::Statement& query, const Visitor& visit)
{
    // Reset however the loop ends: a statement left open would pin its snapshot of the
    // log, and the log could then never be reused.
    struct ResetOnExit {
        SQLite::Statement& query;
        ~ResetOnExit() { query.tryReset(); }
    } resetOnExit{query};
    while (query.executeStep()) {
        const SQLite::Column data = query.getColumn(1);
        visit(query.getColumn(0).getInt64(), QByteArrayView(static_cast<const char*>(data.getBlob()), data.getBytes()));
    }
}

void ObjectStore::forEach(const QString& collection, const Visitor& visit)
{
    guarded([&] { visitRows(statement(sql(collection).selectAll), visit); });
}

void ObjectStore::forEachLinked(const LinkAddress& link, ObjectId ownerId, const Visitor& visit)
{
    const ResolvedLink resolved = resolve(link);
    guarded([&] {
        SQLite::Statement& query
            = statement(resolved.ownerColumn == std::string("source_id") ? sql(resolved.otherCollection).selectTargets
                                                                         : sql(resolved.otherCollection).selectSources);
        query.bind(1, resolved.linkId);
        query.bind(2, ownerId);
        visitRows(query, visit);
    });
}

std::vector<ObjectId> ObjectStore::linkedIds(const LinkAddress& link, ObjectId ownerId)
{
    const ResolvedLink resolved = resolve(link);
    std::vector<ObjectId> ids;
    guarded([&] {
        // Walks the same index as forEachLinked's join, and so in the same order.
        SQLite::Statement& query = statement(std::string("SELECT ") + resolved.otherColumn
                                             + " FROM links WHERE link_id = ? AND " + resolved.ownerColumn + " = ?");
        query.bind(1, resolved.linkId);
        query.bind(2, ownerId);
        while (query.executeStep())
            ids.push_back(query.getColumn(0).getInt64());
        query.reset();
    });
    return ids;
}

std::vector<StoredObject> ObjectStore::readAll(const QString& collection)
{
    std::vector<StoredObject> objects;
    forEach(collection, [&](ObjectId id, QByteArrayView record) { objects.push_back({id, record.toByteArray()}); });
    return objects;
}

std::vector<StoredObject> ObjectStore::readLinked(const LinkAddress& link, ObjectId ownerId)
{
    std::vector<StoredObject> objects;
    forEachLinked(link, ownerId, [&](ObjectId id, QByteArrayView record) {
        objects.push_back({id, record.toByteArray()});
    });
    return objects;
}

std::vector<LinkCount> ObjectStore::countLinkTargets(const LinkAddress& through, ObjectId ownerId,
                                                     const LinkAddress& counted, int limit)
{
    const ResolvedLink path = resolve(through);
    const ResolvedLink tally = resolve(counted);
    const std::string target = std::string("c.") + tally.otherColumn;
    std::vector<LinkCount> counts;
    guarded([&] {
        // Both steps walk an index: links_by_target or the primary key, by column order. A
        // cross join keeps the owner's own links outside: without statistics SQLite would
        // otherwise walk every counted link of the file.
        SQLite::Statement& query
            = statement("SELECT " + target + ", count(*) AS n FROM links p CROSS JOIN links c ON c.link_id = ? AND c."
                        + tally.ownerColumn + " = p." + path.otherColumn + " WHERE p.link_id = ? AND p."
                        + path.ownerColumn + " = ? GROUP BY " + target + " ORDER BY n DESC, " + target + " LIMIT ?");
        query.bind(1, tally.linkId);
        query.bind(2, path.linkId);
        query.bind(3, ownerId);
        query.bind(4, limit);
        while (query.executeStep())
            counts.push_back({query.getColumn(0).getInt64(), query.getColumn(1).getInt64()});
    });
    return counts;
}

QHash<ObjectId, LinkPairCount> ObjectStore::countLinksOfLinked(const LinkAddress& through, ObjectId ownerId,
                                                               const LinkAddress& first, const LinkAddress& second)
{
    const ResolvedLink path = resolve(through);
    const ResolvedLink one = resolve(first);
    const ResolvedLink two = resolve(second);
    if (std::string(one.ownerColumn) != two.ownerColumn)
        throw StoreError("Links counted together must both be forward or both be reverse links.");
    const std::string counted = std::string("c.") + one.ownerColumn;
    QHash<ObjectId, LinkPairCount> counts;
    guarded([&] {
        // Both steps walk an index: links_by_target or the primary key, by column order; the
        // two counted links are two ranges of the same index. CROSS JOIN keeps the owner's links
        // outside: without statistics SQLite would otherwise walk every counted link of the file.
        SQLite::Statement& query = statement("SELECT " + counted
                                             + ", sum(c.link_id = ?), sum(c.link_id = ?) FROM links p"
                                               " CROSS JOIN links c ON c.link_id IN (?, ?) AND "
                                             + counted + " = p." + path.otherColumn + " WHERE p.link_id = ? AND p."
                                             + path.ownerColumn + " = ? GROUP BY " + counted);
        query.bind(1, one.linkId);
        query.bind(2, two.linkId);
        query.bind(3, one.linkId);
        query.bind(4, two.linkId);
        query.bind(5, path.linkId);
        query.bind(6, ownerId);
        while (query.executeStep())
            counts.insert(query.getColumn(0).getInt64(),
                          {query.getColumn(1).getInt64(), query.getColumn(2).getInt64()});
    });
    return counts;
}

void ObjectStore::inTransaction(const std::function<void()>& steps)
{
    if (inTransaction_)
        throw StoreError("Write transactions cannot be nested.");
    inTransaction_ = true;
    try {
        guarded([&] {
            // Rolls back unless committed, whatever leaves the block.
            SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
            steps();
            recordHandedOutIds();
            transaction.commit();
        });
    } catch (...) {
        inTransaction_ = false;
        idsHandedOut_.clear();
        throw;
    }
    inTransaction_ = false;
    idsHandedOut_.clear();
}

ObjectId ObjectStore::allocateId(const QString& collection)
{
    requireWriting();
    // The transaction holds the file's write lock from its start, so nobody else hands out
    // ids meanwhile: after the first, they are counted here and recorded once, at the commit.
    const auto handedOut = idsHandedOut_.find(collection);
    if (handedOut != idsHandedOut_.end())
        return ++handedOut.value();
    return guarded([&] {
        // The largest id ever handed out is kept in the file, so an id never comes back,
        // not even after its object was deleted and the store reopened. A program that
        // does not know the table may have inserted beyond it, so the rows count too.
        SQLite::Statement& query = statement("SELECT largest_id FROM id_allocation WHERE collection = ?");
        query.bind(1, collection.toStdString());
        const std::optional<ObjectId> recorded
            = query.executeStep() ? std::optional(query.getColumn(0).getInt64()) : std::nullopt;
        query.reset();
        const ObjectId id = std::max(recorded ? *recorded : largestReferencedId(), largestId(collection)) + 1;
        idsHandedOut_.insert(collection, id);
        return id;
    });
}

void ObjectStore::recordHandedOutIds()
{
    SQLite::Statement& record = statement("INSERT OR REPLACE INTO id_allocation VALUES(?, ?)");
    for (auto it = idsHandedOut_.cbegin(); it != idsHandedOut_.cend(); ++it) {
        record.bind(1, it.key().toStdString());
        record.bind(2, it.value());
        record.exec();
        record.reset();
    }
}

ObjectId ObjectStore::largestReferencedId()
{
    // A file from before the table was kept may hold links or index entries that outlived
    // their object; starting above every id they name keeps a new object free of them.
    SQLite::Statement& query
        = statement("SELECT max(largest) FROM (SELECT max(source_id) AS largest FROM links"
                    " UNION ALL SELECT max(target_id) FROM links UNION ALL SELECT max(object_id) FROM index_entries)");
    query.executeStep();
    const ObjectId largest = query.getColumn(0).isNull() ? ObjectId(0) : query.getColumn(0).getInt64();
    query.reset();
    return largest;
}

void ObjectStore::insert(const QString& collection, ObjectId id, const QByteArray& bytes)
{
    write(sql(collection).insert, collection, id, bytes);
}

void ObjectStore::insertAll(const QString& collection, const std::vector<StoredObject>& objects)
{
    requireWriting();
    const CollectionDescription& described = description(collection);
    if (std::any_of(objects.begin(), objects.end(), [](const StoredObject& object) { return object.id <= 0; }))
        throw StoreError("An object must have an id before it is written.");
    // Each statement run costs far more than the row it adds, as for links.
    constexpr std::size_t kRowsPerStatement = 100;
    guarded([&] {
        for (std::size_t first = 0; first < objects.size(); first += kRowsPerStatement) {
            const std::size_t rows = std::min(kRowsPerStatement, objects.size() - first);
            SQLite::Statement& query = multiRowStatement(sql(collection).insertHead, "(?, ?)", rows);
            for (std::size_t row = 0; row < rows; ++row) {
                const StoredObject& object = objects[first + row];
                query.bind(int(row) * 2 + 1, object.id);
                // Not copied by SQLite: the bytes outlive the step.
                query.bindNoCopy(int(row) * 2 + 2, object.bytes.constData(), int(object.bytes.size()));
            }
            query.exec();
        }
        for (const StoredObject& object : objects)
            writeIndexEntries(described, collection, object.id, object.bytes);
    });
}

void ObjectStore::put(const QString& collection, ObjectId id, const QByteArray& bytes)
{
    write(sql(collection).replace, collection, id, bytes);
}

void ObjectStore::write(const std::string& writeSql, const QString& collection, ObjectId id, const QByteArray& bytes)
{
    requireWriting();
    const CollectionDescription& described = description(collection);
    if (id <= 0)
        throw StoreError("An object must have an id before it is written.");
    guarded([&] {
        SQLite::Statement& record = statement(writeSql);
        record.bind(1, id);
        // Not copied by SQLite: the bytes outlive the step, and the next use of the statement
        // binds its own.
        record.bindNoCopy(2, bytes.constData(), int(bytes.size()));
        record.exec();
        writeIndexEntries(described, collection, id, bytes);
    });
}

void ObjectStore::writeIndexEntries(const CollectionDescription& described, const QString& collection, ObjectId id,
                                    const QByteArray& bytes)
{
    if (described.indexes.empty())
        return;
    const ByteReader reader(bytes);
    const SlotOffsets& layout = slotOffsets(collection);
    for (const IndexDescription& index : described.indexes) {
        SQLite::Statement& clear = statement("DELETE FROM index_entries WHERE index_id = ? AND object_id = ?");
        clear.bind(1, index.id);
        clear.bind(2, id);
        clear.exec();
        SQLite::Statement& entry = statement("INSERT OR IGNORE INTO index_entries VALUES(?, ?, ?)");
        entry.bind(1, index.id);
        entry.bind(2, reader.readLong(layout[described.propertyId(index.property)]));
        entry.bind(3, id);
        entry.exec();
    }
}

void ObjectStore::remove(const QString& collection, ObjectId id)
{
    requireWriting();
    const CollectionDescription& described = description(collection);
    guarded([&] {
        SQLite::Statement& erase = statement(sql(collection).remove);
        erase.bind(1, id);
        erase.exec();
        for (const IndexDescription& index : described.indexes) {
            SQLite::Statement& clear = statement("DELETE FROM index_entries WHERE index_id = ? AND object_id = ?");
            clear.bind(1, index.id);
            clear.bind(2, id);
            clear.exec();
        }
        // Links disappear with either end, so that no link leads to a missing object.
        for (const CollectionDescription& owner : descriptions_) {
            for (const LinkDescription& link : owner.links) {
                if (!link.backlinkOf.isEmpty())
                    continue;
                const char* column = owner.name == collection ? "source_id"
                    : link.target == collection               ? "target_id"
                                                              : nullptr;
                if (!column)
                    continue;
                SQLite::Statement& unlink
                    = statement(std::string("DELETE FROM links WHERE link_id = ? AND ") + column + " = ?");
                unlink.bind(1, link.id);
                unlink.bind(2, id);
                unlink.exec();
                if (owner.name == collection && link.target == collection) {
                    SQLite::Statement& unlinkTarget
                        = statement("DELETE FROM links WHERE link_id = ? AND target_id = ?");
                    unlinkTarget.bind(1, link.id);
                    unlinkTarget.bind(2, id);
                    unlinkTarget.exec();
                }
            }
        }
    });
}

void ObjectStore::changeLinks(const LinkChanges& changes)
{
    requireWriting();
    const ResolvedLink resolved = resolve(changes.link);
    const std::string owner = resolved.ownerColumn;
    const std::string other = resolved.otherColumn;
    guarded([&] {
        if (changes.replaceAll) {
            SQLite::Statement& clear = statement("DELETE FROM links WHERE link_id = ? AND " + owner + " = ?");
            clear.bind(1, resolved.linkId);
            clear.bind(2, changes.ownerId);
            clear.exec();
        }
        insertLinks(resolved, changes.ownerId, changes.linked);
        runForEachTarget("DELETE FROM links WHERE link_id = ? AND " + owner + " = ? AND " + other + " = ?",
                         resolved.linkId, changes.ownerId, changes.unlinked);
    });
}

int ObjectStore::noteLogSize(void* store, sqlite3*, const char*, int pages)
{
    static_cast<ObjectStore*>(store)->logPages_ = pages;
    return SQLITE_OK;
}

void ObjectStore::checkpointIfLarge()
{
    constexpr int kLargeLogPages = 1000;
    if (logPages_ < kLargeLogPages)
        return;
    // Passive: a reader in the middle of a read keeps its snapshot; the rest is copied
    // back now and the log is reused from its start.
    guarded([&] { db_->exec("PRAGMA wal_checkpoint(PASSIVE)"); });
    logPages_ = 0;
}

void ObjectStore::insertLinks(const ResolvedLink& link, ObjectId ownerId, std::vector<ObjectId> targets)
{
    // Many rows per statement: a card set of thousands is linked in one save, and each
    // statement run costs far more than the row it adds. In ascending order, new rows land
    // at the end of both b-trees, where SQLite finds their place without a search.
    std::sort(targets.begin(), targets.end());
    constexpr std::size_t kRowsPerStatement = 100;
    const std::string insert = std::string("INSERT OR IGNORE INTO links(link_id, ") + link.ownerColumn + ", "
        + link.otherColumn + ") VALUES";
    for (std::size_t first = 0; first < targets.size(); first += kRowsPerStatement) {
        const std::size_t rows = std::min(kRowsPerStatement, targets.size() - first);
        SQLite::Statement& query = multiRowStatement(insert, "(?, ?, ?)", rows);
        for (std::size_t row = 0; row < rows; ++row) {
            const int column = int(row) * 3;
            query.bind(column + 1, link.linkId);
            query.bind(column + 2, ownerId);
            query.bind(column + 3, targets[first + row]);
        }
        query.exec();
        query.reset();
    }
}

void ObjectStore::runForEachTarget(const std::string& sql, std::int64_t linkId, ObjectId ownerId,
                                   const std::vector<ObjectId>& targets)
{
    if (targets.empty())
        return;
    SQLite::Statement& query = statement(sql);
    for (ObjectId target : targets) {
        query.bind(1, linkId);
        query.bind(2, ownerId);
        query.bind(3, target);
        query.exec();
        query.reset();
    }
}

QString ObjectStore::integrityCheck()
{
    return guarded([&] { return QString::fromStdString(db_->execAndGet("PRAGMA integrity_check").getString()); });
}

ObjectStore::ResolvedLink ObjectStore::resolve(const LinkAddress& link) const
{
    const LinkDescription* described = description(link.ownerCollection).link(link.name);
    if (!described || described->target != link.targetCollection)
        throw StoreError("Unknown link " + link.name.toStdString());
    if (described->backlinkOf.isEmpty())
        return {described->id, "source_id", "target_id", described->target};
    const LinkDescription* forward = description(described->target).link(described->backlinkOf);
    if (!forward)
        throw StoreError("Unknown link " + described->backlinkOf.toStdString());
    return {forward->id, "target_id", "source_id", described->target};
}

void ObjectStore::requireWriting() const
{
    if (!inTransaction_)
        throw StoreError("Writes must happen inside a write transaction.");
}

SQLite::Statement& ObjectStore::statement(const std::string& sql)
{
    auto& cached = statements_[sql];
    if (!cached)
        cached = std::make_unique<SQLite::Statement>(*db_, sql);
    // sqlite3_reset answers with the error of the statement's last run, if it failed: that
    // failure was reported then, and must not fail the next write that uses the statement.
    cached->tryReset();
    cached->clearBindings();
    return *cached;
}

SQLite::Statement& ObjectStore::multiRowStatement(const std::string& head, const char* row, std::size_t rows)
{
    std::string sql = head;
    for (std::size_t i = 0; i < rows; ++i) {
        if (i > 0)
            sql += ", ";
        sql += row;
    }
    return statement(sql);
}

std::string ObjectStore::tableName(const QString& collection)
{
    // Built in place: GCC 12 warns, wrongly, of overlapping copies in "\"" + name + "\"".
    std::string name = collection.toStdString();
    name.insert(name.begin(), '"');
    name.push_back('"');
    return name;
}

} // namespace rembrix
