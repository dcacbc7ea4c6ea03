#include "../support/columns.h"
#include "../support/await.h"
#include "../support/contents_of.h"
#include "../support/write_file.h"

#include "data/backup_keeper.h"
#include "data/backups.h"
#include "data/image_files.h"
#include "data/library.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/Database.h>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

const QString kImage = QStringLiteral("0f0e8e2a-1d3b-11ef-8a4b-0242ac120002");

// A library with one test and, when given, a card showing that picture (written too).
void makeSmallStore(const QString& documents, const QString& picture = {})
{
    Library library([documents] { return documents; }, "default");
    auto test = std::make_shared<Test>(0, "英単語");
    QVERIFY(await(library.upsertTest(test)));
    if (picture.isEmpty())
        return;
    QVERIFY(writeFile(QDir(documents).filePath(picture), "picture"));
    QVERIFY(
        await(library.upsertQuestions({std::make_shared<Question>("apple", QStringList{picture}, 0, "りんご")}, test)));
}

QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

QStringList stampsOf(const QList<BackupCopy>& copies)
{
    QStringList stamps;
    for (const BackupCopy& copy : copies)
        stamps << copy.createdAt.toString(Qt::ISODate);
    return stamps;
}

} // namespace

class BackupsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;

    QString documents() const { return home_->filePath("Documents"); }

private slots:
    void init() { home_ = std::make_unique<QTemporaryDir>(); }
    void cleanup() { home_.reset(); }

    // Taken while the library is open, the copy opens as a library with the same contents.
    void copiesTheOpenStoreAndTheCardImages()
    {
        auto library = std::make_unique<Library>([this] { return documents(); }, "default");
        auto test = std::make_shared<Test>(0, "英単語");
        QVERIFY(await(library->upsertTest(test)));
        auto card = std::make_shared<Question>("apple", QStringList{kImage}, 0, "りんご");
        QVERIFY(await(library->upsertQuestions({card}, test)));
        QVERIFY(writeFile(QDir(documents()).filePath(kImage), "picture"));
        QVERIFY(writeFile(QDir(documents()).filePath("notes.txt"), "the user's own"));

        const auto copy = Backups(documents(), "default").create(at("2024-05-01T09:30:15"));

        QVERIFY2(copy.ok(), qPrintable(copy.ok() ? QString() : copy.failure().message()));
        QCOMPARE(QDir(copy.value().path).dirName(), QStringLiteral("2024-05-01_093015"));
        QCOMPARE(QDir(copy.value().path).entryList(QDir::Files),
                 (QStringList{kImage, Backups::noteName(), Store::fileName("default")}));
        QCOMPARE(contentsOf(QDir(copy.value().path).filePath(kImage)), QByteArray("picture"));

        library.reset();
        Library restored([path = copy.value().path] { return path; }, "default");
        const auto tests = await(restored.getAllTests());
        QVERIFY(tests && tests->size() == 1);
        QCOMPARE(tests->first()->title(), "英単語");
        QCOMPARE(tests->first()->questions().size(), 1);
        QCOMPARE(tests->first()->questions().values().first()->images(), QStringList{kImage});
    }

    // A store the program has closed has nothing in its log: the copy is its file as it is,
    // and opens as a library with the same contents.
    void copiesAClosedStoreAsItsFile()
    {
        {
            Library library([this] { return documents(); }, "default");
            auto test = std::make_shared<Test>(0, "英単語");
            QVERIFY(await(library.upsertTest(test)));
            QVERIFY(await(
                library.upsertQuestions({std::make_shared<Question>("apple", QStringList{}, 0, "りんご")}, test)));
        }
        const QString store = QDir(documents()).filePath(Store::fileName("default"));
        const QByteArray closed = contentsOf(store);
        QVERIFY(!closed.isEmpty());

        const auto copy = Backups(documents(), "default").create(at("2024-05-01T09:30:15"));

        QVERIFY2(copy.ok(), qPrintable(copy.ok() ? QString() : copy.failure().message()));
        QCOMPARE(contentsOf(QDir(copy.value().path).filePath(Store::fileName("default"))), closed);
        Library restored([path = copy.value().path] { return path; }, "default");
        const auto tests = await(restored.getAllTests());
        QVERIFY(tests && tests->size() == 1);
        QCOMPARE(tests->first()->questions().size(), 1);
        QCOMPARE(tests->first()->questions().values().first()->answer(), "apple");
    }

    void keepsTheNewestCopyOfEachOfTheLastTenDays()
    {
        makeSmallStore(documents());
        Backups backups(documents(), "default");
        QStringList expected;
        for (int day = 1; day <= 12; ++day) {
            const QString date = QStringLiteral("2024-03-%1").arg(day, 2, 10, QChar(u'0'));
            QVERIFY(backups.create(at(date + "T08:00:00"), BackupReason::atStart).ok());
            QVERIFY(backups.create(at(date + "T20:15:00"), BackupReason::atStart).ok());
            expected.prepend(date + "T20:15:00");
        }

        QCOMPARE(stampsOf(backups.list()), expected.first(Backups::kKeptDays));
        QCOMPARE(QDir(backups.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), Backups::kKeptDays);
    }

    // Deleting one test and then another on the same day: the copy that still holds the first
    // is not replaced by the next one, and each says what it came before.
    void copiesMadeBeforeALossStayThirtyDays()
    {
        makeSmallStore(documents());
        Backups backups(documents(), "default");
        QVERIFY(backups.create(at("2024-03-01T09:00:00"), BackupReason::beforeDeletion, "動物").ok());
        QVERIFY(backups.create(at("2024-03-01T09:05:00"), BackupReason::beforeDeletion, "植物").ok());
        QVERIFY(backups.create(at("2024-03-01T09:10:00"), BackupReason::beforeImport).ok());
        QVERIFY(backups.create(at("2024-03-01T09:20:00"), BackupReason::atStart).ok());
        QCOMPARE(
            stampsOf(backups.list()),
            (QStringList{"2024-03-01T09:20:00", "2024-03-01T09:10:00", "2024-03-01T09:05:00", "2024-03-01T09:00:00"}));
        const BackupCopy first = backups.list().last();
        QCOMPARE(first.reason, BackupReason::beforeDeletion);
        QCOMPARE(first.subject, "動物");
        QCOMPARE(backups.list().at(1).reason, BackupReason::beforeImport);

        // Thirty days on, with ten newer days of daily copies, the copies before a loss go.
        for (int day = 21; day <= 30; ++day)
            QVERIFY(backups.create(at(QStringLiteral("2024-03-%1T08:00:00").arg(day)), BackupReason::atStart).ok());
        QVERIFY(stampsOf(backups.list()).contains("2024-03-01T09:00:00"));
        QVERIFY(backups.create(at("2024-04-01T08:00:00"), BackupReason::atStart).ok());
        QVERIFY(!stampsOf(backups.list()).contains("2024-03-01T09:00:00"));
        QCOMPARE(backups.list().size(), Backups::kKeptDays);
    }

    // Past the cap the oldest copies go first, whatever they were made for. A cap smaller than
    // the library still keeps five copies of it.
    void theCopiesStayUnderTheirCap()
    {
        makeSmallStore(documents());
        Backups capped(documents(), "default", 1);
        QStringList made;
        for (int minute = 1; minute <= 7; ++minute) {
            const QString stamp = QStringLiteral("2024-03-01T09:0%1:00").arg(minute);
            QVERIFY(capped.create(at(stamp), BackupReason::beforeDeletion, "同じ").ok());
            made.prepend(stamp);
        }
        QCOMPARE(stampsOf(capped.list()), made.first(Backups::kNewestCopiesInCap));
    }

    void failuresLeaveNoCopyBehind_data()
    {
        addColumns<bool, QString>("withStore", "message");

        QTest::newRow("no store yet") << false << "バックアップするデータがありません";
        QTest::newRow("a second copy in the same second") << true << "同じ時刻のバックアップがすでにあります";
    }

    void failuresLeaveNoCopyBehind()
    {
        QFETCH(bool, withStore);
        QFETCH(QString, message);

        QDir().mkpath(documents());
        if (withStore)
            makeSmallStore(documents());
        Backups backups(documents(), "default");
        const QDateTime now = at("2024-05-01T09:30:15");
        const qsizetype before = withStore ? (backups.create(now).ok() ? 1 : -1) : 0;

        const auto copy = backups.create(now);

        QVERIFY(!copy.ok());
        QCOMPARE(copy.failure().message(), message);
        QCOMPARE(QDir(backups.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), before);
    }

    // The copies taken on their own: the daily one only when today has none, the others always,
    // even several within one second; and none of a library that holds no test yet.
    void theKeeperCopiesOncePerDayOrWhenAsked()
    {
        BackupKeeper keeper([this] { return documents(); }, "default");
        QVERIFY(!await(keeper.backUp(BackupReason::beforeImport)).has_value());
        QVERIFY(!QDir(Backups(documents(), "default").folder()).exists());
        {
            Library empty([this] { return documents(); }, "default");
            QVERIFY(await(empty.store()));
        }
        QVERIFY(!await(keeper.backUpOncePerDay()).has_value());
        QVERIFY(!QDir(Backups(documents(), "default").folder()).exists());

        makeSmallStore(documents());
        QVERIFY(!await(keeper.backUpOncePerDay()).has_value());
        const auto daily = Backups(documents(), "default").list();
        QCOMPARE(daily.size(), 1);
        QCOMPARE(daily.first().reason, BackupReason::atStart);
        QVERIFY(!await(keeper.backUpOncePerDay()).has_value());
        QVERIFY(!await(keeper.backUp(BackupReason::beforeDeletion, "英単語")).has_value());
        QVERIFY(!await(keeper.backUp(BackupReason::beforeDeletion, "歴史")).has_value());
        // Both copies made before a deletion stay; the daily one, older the same day, goes.
        const auto copies = Backups(documents(), "default").list();
        QCOMPARE(copies.size(), 2);
        QCOMPARE(copies.at(0).subject, "歴史");
        QCOMPARE(copies.at(1).subject, "英単語");
        QVERIFY(copies.first().createdAt >= daily.first().createdAt.addSecs(2));
    }

    void theKeeperReportsACopyItCannotMake()
    {
        makeSmallStore(documents());
        QVERIFY(writeFile(Backups(documents(), "default").folder(), "in the way"));
        BackupKeeper keeper([this] { return documents(); }, "default");
        const auto failure = await(keeper.backUp(BackupReason::beforeDeletion, "英単語"));
        QVERIFY(failure.has_value());
        QCOMPARE(failure->message(), "バックアップのフォルダーを作れません");
    }

    void listIgnoresForeignFolders()
    {
        makeSmallStore(documents());
        Backups backups(documents(), "default");
        QVERIFY(backups.create(at("2024-05-01T09:30:15")).ok());
        QVERIFY(QDir(backups.folder()).mkpath("my things"));
        QVERIFY(QDir(backups.folder()).mkpath("2024-05-02_010203.partial"));

        QCOMPARE(stampsOf(backups.list()), QStringList{"2024-05-01T09:30:15"});
    }

    // What a copy cut off while it was removed, or made by an older build and thinned out
    // halfway, leaves behind is never offered: only whole copies are.
    void onlyWholeCopiesAreOffered()
    {
        makeSmallStore(documents(), kImage);
        Backups backups(documents(), "default");
        const auto whole = backups.create(at("2024-05-01T09:30:15"));
        QVERIFY(whole.ok());
        QVERIFY(QFile::exists(QDir(whole.value().path).filePath(kImage)));
        const QDir root(backups.folder());

        // An older build's copy has no note: it is whole when every picture its store names is there.
        const QString older = root.filePath("2024-04-01_080000");
        QVERIFY(QDir().mkpath(older));
        for (const QString& name : {Store::fileName("default"), kImage})
            QVERIFY(QFile::copy(QDir(whole.value().path).filePath(name), QDir(older).filePath(name)));
        const QString thinned = root.filePath("2024-04-02_080000");
        QVERIFY(QDir().mkpath(thinned));
        QVERIFY(QFile::copy(QDir(whole.value().path).filePath(Store::fileName("default")),
                            QDir(thinned).filePath(Store::fileName("default"))));
        // A removal cut off after the rename.
        QVERIFY(QDir().mkpath(root.filePath("2024-04-03_080000.removing")));

        QCOMPARE(stampsOf(backups.list()), (QStringList{"2024-05-01T09:30:15", "2024-04-01T08:00:00"}));
        QVERIFY(backups.holdsEveryPicture(older));
        QVERIFY(!backups.holdsEveryPicture(thinned));

        backups.removeLeftovers();
        QVERIFY(!root.exists("2024-04-03_080000.removing"));
    }

    // Files no card names are deleted at start-up once they are older than the start; a file
    // copied in since may belong to an edit not saved yet, and other files are the user's own.
    void unnamedPicturesGoAtStartUp()
    {
        makeSmallStore(documents(), kImage);
        const QDir folder(documents());
        const QString unnamed = QStringLiteral("1f0e8e2a-1d3b-11ef-8a4b-0242ac120002");
        const QString staged = QStringLiteral(".2f0e8e2a-1d3b-11ef-8a4b-0242ac120002.partial");
        for (const QString& name : {unnamed, staged, QStringLiteral("notes.txt")})
            QVERIFY(writeFile(folder.filePath(name), "bytes"));
        QTest::qWait(20);
        const QDateTime start = QDateTime::currentDateTime();
        const QString fresh = QStringLiteral("3f0e8e2a-1d3b-11ef-8a4b-0242ac120002");
        QTest::qWait(20);
        QVERIFY(writeFile(folder.filePath(fresh), "bytes"));

        QCOMPARE(ImageFiles::removeUnnamed(documents(), Store::fileName("default"), start), 2);

        QVERIFY(folder.exists(kImage));
        QVERIFY(folder.exists(fresh));
        QVERIFY(folder.exists("notes.txt"));
        QVERIFY(!folder.exists(unnamed));
        QVERIFY(!folder.exists(staged));
    }
};

QTEST_GUILESS_MAIN(BackupsTest)
#include "tst_backups.moc"
