#include "../support/columns.h"
#include "../support/await.h"
#include "../support/contents_of.h"
#include "../support/write_file.h"

#include "data/backup_keeper.h"
#include "data/backups.h"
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

// A store file with one table: enough for copies that are only counted and dated.
void makeSmallStore(const QString& documents)
{
    QDir().mkpath(documents);
    SQLite::Database db(QDir(documents).filePath(Store::fileName("default")).toStdString(),
                        SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE t (x INTEGER)");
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
        QCOMPARE(QDir(copy.value().path).entryList(QDir::Files), (QStringList{kImage, Store::fileName("default")}));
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
            QVERIFY(backups.create(at(date + "T08:00:00")).ok());
            QVERIFY(backups.create(at(date + "T20:15:00")).ok());
            expected.prepend(date + "T20:15:00");
        }

        QCOMPARE(stampsOf(backups.list()), expected.first(Backups::kKeptDays));
        QCOMPARE(QDir(backups.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), Backups::kKeptDays);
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
    // even several within one second; and none of a library that was never written.
    void theKeeperCopiesOncePerDayOrWhenAsked()
    {
        BackupKeeper keeper([this] { return documents(); }, "default");
        QVERIFY(!await(keeper.backUp()).has_value());
        QVERIFY(!QDir(Backups(documents(), "default").folder()).exists());

        makeSmallStore(documents());
        QVERIFY(!await(keeper.backUpOncePerDay()).has_value());
        const auto daily = Backups(documents(), "default").list();
        QCOMPARE(daily.size(), 1);
        QVERIFY(!await(keeper.backUp()).has_value());
        QVERIFY(!await(keeper.backUp()).has_value());
        // Only the newest copy of the day stays, and it is the last one made.
        const auto copies = Backups(documents(), "default").list();
        QCOMPARE(copies.size(), 1);
        QVERIFY(copies.first().createdAt >= daily.first().createdAt.addSecs(2));
    }

    void theKeeperReportsACopyItCannotMake()
    {
        makeSmallStore(documents());
        QVERIFY(writeFile(Backups(documents(), "default").folder(), "in the way"));
        BackupKeeper keeper([this] { return documents(); }, "default");
        const auto failure = await(keeper.backUp());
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
};

QTEST_GUILESS_MAIN(BackupsTest)
#include "tst_backups.moc"
