/*
 * Tests the object store at three levels: through its own calls, through a Library on the same
 * file, and through raw SQLite that inspects or alters what was written. Several cases write a
 * file under one set of descriptions and open it under another, so that slot offsets, links, ids
 * and values have to survive the change. The shared path is removed before each test; cases that
 * need a Library work in subdirectories of their own. The inner scopes matter, because they close
 * a store or database before the next step opens the file.
 */
#include "../support/columns.h"
#include "../support/await.h"
#include "../support/contents_of.h"
#include "../support/write_file.h"

#include "data/library.h"
#include "model/store_error.h"
#include "store/object_store.h"
#include "store/question_collection.h"
#include "store/store.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Starts from the current description and drops three properties, so the rest keep their relative
// order. olderRecordsReadUnderALongerDescription relies on answer, order and question having the
// ids 0, 1 and 2 afterwards.
CollectionDescription shortQuestionDescription()
{
    CollectionDescription description = questionCollection().description;
    std::erase_if(description.properties, [](const PropertyDescription& property) {
        return property.name == "allowedMistakes" || property.name == "archived" || property.name == "images";
    });
    return description;
}

// The other two collections stay current, so a test that uses this varies the question collection
// alone.
std::vector<CollectionDescription> with(CollectionDescription question)
{
    return {testCollection().description, std::move(question), recordCollection().description};
}

// The test collection as builds before the answer-matching switches described it.
CollectionDescription testDescriptionWithoutMatchingSwitches()
{
    // Derived from the current description, so a property added to tests later appears here too
    // and the two switches remain the sole difference.
    CollectionDescription description = testCollection().description;
    std::erase_if(description.properties, [](const PropertyDescription& property) {
        return property.name == "ignoreWidth" || property.name == "ignoreKana";
    });
    return description;
}

// The question collection as builds before verbatim cards described it.
CollectionDescription questionDescriptionWithoutVerbatim()
{
    CollectionDescription description = questionCollection().description;
    std::erase_if(description.properties,
                  [](const PropertyDescription& property) { return property.name == "verbatim"; });
    return description;
}

// Questions and records are described as they are now, so a difference seen with this set comes
// from the two switches.
std::vector<CollectionDescription> formerDescriptions()
{
    return {testDescriptionWithoutMatchingSwitches(), questionCollection().description, recordCollection().description};
}

// What lies at the store's path before the store opens it.
enum class FileAtPath {
    missing,
    // Zero bytes long, which SQLite itself takes for a new database.
    emptyFile,
    // Has a valid SQLite header but no tables, unlike the zero-length emptyFile.
    emptyDatabase,
    foreignDatabase,
    foreignWalDatabase,
    // The -wal file stays beside the database and holds a commit that the main file lacks.
    foreignWalDatabaseWithLog,
    notADatabase,
    existingStore
};

// The connection closes when the function returns, and SQLite then normally copies the log into
// the main file and deletes it. So wal alone leaves a single file marked as WAL, while keepLog
// leaves a -wal file as well. keepLog makes sense only together with wal, which is how craft
// passes it.
void createForeignDatabase(const QString& path, bool wal, bool keepLog)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    if (wal)
        db.exec("PRAGMA journal_mode=WAL");
    db.exec("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)");
    db.exec("INSERT INTO notes(text) VALUES('mine, not yours')");
    if (keepLog) {
        // Closed like a program that died: its last commit is still in its log only.
        sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        db.exec("INSERT INTO notes(text) VALUES('still in the log')");
    }
}

// Builds the file for one data row. The databases and the store made here are closed on return, so
// the bytes the test then records are no longer being written.
void craft(FileAtPath kind, const QString& path)
{
    switch (kind) {
    case FileAtPath::missing: return;
    case FileAtPath::emptyFile: QVERIFY(writeFile(path, {})); return;
    case FileAtPath::emptyDatabase: {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("PRAGMA user_version=0; VACUUM"); // a header page and no tables
        return;
    }
    case FileAtPath::foreignDatabase: createForeignDatabase(path, false, false); return;
    case FileAtPath::foreignWalDatabase: createForeignDatabase(path, true, false); return;
    case FileAtPath::foreignWalDatabaseWithLog: createForeignDatabase(path, true, true); return;
    // 12 bytes times 500 gives 6000, far more than the 100-byte SQLite header, so the refusal has
    // to come from the content and not from a file that is too short.
    case FileAtPath::notADatabase: QVERIFY(writeFile(path, QByteArray("plain notes\n").repeated(500))); return;
    case FileAtPath::existingStore: {
        // Constructing and destroying the store is enough, as opening a missing path in readWrite
        // mode creates the store.
        ObjectStore store(path, Store::descriptions(), ObjectStore::Access::readWrite);
        return;
    }
    }
}

} // namespace

// The enum is a column type in the test data table, which needs it as a Qt metatype. The macro
// specialises a Qt template, so it stands at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(FileAtPath)

class ObjectStoreTest : public QObject {
    Q_OBJECT

    QTemporaryDir directory_;
    QString path() const { return directory_.filePath("store.rembrix"); }

private slots:
    // Qt Test runs this before each test function and each data row. directory_ lives as long as
    // the test object, so without this a test would open the file the previous one left. The -wal
    // and -shm files are not touched here.
    void init() { QFile::remove(path()); }

    // Writes a card under the short description, then opens the same file with the full one.
    // Opening has to provide slots for allowedMistakes, archived and images without losing those
    // already in use, and the old record read through the new layout has to give 0, false and an
    // empty list for them.
    void olderRecordsReadUnderALongerDescription()
    {
        {
            ObjectStore older(path(), with(shortQuestionDescription()), ObjectStore::Access::readWrite);
            const SlotOffsets layout = older.slotOffsets("Question");
            ByteWriter writer(layout);
            // The indexes are property ids in the short description, not offsets; layout turns
            // each one into the byte offset of its slot.
            writer.writeString(layout[0], "answer");
            writer.writeLong(layout[1], 5);
            writer.writeString(layout[2], "question");
            older.inTransaction([&] { older.put("Question", 1, writer.takeBytes()); });
        }
        ObjectStore newer(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        const SlotOffsets layout = newer.slotOffsets("Question");
        const auto objects = newer.readAll("Question");
        QCOMPARE(objects.size(), 1);
        const auto card = questionCollection().deserialize(1, ByteReader(objects[0].bytes), layout);
        QCOMPARE(card->answer(), "answer");
        QCOMPARE(card->question(), "question");
        QCOMPARE(card->order(), 5);
        QCOMPARE(card->allowedMistakes(), 0);
        QVERIFY(!card->archived() && card->images().isEmpty());

        // Reopening with the same description keeps every slot where it was.
        ObjectStore again(path(), Store::descriptions(), ObjectStore::Access::readOnly);
        QCOMPARE(again.slotOffsets("Question").offsets, layout.offsets);
    }

    void theFileDescribesItsOwnRecords()
    {
        {
            ObjectStore store(path(), Store::descriptions(), ObjectStore::Access::readWrite);
            Test test(3, "自己記述");
            const SlotOffsets layout = store.slotOffsets("Test");
            ByteWriter writer(layout);
            testCollection().serialize(test, writer, layout);
            store.inTransaction([&] { store.put("Test", 7, writer.takeBytes()); });
        }
        // Decode the title with nothing but what the file says about the layout.
        SQLite::Database db(path().toStdString());
        // The offset comes from the properties table and not from slotOffsets, so the check fails
        // if the file describes its records differently from how they were written.
        SQLite::Statement slot(db,
                               "SELECT slot_offset, type FROM properties WHERE collection = 'Test' AND name = 'title'");
        QVERIFY(slot.executeStep());
        QCOMPARE(slot.getColumn(1).getString(), "string");
        const int offset = slot.getColumn(0).getInt();
        SQLite::Statement record(db, "SELECT data FROM \"Test\" WHERE id = 7");
        QVERIFY(record.executeStep());
        const auto* bytes = static_cast<const unsigned char*>(record.getColumn(0).getBlob());
        // A string slot holds a 3-byte little-endian position, counted from the start of the
        // record. At that position lie a 3-byte length and then the UTF-8 text. The length counts
        // bytes: the title's four characters take 3 bytes each, so it is 12, and the text begins
        // at entry + 3.
        const int entry = bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16;
        const int length = bytes[entry] | bytes[entry + 1] << 8 | bytes[entry + 2] << 16;
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(bytes + entry + 3), length), "自己記述");
        SQLite::Statement size(db, "SELECT static_size FROM collections WHERE name = 'Test'");
        QVERIFY(size.executeStep());
        // A record opens with its own static size in two little-endian bytes, which must match the
        // size the collections table gives.
        QCOMPARE(bytes[0] | bytes[1] << 8, size.getColumn(0).getInt());
    }

    // Deleting an object has to clear its links on whichever side it stood. Card 1 goes first, so
    // the test and the record each drop from two linked cards to one. Then the test goes: card 2
    // loses its link to it but stays stored, since a deletion does not spread to linked objects.
    void deletingAnObjectRemovesItsLinksAndIndexEntries()
    {
        ObjectStore store(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        const SlotOffsets testLayout = store.slotOffsets("Test");
        ByteWriter writer(testLayout);
        testCollection().serialize(Test(0, "t"), writer, testLayout);
        const QByteArray testBytes = writer.takeBytes();
        const LinkAddress questionsOfTest{"Test", "Question", "questions"};
        const LinkAddress correctOfRecord{"Record", "Question", "correctQuestions"};
        store.inTransaction([&] {
            store.put("Test", 1, testBytes);
            for (ObjectId id : {1, 2}) {
                const SlotOffsets layout = store.slotOffsets("Question");
                ByteWriter card(layout);
                questionCollection().serialize(Question("a", {}, 0, "q"), card, layout);
                store.put("Question", id, card.takeBytes());
            }
            const SlotOffsets recordLayout = store.slotOffsets("Record");
            ByteWriter record(recordLayout);
            recordCollection().serialize(Record(0, currentInstant()), record, recordLayout);
            store.put("Record", 1, record.takeBytes());
            // Links cards 1 and 2 to test 1 from the test's end. The later read through the card's
            // own "test" link shows that one change serves both directions.
            store.changeLinks({questionsOfTest, 1, {1, 2}, {}, false});
            store.changeLinks({correctOfRecord, 1, {1, 2}, {}, false});
        });
        QCOMPARE(store.readLinked(questionsOfTest, 1).size(), 2);
        QCOMPARE(store.readLinked({"Question", "Test", "test"}, 2).size(), 1); // the forward side

        store.inTransaction([&] { store.remove("Question", 1); });
        QCOMPARE(store.readLinked(questionsOfTest, 1).size(), 1);
        QCOMPARE(store.readLinked(correctOfRecord, 1).size(), 1);
        store.inTransaction([&] { store.remove("Test", 1); });
        QCOMPARE(store.readLinked({"Question", "Test", "test"}, 2).size(), 0);
        QCOMPARE(store.readAll("Question").size(), 1);
    }

    // The accepted rows hold nothing of another program's: no file, no content, no tables, or a
    // store's own tables. The refused rows must also keep their bytes.
    void onlyAnEmptyFileOrAStoreIsOpened_data()
    {
        addColumns<FileAtPath, bool>("kind", "accepted");
        QTest::newRow("missing") << FileAtPath::missing << true;
        QTest::newRow("empty file") << FileAtPath::emptyFile << true;
        QTest::newRow("database without tables") << FileAtPath::emptyDatabase << true;
        QTest::newRow("existing store") << FileAtPath::existingStore << true;
        QTest::newRow("foreign database") << FileAtPath::foreignDatabase << false;
        QTest::newRow("foreign database in WAL mode") << FileAtPath::foreignWalDatabase << false;
        QTest::newRow("foreign database with its log") << FileAtPath::foreignWalDatabaseWithLog << false;
        QTest::newRow("not a database") << FileAtPath::notADatabase << false;
    }

    void onlyAnEmptyFileOrAStoreIsOpened()
    {
        QFETCH(FileAtPath, kind);
        QFETCH(bool, accepted);
        // init removes only the main file. A log left by an earlier row would otherwise lie beside
        // the next database, and SQLite could take it for that database's own.
        QFile::remove(path() + "-wal");
        QFile::remove(path() + "-shm");
        craft(kind, path());
        const QByteArray before = contentsOf(path());
        const QByteArray logBefore = contentsOf(path() + "-wal");

        bool opened = false;
        try {
            ObjectStore store(path(), Store::descriptions(), ObjectStore::Access::readWrite);
            // The smallest record that fits: the bytes 0x1f and 0 give the static size 31 in
            // little-endian order, and 29 zero bytes fill it up to 31. Its slots are thus zero and
            // no text follows them.
            store.inTransaction([&] { store.put("Test", 1, QByteArray("\x1f\0", 2) + QByteArray(29, '\0')); });
            opened = store.readAll("Test").size() == 1;
        } catch (const StoreError&) {
        }
        // opened becomes true only after a write has been read back. Only StoreError is caught
        // above, so a refusal reported by another exception type fails the row as well.
        QCOMPARE(opened, accepted);
        if (!accepted) {
            // Closing the last connection to a WAL database normally moves its log into the main
            // file, so merely opening and closing a foreign database could change both files. The
            // store has to refuse it without that side effect.
            QCOMPARE(contentsOf(path()), before);
            QCOMPARE(contentsOf(path() + "-wal"), logBefore);
        }
    }

    // Two connections to one file each allocate an id and insert inside their own transaction.
    // Allocating within the transaction is what lets the second see the first one's insert and
    // choose a higher id.
    void newObjectsNeverReplaceOthers()
    {
        ObjectStore first(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        ObjectStore second(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        // Records for both connections use the layout of first, which works because both opened
        // the file with the same descriptions.
        const auto testBytes = [&](const QString& title) {
            const SlotOffsets layout = first.slotOffsets("Test");
            ByteWriter writer(layout);
            testCollection().serialize(Test(0, title), writer, layout);
            return writer.takeBytes();
        };
        ObjectId firstId = 0;
        first.inTransaction([&] {
            firstId = first.allocateId("Test");
            first.insert("Test", firstId, testBytes("first"));
        });
        // The other connection decides its id inside its own transaction, after the insert.
        ObjectId secondId = 0;
        second.inTransaction([&] {
            secondId = second.allocateId("Test");
            second.insert("Test", secondId, testBytes("second"));
        });
        QVERIFY(secondId > firstId);

        // A new object under a taken id fails the whole write instead of replacing.
        QVERIFY_THROWS_EXCEPTION(StoreError, second.inTransaction([&] {
            // This insert has a free id and is here to show the rollback: the collision on firstId
            // in the next line must undo it too, so "third" is missing from the titles below.
            second.insert("Test", secondId + 1, testBytes("third"));
            second.insert("Test", firstId, testBytes("collision"));
        }));
        QStringList titles;
        // Read through first, which has to see what second committed. The comparison also expects
        // the objects in ascending order of id.
        for (const StoredObject& object : first.readAll("Test"))
            titles << testCollection()
                          .deserialize(object.id, ByteReader(object.bytes), first.slotOffsets("Test"))
                          ->title();
        QCOMPARE(titles, (QStringList{"first", "second"}));
    }

    // Card 1 links to test 2, yet no test is stored. Ids counted from the stored tests alone would
    // start at 1, and a new test that got id 2 would inherit card 1. Once the id table is dropped,
    // the store therefore has to take ids named by links into account, so the new id must be above
    // 2.
    void aLinkThatOutlivedItsObjectNeverReachesANewOne()
    {
        const LinkAddress testOfCard{"Question", "Test", "test"};
        {
            ObjectStore store(path(), Store::descriptions(), ObjectStore::Access::readWrite);
            const SlotOffsets layout = store.slotOffsets("Question");
            ByteWriter card(layout);
            questionCollection().serialize(Question("a", {}, 0, "q"), card, layout);
            // Left behind by a crash: the card still names test 2, which is not stored.
            store.inTransaction([&] {
                store.put("Question", 1, card.takeBytes());
                store.changeLinks({testOfCard, 1, {2}, {}, true});
            });
        }
        {
            SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
            db.exec("DROP TABLE IF EXISTS id_allocation"); // as written before ids were recorded
        }
        ObjectStore store(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        ObjectId id = 0;
        store.inTransaction([&] {
            id = store.allocateId("Test");
            store.insert("Test", id, QByteArray("\x1f\0", 2) + QByteArray(29, '\0'));
        });
        QVERIFY2(id > 2, qPrintable(QString::number(id)));
        QCOMPARE(store.readLinked({"Test", "Question", "questions"}, id).size(), 0);
    }

    void openingWritesOnlyWhatDiffers_data()
    {
        addColumns<QString, bool>("change", "firstOpeningWrites");
        QTest::newRow("nothing differs") << QString() << false;
        // 1 - case_sensitive turns 0 into 1 and 1 into 0, so the row differs from the description
        // whichever value it had.
        QTest::newRow("case flag of the index reversed")
            << "UPDATE index_descriptions SET case_sensitive = 1 - case_sensitive" << true;
        QTest::newRow("a link description missing") << "DELETE FROM link_descriptions WHERE name = 'test'" << true;
        QTest::newRow("written before ids were recorded") << "DROP TABLE id_allocation" << true;
    }

    // Opens the store twice after the change. The first opening may commit only if the row altered
    // something; the second must find nothing left to do and leave the file and its log as they
    // were.
    void openingWritesOnlyWhatDiffers()
    {
        QFETCH(QString, change);
        QFETCH(bool, firstOpeningWrites);
        {
            ObjectStore created(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        }
        SQLite::Database watcher(path().toStdString(), SQLite::OPEN_READWRITE);
        if (!change.isEmpty())
            watcher.exec(change.toStdString());
        const auto dataVersion = [&] { return watcher.execAndGet("PRAGMA data_version").getInt64(); };

        const auto beforeFirst = dataVersion();
        {
            ObjectStore first(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        }
        QCOMPARE(dataVersion() != beforeFirst, firstOpeningWrites);

        const auto beforeSecond = dataVersion();
        const QByteArray fileBefore = contentsOf(path());
        const QByteArray logBefore = contentsOf(path() + "-wal");
        {
            ObjectStore second(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        }
        QCOMPARE(dataVersion(), beforeSecond);
        QCOMPARE(contentsOf(path()), fileBefore);
        QCOMPARE(contentsOf(path() + "-wal"), logBefore);

        // The rows read as described.
        const IndexDescription& described = testCollection().description.indexes.front();
        QCOMPARE(
            watcher.execAndGet("SELECT case_sensitive FROM index_descriptions WHERE name = 'lastTestDate'").getInt(),
            int(described.caseSensitive));
        // Six is the full number of link descriptions, so the deleted one must have been put back
        // and none stored twice.
        QCOMPARE(watcher.execAndGet("SELECT count(*) FROM link_descriptions").getInt(), 6);
    }

    // Widens the file by hand as a later build would, edits the title through a Library that knows
    // nothing of the new properties, then reads the raw record. The four unknown values must come
    // through the rewrite unchanged.
    void valuesOfANewerBuildSurviveAWriteBack()
    {
        // A store whose tests have four properties this build does not know.
        const QString directory = directory_.filePath("newer");
        const QString file = directory + "/default.rembrix";
        {
            Library library([&] { return directory; }, "default");
            QVERIFY(testing::await(library.upsertTest(std::make_shared<Test>(0, "old title"))));
        }
        SlotOffsets layout;
        {
            ObjectStore store(file, Store::descriptions(), ObjectStore::Access::readOnly);
            layout = store.slotOffsets("Test");
        }
        // The current static size is the first offset behind the known slots, so the new ones can
        // start there.
        const int newer = layout.staticSize;
        {
            SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE);
            // The offsets follow from the slot widths: a bool takes 1 byte, a long 8, a string 3
            // and a list 3. If newer were 31, the slots would lie at 31, 32, 40 and 43, and the
            // static size would be 46, which is newer + 15.
            db.exec("INSERT INTO properties VALUES('Test', 'newerFlag', 'bool', " + std::to_string(newer)
                    + "),"
                      "('Test', 'newerCount', 'long', "
                    + std::to_string(newer + 1)
                    + "),"
                      "('Test', 'newerNote', 'string', "
                    + std::to_string(newer + 9)
                    + "),"
                      "('Test', 'newerTags', 'stringList', "
                    + std::to_string(newer + 12) + ")");
            db.exec("UPDATE collections SET static_size = " + std::to_string(newer + 15) + " WHERE name = 'Test'");
            // The known slots keep their offsets and only the static size grows, so texts are
            // placed behind the four new slots instead of over them.
            SlotOffsets wider = layout;
            wider.staticSize = newer + 15;
            ByteWriter writer(wider);
            // The slot stores a position, not the text. As the title grows in the later edit, a
            // write back has to carry the note's entry along and keep its slot pointing at it.
            writer.writeString(newer + 9, "from a newer build"); // its entry comes before ours
            testCollection().serialize(Test(0, "old title"), writer, wider);
            writer.writeBool(newer, true);
            writer.writeLong(newer + 1, 42);
            writer.writeStringList(newer + 12, {"新しい", "", "tags"});
            const QByteArray bytes = writer.takeBytes();
            // The Library stored a single test, so no WHERE is needed; the count of 1 returned by
            // exec confirms it.
            SQLite::Statement update(db, "UPDATE \"Test\" SET data = ?");
            update.bind(1, bytes.constData(), int(bytes.size()));
            QCOMPARE(update.exec(), 1);
        }
        {
            Library library([&] { return directory; }, "default");
            const auto tests = testing::await(library.getAllTests());
            QVERIFY(tests && tests->size() == 1);
            tests->first()->setTitle("changed title with more text than before");
            QVERIFY(testing::await(library.upsertTest(tests->first())));
        }
        SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement record(db, "SELECT data FROM \"Test\"");
        QVERIFY(record.executeStep());
        const QByteArray bytes(static_cast<const char*>(record.getColumn(0).getBlob()), record.getColumn(0).getBytes());
        const ByteReader reader(bytes);
        // The edited record keeps the wider static size, although the properties this build knows
        // would fit in less. layout was read before the widening and still finds the title,
        // because the known slots did not move.
        QCOMPARE(reader.staticSize(), newer + 15);
        QCOMPARE(reader.readString(layout[testCollection().description.propertyId("title")]),
                 "changed title with more text than before");
        QCOMPARE(reader.readBool(newer), true);
        QCOMPARE(reader.readLong(newer + 1), 42);
        QCOMPARE(reader.readString(newer + 9), "from a newer build");
        // The empty string in the middle checks that a list keeps an item without text.
        QCOMPARE(reader.readStringList(newer + 12), (QStringList{"新しい", "", "tags"}));
    }

    void testsWrittenBeforeTheMatchingSwitchesReadThemAsOff()
    {
        const QString directory = directory_.filePath("former");
        // The store is opened directly here, before a Library has used the directory, so the
        // folder has to be made first.
        QVERIFY(QDir().mkpath(directory));
        {
            // A Library named "default" works on default.rembrix in its directory, so the former
            // store has to use exactly that file name to be picked up below.
            ObjectStore former(directory + "/default.rembrix", formerDescriptions(), ObjectStore::Access::readWrite);
            const CollectionDescription described = testDescriptionWithoutMatchingSwitches();
            const SlotOffsets layout = former.slotOffsets("Test");
            // Ids must come from the description the store was opened with. With two properties
            // removed, ids of the current description could name a different slot.
            const auto slot = [&](const char* name) { return layout[described.propertyId(name)]; };
            ByteWriter writer(layout);
            writer.writeBool(slot("allowError"), true);
            writer.writeBool(slot("flipTerms"), true);
            writer.writeLong(slot("order"), 4);
            writer.writeString(slot("title"), "前からある");
            former.inTransaction([&] { former.insert("Test", former.allocateId("Test"), writer.takeBytes()); });
        }
        {
            Library library([&] { return directory; }, "default");
            const auto tests = testing::await(library.getAllTests());
            QVERIFY(tests && tests->size() == 1);
            const TestPtr test = tests->first();
            QCOMPARE(test->title(), "前からある");
            QVERIFY(test->allowError() && test->flipTerms());
            QVERIFY(!test->ignoreWidth() && !test->ignoreKana());
            // Saving now has to produce a record with room for the switches. One is set and the
            // other left off, so the second reading would notice swapped slots, and it checks the
            // former values again after the rewrite.
            test->setIgnoreWidth(true);
            QVERIFY(testing::await(library.upsertTest(test)));
        }
        Library library([&] { return directory; }, "default");
        const auto tests = testing::await(library.getAllTests());
        QVERIFY(tests && tests->size() == 1);
        QVERIFY(tests->first()->ignoreWidth() && !tests->first()->ignoreKana());
        QVERIFY(tests->first()->allowError() && tests->first()->flipTerms());
        QCOMPARE(tests->first()->order(), 4);
    }

    // The opposite direction: a test saved with the current descriptions is opened with ones that
    // lack the switches. The known values must read as usual, and the two switches must turn up as
    // unknown slots with their values intact.
    void formerBuildsStillReadTestsWithTheMatchingSwitches()
    {
        const QString directory = directory_.filePath("current");
        {
            Library library([&] { return directory; }, "default");
            auto test = std::make_shared<Test>(2, "新しい設定", TestFlags{.allowError = true, .ignoreKana = true});
            QVERIFY(testing::await(library.upsertTest(test)));
        }
        const QString file = directory + "/default.rembrix";
        SQLite::Database watcher(file.toStdString(), SQLite::OPEN_READONLY);
        const auto dataVersion = watcher.execAndGet("PRAGMA data_version").getInt64();

        ObjectStore former(file, formerDescriptions(), ObjectStore::Access::readWrite);
        // Opening with fewer properties must commit nothing, so the switches stay described in the
        // file for builds that know them.
        QCOMPARE(watcher.execAndGet("PRAGMA data_version").getInt64(), dataVersion);
        const CollectionDescription described = testDescriptionWithoutMatchingSwitches();
        const SlotOffsets& layout = former.slotOffsets("Test");
        const auto objects = former.readAll("Test");
        QCOMPARE(objects.size(), 1);
        const ByteReader reader(objects[0].bytes);
        QCOMPARE(reader.readString(layout[described.propertyId("title")]), "新しい設定");
        QCOMPARE(reader.readBool(layout[described.propertyId("allowError")]), true);
        QCOMPARE(reader.readLong(layout[described.propertyId("order")]), 2);
        // The switches are slots the former build does not know, so its writes carry them over.
        const auto slotOf = [&](const std::string& name) {
            // The offsets are looked up in the file, because the former description has no ids for
            // the switches.
            return watcher
                .execAndGet("SELECT slot_offset FROM properties WHERE collection = 'Test' AND name = '" + name + "'")
                .getInt();
        };
        QList<int> unknownOffsets;
        for (const SlotOffsets::UnknownSlot& slot : layout.unknown) {
            QCOMPARE(slot.type, PropertyType::boolean);
            unknownOffsets << slot.offset;
        }
        // Sorted so that the order within unknown does not matter. The comparison then also
        // expects the slot of ignoreKana to lie before that of ignoreWidth.
        std::sort(unknownOffsets.begin(), unknownOffsets.end());
        QCOMPARE(unknownOffsets, (QList<int>{slotOf("ignoreKana"), slotOf("ignoreWidth")}));
        QCOMPARE(reader.readBool(slotOf("ignoreKana")), true);
        QCOMPARE(reader.readBool(slotOf("ignoreWidth")), false);
    }

    // A card's verbatim flag is stored and read back; a build from before it sees a slot it
    // does not know, which its writes carry over, and reads the card's texts as before.
    void verbatimCardsKeepTheirFlagAcrossBuilds()
    {
        const QString directory = directory_.filePath("verbatim");
        {
            Library library([&] { return directory; }, "default");
            auto test = std::make_shared<Test>(0, "お菓子");
            QVERIFY(testing::await(library.upsertTest(test)));
            auto verbatim = std::make_shared<Question>("クレーム・ブリュレ", QStringList{}, 0, "crème brûlée",
                                                       QuestionExtras{.verbatim = true});
            // Made without extras, so it shows that a card is not verbatim unless it is asked for.
            auto ordinary = std::make_shared<Question>("りんご・林檎", QStringList{}, 1, "apple");
            QVERIFY(testing::await(library.upsertQuestions({verbatim, ordinary}, test)));
        }
        {
            Library library([&] { return directory; }, "default");
            const auto tests = testing::await(library.getAllTests());
            QVERIFY(tests && tests->size() == 1);
            const auto cards = tests->first()->getOrderedQuestions();
            QCOMPARE(cards.size(), 2u);
            QVERIFY(cards[0]->verbatim());
            QVERIFY(!cards[1]->verbatim());
            // An edit works on a copy, which keeps the flag until it is saved.
            QVERIFY(cards[0]->workingCopy()->verbatim() && cards[0]->copyWithOwnTexts()->verbatim());
        }
        ObjectStore former(
            directory + "/default.rembrix",
            {testCollection().description, questionDescriptionWithoutVerbatim(), recordCollection().description},
            ObjectStore::Access::readWrite);
        const SlotOffsets& layout = former.slotOffsets("Question");
        // The former description is the current one without verbatim, so exactly one slot may be
        // unknown, even after more properties are added to questions.
        QCOMPARE(layout.unknown.size(), std::size_t(1));
        QCOMPARE(layout.unknown.front().type, PropertyType::boolean);
        const CollectionDescription described = questionDescriptionWithoutVerbatim();
        QStringList answers;
        QList<bool> flags;
        for (const StoredObject& object : former.readAll("Question")) {
            const ByteReader reader(object.bytes);
            // readString gives an optional; a text that is absent becomes an empty string, so the
            // comparison below fails instead of an empty optional being read.
            answers << reader.readString(layout[described.propertyId("answer")]).value_or(QString());
            // verbatim has no property id here, so the flag is read at the offset the unknown slot
            // reports.
            flags << reader.readBool(layout.unknown.front().offset).value_or(false);
        }
        // Both lists expect readAll to return the cards in the order they were saved, the verbatim
        // one first.
        QCOMPARE(answers, (QStringList{"クレーム・ブリュレ", "りんご・林檎"}));
        QCOMPARE(flags, (QList<bool>{true, false}));
    }

    void writesNeedATransactionAndTransactionsDoNotNest()
    {
        ObjectStore store(path(), Store::descriptions(), ObjectStore::Access::readWrite);
        QVERIFY_THROWS_EXCEPTION(StoreError, store.remove("Test", 1));
        // The inner call throws, and its exception leaves the outer step as well, so neither
        // transaction is completed.
        QVERIFY_THROWS_EXCEPTION(StoreError, store.inTransaction([&] { store.inTransaction([] {}); }));
        // A failing step rolls back the whole transaction.
        QVERIFY_THROWS_EXCEPTION(StoreError, store.inTransaction([&] {
            // This put is valid by itself. The unknown collection in the next line makes the step
            // fail, and the empty readAll afterwards shows that the first put was undone with it.
            store.put("Test", 1, QByteArray("\x1f\0", 2) + QByteArray(29, '\0'));
            store.put("Nope", 1, QByteArray());
        }));
        QVERIFY(store.readAll("Test").empty());
        QCOMPARE(store.integrityCheck(), "ok");
    }
};

QTEST_GUILESS_MAIN(ObjectStoreTest)
#include "tst_object_store.moc"
