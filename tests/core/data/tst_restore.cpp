/*
 * Runs restores on real files in a temporary folder, at two levels: the whole path through
 * AppState, which first backs up the present library, and LibrarySwap alone on two prepared
 * folders. Fixtures are written through a Library. For a direct swap that should get as far as
 * checking or replacing files, that Library sits in a block, because an open store makes the swap
 * refuse. The failure tests of the swap take a snapshot of the documents folder beforehand and
 * demand the same names and bytes afterwards. Further tests cover what closing does to pending
 * writes and how the contents of a copy are counted.
 */
#include "../support/columns.h"
#include "../support/await.h"
#include "../support/titles.h"
#include "../support/write_file.h"

#include "app_state.h"
#include "data/backups.h"
#include "data/library.h"
#include "data/library_swap.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Pictures are files named by a bare identifier without an extension. The last digit also fixes
// their sort order, which the expected name list in the first test relies on.
const QString kKept = QStringLiteral("0f0e8e2a-1d3b-11ef-8a4b-0242ac120001");
const QString kOld = QStringLiteral("0f0e8e2a-1d3b-11ef-8a4b-0242ac120002");
const QString kOlder = QStringLiteral("0f0e8e2a-1d3b-11ef-8a4b-0242ac120003");
const QString kNew = QStringLiteral("0f0e8e2a-1d3b-11ef-8a4b-0242ac120004");

// Every file of a folder with its bytes: what "the folder is as it was" means.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden files count, so a leftover staging file with a leading dot would show up as a
    // difference. Subfolders and their contents are not listed.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        // The marker keeps a file that cannot be opened distinct from an empty one.
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable"));
    }
    return files;
}

} // namespace

class RestoreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;

    // Only names the path: init() creates the parent folder, not this one. Valid between init()
    // and cleanup(), while home_ is set.
    QString documents() const { return home_->filePath("Documents"); }
    QString at(const QString& name) const { return QDir(documents()).filePath(name); }

    // A library with one test per title, each with one card showing `image` (when given).
    void writeLibrary(Library& library, const QStringList& titles, const QString& image)
    {
        std::int64_t order = 0;
        for (const QString& title : titles) {
            auto test = std::make_shared<Test>(order++, title);
            // A failing QVERIFY returns from this helper only; the calling test is marked as
            // failed but still runs on.
            QVERIFY(await(library.upsertTest(test)));
            auto card = std::make_shared<Question>("a", image.isEmpty() ? QStringList() : QStringList{image}, 0, "q");
            QVERIFY(await(library.upsertQuestions({card}, test)));
        }
        // The picture's bytes are its own name, so a test can tell later which picture a file came
        // from. All cards of one call share this single file.
        if (!image.isEmpty())
            QVERIFY(writeFile(QDir(library.directory()).filePath(image), image.toUtf8()));
    }

private slots:
    // Qt Test calls this before each test and each data row, so no row sees files from another.
    void init() { home_ = std::make_unique<QTemporaryDir>(); }
    void cleanup() { home_.reset(); }

    // The copy's tests and images replace the present ones, which are copied first; the
    // library is usable afterwards, from the restored file.
    void restoresTheWholeLibraryAfterACopyOfThePresentOne()
    {
        Library library([this] { return documents(); }, "default");
        AppState state(library);
        writeLibrary(library, {"英単語"}, kOld);
        QVERIFY(writeFile(at(kKept), "kept"));
        QVERIFY(writeFile(at("notes.txt"), "the user's own"));
        // The fixed date in the past makes this copy older than the one the restore makes itself;
        // the first() and last() checks below depend on that order.
        const auto copy
            = Backups(documents(), "default").create(QDateTime::fromString("2024-05-01T09:30:15", Qt::ISODate));
        QVERIFY(copy.ok());
        writeLibrary(library, {"歴史", "化学"}, kNew);
        // With the picture gone from the present folder, it can only come back out of the copy.
        QVERIFY(QFile::remove(at(kOld)));
        QVERIFY(await(state.fetchTests()));
        // Something has to be selected here, or the later check for no selection would pass
        // without the restore clearing it.
        state.setSelectedTest(state.allTests().last());

        const auto failure = await(state.restoreBackup(copy.value().path));

        QVERIFY2(!failure, qPrintable(failure ? failure->message() : QString()));
        QCOMPARE(titlesOf(state.allTests()), QStringList{"英単語"});
        QVERIFY(!state.selectedTest());
        QStringList names = snapshot(documents()).keys();
        // The library is open again after the restore, so SQLite's side files, such as the one
        // ending in "-wal", may lie beside the store.
        names.removeIf([](const QString& name) { return name.startsWith(Store::fileName("default") + "-"); });
        // kNew is absent because the copy does not hold it, while the user's notes.txt outlives
        // the restore.
        QCOMPARE(names, (QStringList{kKept, kOld, Store::fileName("default"), "notes.txt"}));
        QCOMPARE(snapshot(documents()).value(kOld), kOld.toUtf8());
        // The present library went into a copy of its own, and the restored one stays.
        const QList<BackupCopy> copies = Backups(documents(), "default").list();
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.last().path, copy.value().path);
        // Tests, cards and records of the library as it was just before the restore: one test from
        // the first writeLibrary and two from the second, each with one card, give 3, 3 and 0.
        QCOMPARE(Backups(documents(), "default").countsOf(copies.first()), (BackupCounts{3, 3, 0}));
        QVERIFY(QFile::exists(QDir(copies.first().path).filePath(kNew)));
        // Writes go to the restored file.
        QVERIFY(await(state.addTest(std::make_shared<Test>(0, "新しい"))));
        // Closing first means the second Library reads the titles from the file, not from anything
        // the first one holds in memory.
        QVERIFY(await(library.close()));
        Library reread([this] { return documents(); }, "default");
        const auto tests = await(reread.getAllTests());
        QVERIFY(tests);
        QCOMPARE(titlesOf(*tests), (QStringList{"英単語", "新しい"}));
    }

    // A failure at any step before the swap leaves every file as it was; with no failure
    // the folder holds the copy's store and images and nothing else of ours.
    void swapsEverythingOrNothing_data()
    {
        addColumns<int, bool>("failingCopy", "renameFails");
        // failingCopy counts copy calls from 1: the store is call 1, the two pictures missing from
        // the folder are calls 2 and 3. With 0 no copy fails, since the counter is raised before
        // it is compared.
        QTest::newRow("staging the store") << 1 << false;
        QTest::newRow("first image") << 2 << false;
        QTest::newRow("second image") << 3 << false;
        QTest::newRow("the swap itself") << 0 << true;
        QTest::newRow("no failure") << 0 << false;
    }

    void swapsEverythingOrNothing()
    {
        QFETCH(int, failingCopy);
        QFETCH(bool, renameFails);
        {
            Library library([this] { return documents(); }, "default");
            writeLibrary(library, {"今"}, kNew);
        }
        QVERIFY(writeFile(at(kKept), "kept"));
        QVERIFY(writeFile(at("notes.txt"), "the user's own"));
        const QString copy = home_->filePath("copy");
        {
            Library library([&] { return copy; }, "default");
            writeLibrary(library, {"昔", "大昔"}, kOld);
        }
        QVERIFY(writeFile(QDir(copy).filePath(kOlder), "older"));
        // Same name and same bytes in both folders, so the swap has no need to copy this picture.
        QVERIFY(QFile::copy(at(kKept), QDir(copy).filePath(kKept)));
        const auto before = snapshot(documents());

        int copies = 0;
        LibrarySwap::Steps steps = LibrarySwap::fileSystemSteps();
        // Kept before steps.copy is replaced, so that the wrapper below calls the real copy and
        // not itself.
        const auto copyFile = steps.copy;
        steps.copy = [&](const QString& from, const QString& to) {
            // A failing copy may have written part of its target.
            if (++copies == failingCopy)
                return writeFile(to, "part") && false;
            return copyFile(from, to);
        };
        if (renameFails)
            steps.replace = [](const QString&, const QString&) { return false; };
        const auto failure = LibrarySwap(documents(), "default", steps).replaceWith(copy);

        if (failingCopy || renameFails) {
            QVERIFY(failure);
            // Equality also rules out leftovers: staged files and the partly written target must
            // be gone again.
            QCOMPARE(snapshot(documents()), before);
            return;
        }
        QVERIFY(!failure);
        // Built from the copy alone, so kNew, which only the old library had, must have been
        // removed.
        auto expected = snapshot(copy);
        expected.insert("notes.txt", "the user's own");
        QCOMPARE(snapshot(documents()), expected);
        QCOMPARE(copies, 3); // the store and the two images the folder lacked
    }

    // A copy whose store names a picture it does not hold (thinned out halfway by an older
    // build) is not put in place, and the library keeps every file it has.
    void aCopyMissingAPictureIsNotRestored()
    {
        {
            Library library([this] { return documents(); }, "default");
            writeLibrary(library, {"今"}, kNew);
        }
        const QString copy = home_->filePath("copy");
        {
            Library library([&] { return copy; }, "default");
            writeLibrary(library, {"昔"}, kOld);
        }
        QVERIFY(QFile::remove(QDir(copy).filePath(kOld)));
        const auto before = snapshot(documents());

        const auto failure = LibrarySwap(documents(), "default").replaceWith(copy);

        QVERIFY(failure);
        // Comparing the text shows that the swap stopped for this reason and not for another
        // refusal, such as an open store.
        QCOMPARE(failure->message(), QStringLiteral("バックアップの画像が欠けています"));
        QCOMPARE(snapshot(documents()), before);
    }

    void refusesWhileTheStoreIsOpen()
    {
        // Not in a block, unlike in the tests above: the library must still be open when the swap
        // runs.
        Library library([this] { return documents(); }, "default");
        writeLibrary(library, {"今"}, {});
        const QString copy = home_->filePath("copy");
        QVERIFY(QDir().mkpath(copy));
        QVERIFY(QFile::copy(at(Store::fileName("default")), QDir(copy).filePath(Store::fileName("default"))));
        const auto before = snapshot(documents());

        const auto failure = LibrarySwap(documents(), "default").replaceWith(copy);

        QVERIFY(failure);
        QCOMPARE(failure->message(), QStringLiteral("データがまだ開かれています"));
        QCOMPARE(snapshot(documents()), before);
    }

    // Without a copy of the present library nothing is replaced, and the library goes on.
    void nothingIsRestoredWhenThePresentCannotBeCopied()
    {
        const QString copy = home_->filePath("copy");
        {
            Library other([&] { return copy; }, "default");
            writeLibrary(other, {"昔"}, {});
        }
        Library library([this] { return documents(); }, "default");
        AppState state(library);
        writeLibrary(library, {"今"}, {});
        // A plain file at the path of the backup folder makes creating that folder fail.
        QVERIFY(writeFile(Backups(documents(), "default").folder(), "in the way"));

        const auto failure = await(state.restoreBackup(copy));

        QVERIFY(failure);
        // The message carries the reason given by the backup step in brackets after its own text.
        QCOMPARE(failure->message(),
                 QStringLiteral("今のデータをバックアップできないため、戻しませんでした"
                                "（バックアップのフォルダーを作れません）"));
        QCOMPARE(titlesOf(state.allTests()), QStringList{"今"});
        // A write that succeeds shows the library is usable again after the refused restore.
        QVERIFY(await(state.addTest(std::make_shared<Test>(0, "次"))));
    }

    // Closing lets the writes already asked for finish, refuses new ones, and leaves no log.
    void closingFinishesPendingWrites()
    {
        Library library([this] { return documents(); }, "default");
        QVERIFY(await(library.getAllTests()));
        // Not awaited, so the write may still be pending when close() is called; the order of
        // these two calls is the point of the test.
        QFuture<bool> written = library.upsertTest(std::make_shared<Test>(0, "途中"));
        QFuture<bool> closed = library.close();

        QVERIFY(await(closed));
        QVERIFY(await(written));
        QVERIFY(!await(library.getAllTests()));
        // SQLite removes its write-ahead log when the last connection closes cleanly; the store
        // file then holds everything by itself.
        QVERIFY(!QFile::exists(at(Store::fileName("default") + "-wal")));

        library.reopen();
        const auto tests = await(library.getAllTests());
        QVERIFY(tests);
        QCOMPARE(titlesOf(*tests), QStringList{"途中"});
    }

    void countsWhatACopyHolds()
    {
        Backups backups(documents(), "default");
        {
            Library library([this] { return documents(); }, "default");
            writeLibrary(library, {"一", "二"}, {});
            // This test gets a record but no card, so the three counts differ (3, 2, 1) and a
            // mix-up between them would show.
            auto test = std::make_shared<Test>(2, "三");
            QVERIFY(await(library.upsertTest(test)));
            auto record = std::make_shared<Record>(0, currentInstant());
            QVERIFY(await(library.upsertRecord(record, test)));
        }
        const auto copy = backups.create(QDateTime::fromString("2024-05-01T09:30:15", Qt::ISODate));
        QVERIFY(copy.ok());
        const auto before = snapshot(copy.value().path);

        QCOMPARE(backups.countsOf(copy.value()), (BackupCounts{3, 2, 1}));
        // Counting has to read the store without changing it or leaving side files in the copy.
        QCOMPARE(snapshot(copy.value().path), before);

        QVERIFY(writeFile(QDir(copy.value().path).filePath(Store::fileName("default")), "not a database"));
        // An unreadable store gives no counts at all, not zeros, which would look like an empty
        // library.
        QCOMPARE(backups.countsOf(copy.value()), std::nullopt);
        QCOMPARE(backups.countsOf(BackupCopy{home_->filePath("nowhere"), {}}), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(RestoreTest)
#include "tst_restore.moc"
