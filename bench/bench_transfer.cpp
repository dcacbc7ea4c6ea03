// Cards brought in from files and the library copied for a backup, beside the least the same
// work can take: the same rows written with bare SQLiteCpp (one transaction, a prepared
// statement, the store's journal settings), and the same files copied with `cp -r`, the store's
// copy synced to disk as the backup syncs its own.
//
// The imports also report the longest time the calling thread went without running its
// event loop while they ran ("ui_stall_ms"): in the program that thread is the window's.
#include "library_generator.h"
#include "ratio_reporter.h"

#include "../tests/core/support/anki_package_fixture.h"
#include "../tests/core/support/await.h"

#include "data/backups.h"
#include "data/image_files.h"
#include "data/library.h"
#include "store/store.h"
#include "transfer/card_file_importer.h"
#include "transfer/card_rows.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

using namespace rembrix;

namespace {

using rembrix::testing::await;

constexpr int kCsvRows = 100'000;
constexpr int kPackageNotes = 10'000;
constexpr int kBackupImages = 200;
constexpr int kImageBytes = 64 * 1024;

QString questionText(int i)
{
    return QStringLiteral("問題 %1 ・ question text").arg(i);
}
QString answerText(int i)
{
    return QStringLiteral("答え %1 [optional] answer").arg(i);
}

// The longest gap between two turns of this thread's event loop while it lives.
class StallProbe {
public:
    StallProbe()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(1);
        clock_.start();
    }
    double longestMs() const { return double(longest_) / 1e6; }

private:
    void tick()
    {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// --- bare SQLiteCpp -----------------------------------------------------------------

void writeBare(const QString& path, const QList<TransferCard>& cards)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=0;");
    db.exec("CREATE TABLE questions(id INTEGER PRIMARY KEY, test_id INTEGER, question TEXT, answer TEXT,"
            " ord INTEGER, images TEXT)");
    db.exec("CREATE INDEX questions_by_test ON questions(test_id)");
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO questions VALUES(NULL, 1, ?, ?, ?, '')");
    int order = 0;
    for (const TransferCard& card : cards) {
        insert.bind(1, card.question.toStdString());
        insert.bind(2, card.answer.toStdString());
        insert.bind(3, order++);
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

void bareWrite(benchmark::State& state, const QList<TransferCard>& cards)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        state.ResumeTiming();
        writeBare(folder.filePath(QStringLiteral("bare.sqlite")), cards);
    }
}

// --- imports through the library ----------------------------------------------------

// What the import dialog does with a file: read and parse it off the calling thread, then
// store its cards as a new test.
void importThroughLibrary(benchmark::State& state, const QString& file)
{
    double longestStall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir documents;
        Library library([path = documents.path()] { return path; }, QStringLiteral("default"));
        await(library.store());
        state.ResumeTiming();
        StallProbe probe;
        const ImportResult cards = await(QtConcurrent::run([file] { return CardFileImporter::importFile(file); }));
        if (!cards.ok()) {
            state.SkipWithError("the file could not be read");
            return;
        }
        if (!await(library.importCards(cards.value(), std::make_shared<Test>(0, QStringLiteral("bench")))))
            state.SkipWithError("importCards failed");
        longestStall = std::max(longestStall, probe.longestMs());
    }
    state.counters["ui_stall_ms"] = longestStall;
}

struct CsvFile {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("cards.csv"));
    QList<TransferCard> cards;

    CsvFile()
    {
        QByteArray text;
        for (int i = 0; i < kCsvRows; ++i) {
            cards.append({questionText(i), answerText(i), {}});
            text += "\"" + questionText(i).toUtf8() + "\",\"" + answerText(i).toUtf8() + "\"\n";
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the CSV file");
    }
};

const CsvFile& csvFile()
{
    static const CsvFile file;
    return file;
}

// An Anki package of the older layout: its notes in "collection.anki2", fields split by 0x1f.
struct PackageFile {
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("cards.apkg"));
    QList<TransferCard> cards;

    PackageFile()
    {
        QList<QStringList> notes;
        for (int i = 0; i < kPackageNotes; ++i) {
            notes.append({questionText(i), answerText(i)});
            cards.append({questionText(i), answerText(i), {}});
        }
        testing::writeZip(
            path,
            {{QStringLiteral("collection.anki2"), testing::ankiCollection(notes)}, {QStringLiteral("media"), "{}"}});
    }
};

const PackageFile& packageFile()
{
    static const PackageFile file;
    return file;
}

void csvImportStore(benchmark::State& state)
{
    importThroughLibrary(state, csvFile().path);
}
void csvImportSqlite(benchmark::State& state)
{
    bareWrite(state, csvFile().cards);
}
void packageImportStore(benchmark::State& state)
{
    importThroughLibrary(state, packageFile().path);
}
void packageImportSqlite(benchmark::State& state)
{
    bareWrite(state, packageFile().cards);
}

// --- a backup of a large library ------------------------------------------------------

struct LargeLibrary {
    QTemporaryDir documents;

    LargeLibrary()
    {
        if (!bench::writeLibrary(documents.path(), {.tests = 1'000, .cardsPerTest = 100, .recordsPerTest = 10}))
            qFatal("cannot write the library");
        // Pictures under the names the program gives them, so that a backup takes them along.
        QByteArray picture(kImageBytes, 'p');
        for (int i = 0; i < kBackupImages; ++i) {
            QFile file(
                documents.filePath(QStringLiteral("%1-0000-1000-8000-000000000000").arg(i, 8, 10, QLatin1Char('0'))));
            if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
                qFatal("cannot write a picture");
        }
    }
};

const LargeLibrary& largeLibrary()
{
    static const LargeLibrary library;
    return library;
}

void removeCopies(const QString& documents)
{
    QDir(QDir(documents).filePath(Backups::folderName())).removeRecursively();
}

void backupKeeper(benchmark::State& state)
{
    const QString documents = largeLibrary().documents.path();
    Backups backups(documents, QStringLiteral("default"));
    if (!ImageFiles::isImageName(QStringLiteral("00000000-0000-1000-8000-000000000000")))
        state.SkipWithError("the pictures are not named as the program names them");
    for (auto _ : state) {
        state.PauseTiming();
        removeCopies(documents);
        state.ResumeTiming();
        if (!backups.create(QDateTime::currentDateTime(), BackupReason::atStart, {}, Backups::Pruning::keepAll).ok())
            state.SkipWithError("the backup failed");
    }
    removeCopies(documents);
}

void backupCp(benchmark::State& state)
{
    const QString documents = largeLibrary().documents.path();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir target;
        // The backup makes its copy of the store durable before it returns (the pictures are not
        // synced): the baseline syncs the same file, so that both leave the same on disk.
        const std::string copy = target.filePath("copy").toStdString();
        const std::string command = "cp -r '" + documents.toStdString() + "' '" + copy + "' && sync '" + copy + "/"
            + Store::fileName(QStringLiteral("default")).toStdString() + "'";
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cp failed");
    }
}

} // namespace

// Iterations per repetition: each repetition lasts about one to two seconds, so that one
// iteration's wait for the disk to sync does not decide a repetition's figure.
constexpr int kCsvIterations = 4;
constexpr int kPackageIterations = 30;
constexpr int kBackupIterations = 15;

BENCHMARK(csvImportStore)
    ->Name("csvImport_100k/store")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kCsvIterations);
BENCHMARK(csvImportSqlite)
    ->Name("csvImport_100k/sqlite")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kCsvIterations);
BENCHMARK(packageImportStore)
    ->Name("apkgImport_10k/store")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kPackageIterations);
BENCHMARK(packageImportSqlite)
    ->Name("apkgImport_10k/sqlite")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kPackageIterations);
BENCHMARK(backupKeeper)
    ->Name("backup_100k_cards/keeper")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kBackupIterations);
BENCHMARK(backupCp)
    ->Name("backup_100k_cards/cp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(kBackupIterations);

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"backup_100k_cards", "cp"}}, "sqlite");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
