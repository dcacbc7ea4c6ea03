// The library's store operations beside the same rows written and read with bare
// SQLiteCpp statements (one transaction, prepared statements, the same durability).
#include "ratio_reporter.h"

#include "../tests/core/support/await.h"

#include "data/library.h"
#include "store/store.h"
#include "store/write_transaction.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

using namespace rembrix;

namespace {

// Both sides of a pair take their sizes from these constants, so changing one keeps the comparison
// fair. kRecords must stay a multiple of kRecordsOfOneTest: 100,000 / 10,000 gives 10 tests that
// share the runs evenly, and the count checks in the loops rely on that.
constexpr int kCards = 10'000;
constexpr int kTests = 10'000;
constexpr int kRecords = 100'000;
constexpr int kRecordsOfOneTest = 10'000;

using rembrix::testing::await;

// The number makes every text distinct, and the separator and the bracketed group give it the
// shape of a real answer. It serves as both question and answer, so a mix-up of the two would not
// show in these benchmarks.
QString cardText(int i)
{
    return QStringLiteral("問題文 %1 ・ answer [optional] text").arg(i);
}

// Builds new objects on every call. A write needs cards that were not stored before: insertCards,
// for one, sets the new row ids on the cards it is given.
QList<QuestionPtr> newCards()
{
    QList<QuestionPtr> cards;
    for (int i = 0; i < kCards; ++i)
        cards.append(std::make_shared<Question>(cardText(i), QStringList{}, i, cardText(i)));
    return cards;
}

// --- the store -------------------------------------------------------------------

struct LibraryFixture {
    // Members are destroyed in reverse order, so the store and the library are let go before the
    // folder that holds their files is removed.
    QTemporaryDir directory;
    // The lambda keeps a pointer to this fixture, so the fixture must stay at its address for as
    // long as the library lives. All fixtures use the same store name, so one has to be gone
    // before the next is built.
    std::unique_ptr<Library> library = std::make_unique<Library>([this] { return directory.path(); }, "bench");
    std::shared_ptr<Store> store = await(library->store());

    // Runs build on an empty transaction and then waits for a single commit, so a whole fill costs
    // one commit however many rows it puts. The count checks in the timed loops would notice rows
    // that did not arrive.
    template <typename Build>
    void commit(Build build)
    {
        auto transaction = std::make_shared<WriteTransaction>(*store);
        build(*transaction);
        // Generous: under valgrind, writing the 100,000 runs takes minutes.
        await(store->commit(transaction), 600'000);
    }

    // Returns the same object that was handed to the store, once its write has been awaited, so
    // that callers can link cards and runs to it.
    TestPtr storedTest()
    {
        auto test = std::make_shared<Test>(0, "bench");
        await(library->upsertTest(test));
        return test;
    }
};

// Only the operation is timed on both sides: not closing the file and removing its folder after
// a write, nor letting go of the cards written or read. The cards given to a write, and for the
// store the test with its set, go with the rest of the iteration's data: at the end of the loop's
// body they would go while the clock runs.
void upsertQuestionsStore(benchmark::State& state)
{
    // Each pass writes into a new, empty library. With a shared one, later passes would write to a
    // store that already holds the cards of earlier ones.
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<LibraryFixture>();
        TestPtr test = fixture->storedTest();
        QList<QuestionPtr> cards = newCards();
        state.ResumeTiming();
        if (!await(fixture->library->upsertQuestions(cards, test)))
            state.SkipWithError("upsertQuestions failed");
        state.PauseTiming();
        test.reset();
        cards = {};
        fixture.reset();
        state.ResumeTiming();
    }
}

void getAllTestsStore(benchmark::State& state)
{
    LibraryFixture fixture;
    fixture.commit([](WriteTransaction& transaction) {
        for (int i = 0; i < kTests; ++i) {
            // The order value runs against the order of insertion: the first test gets 10,000 and
            // the last gets 1. getAllTestsSqlite fills its table the same way.
            transaction.put(std::make_shared<Test>(kTests - i, QStringLiteral("テスト %1").arg(i)));
        }
    });
    for (auto _ : state) {
        // The list read is released at the end of the body while the clock still runs;
        // getAllTestsSqlite does the same, so both sides carry that cost.
        const auto tests = await(fixture.library->getAllTests());
        if (!tests || tests->size() != kTests)
            state.SkipWithError("getAllTests failed");
    }
}

void getAllRecordsStore(benchmark::State& state)
{
    LibraryFixture fixture;
    std::vector<TestPtr> tests;
    for (int t = 0; t < kRecords / kRecordsOfOneTest; ++t)
        tests.push_back(fixture.storedTest());
    fixture.commit([&](WriteTransaction& transaction) {
        // Runs are dealt to the tests in turn, so those of one test lie scattered among the
        // others. The first test gets runs 0, 10, 20 and so on up to 99,990, one every 10 ms, and
        // since these are all even, their first value is always 0.
        for (int i = 0; i < kRecords; ++i) {
            auto record = std::make_shared<Record>(i % 2, instantFromMicroseconds(std::int64_t(i) * 1000));
            // The run and its link to the test go through the same transaction, so both land in
            // one commit.
            transaction.put(record);
            record->test().setValue(tests[i % tests.size()]);
            record->test().save(transaction);
        }
    });
    for (auto _ : state) {
        const auto records = await(fixture.library->getAllRecords(tests.front()));
        if (!records || records->size() != kRecordsOfOneTest)
            state.SkipWithError("getAllRecords failed");
    }
}

// The statistics page's cards missed most often, over 10,000 runs of one test that each missed
// 5 of its 200 cards, against reading those runs, which the page does as well.
struct MissedRunsFixture : LibraryFixture {
    static constexpr int kRuns = 10'000;
    static constexpr int kTestCards = 200;
    // The base class is complete before this initializer runs, so the library is already open
    // here.
    TestPtr test = storedTest();

    // The cards are stored and awaited first, because the runs written afterwards link to them.
    MissedRunsFixture()
    {
        QList<QuestionPtr> cards;
        for (int i = 0; i < kTestCards; ++i)
            cards.append(std::make_shared<Question>(cardText(i), QStringList{}, i, cardText(i)));
        await(library->upsertQuestions(cards, test));
        commit([&](WriteTransaction& transaction) {
            for (int run = 0; run < kRuns; ++run) {
                auto record = std::make_shared<Record>(run % 2, instantFromMicroseconds(std::int64_t(run) * 1000));
                transaction.put(record);
                for (int k = 0; k < 20; ++k) {
                    // 13 shares no factor with 200, so the 20 cards of a run are all different:
                    // run 0 misses cards 0, 13, 26, 39 and 52, run 1 misses 7, 20, 33, 46 and 59.
                    // As 7 shares none either, 10,000 runs spread evenly and each card ends up
                    // missed 250 times.
                    const QuestionPtr& card = cards[(run * 7 + k * 13) % kTestCards];
                    if (k < 5)
                        record->incorrectQuestions().add(card);
                    else
                        record->correctQuestions().add(card);
                }
                record->test().setValue(test);
                record->test().save(transaction);
                record->correctQuestions().save(transaction);
                record->incorrectQuestions().save(transaction);
            }
        });
    }
};

void mostMissedStore(benchmark::State& state)
{
    MissedRunsFixture fixture;
    for (auto _ : state) {
        const auto counts = await(fixture.library->getMostMissedQuestions(fixture.test, 10));
        // All 200 cards have been missed, so a request for ten must return exactly ten. Their
        // counts are all equal, so which ten come back is not checked.
        if (!counts || counts->size() != 10)
            state.SkipWithError("getMostMissedQuestions failed");
    }
}

// Reads the runs alone, without touching their card sets.
void mostMissedRecords(benchmark::State& state)
{
    MissedRunsFixture fixture;
    for (auto _ : state) {
        const auto records = await(fixture.library->getAllRecords(fixture.test));
        if (!records || records->size() != MissedRunsFixture::kRuns)
            state.SkipWithError("getAllRecords failed");
    }
}

void loadQuestionsStore(benchmark::State& state)
{
    LibraryFixture fixture;
    const TestPtr test = fixture.storedTest();
    await(fixture.library->upsertQuestions(newCards(), test));
    for (auto _ : state) {
        state.PauseTiming();
        // A test object keeps its cards once they are loaded, so each pass needs one read afresh.
        // Reading it is left out of the timing.
        TestPtr fresh = (*await(fixture.library->getAllTests())).first();
        state.ResumeTiming();
        // Asking for the questions is what loads them; this line is the whole timed operation.
        if (fresh->questions().size() != kCards)
            state.SkipWithError("load failed");
        state.PauseTiming();
        fresh.reset();
        state.ResumeTiming();
    }
}

// --- bare SQLiteCpp ----------------------------------------------------------------

struct SqliteFixture {
    QTemporaryDir directory;
    // Declared after the folder, so the database is closed before the folder is removed.
    SQLite::Database db{directory.filePath("bare.sqlite").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};

    SqliteFixture()
    {
        // In WAL mode, FULL makes SQLite sync the log at every commit; a weaker setting would make
        // the bare writes look cheaper.
        db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
        db.exec("CREATE TABLE tests(id INTEGER PRIMARY KEY, title TEXT, ord INTEGER, flip INTEGER, allow INTEGER)");
        db.exec("CREATE TABLE questions(id INTEGER PRIMARY KEY, test_id INTEGER, question TEXT, answer TEXT,"
                " ord INTEGER, images TEXT)");
        db.exec("CREATE INDEX questions_by_test ON questions(test_id)");
        db.exec("CREATE TABLE records(id INTEGER PRIMARY KEY, test_id INTEGER, mode INTEGER, time INTEGER)");
        // With the time as second column, the runs of one test can be read newest first by walking
        // the index backwards, without a sort.
        db.exec("CREATE INDEX records_by_test ON records(test_id, time)");
    }

    // Every card goes to test 1, the id that loadQuestionsSqlite asks for. No row in tests is
    // needed, as the schema declares no foreign key.
    void insertCards(const QList<QuestionPtr>& cards)
    {
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, "INSERT INTO questions VALUES(NULL, 1, ?, ?, ?, '')");
        for (const QuestionPtr& card : cards) {
            insert.bind(1, card->question().toStdString());
            insert.bind(2, card->answer().toStdString());
            insert.bind(3, card->order());
            insert.exec();
            // A statement has to be reset before it can be bound and run again.
            insert.reset();
            card->setId(db.getLastInsertRowid());
        }
        transaction.commit();
    }
};

void upsertQuestionsSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto fixture = std::make_unique<SqliteFixture>();
        QList<QuestionPtr> cards = newCards();
        state.ResumeTiming();
        fixture->insertCards(cards);
        state.PauseTiming();
        cards = {};
        fixture.reset();
        state.ResumeTiming();
    }
}

void getAllTestsSqlite(benchmark::State& state)
{
    SqliteFixture fixture;
    {
        // The block ends the transaction and finalizes the insert statement before the query is
        // prepared.
        SQLite::Transaction transaction(fixture.db);
        SQLite::Statement insert(fixture.db, "INSERT INTO tests VALUES(NULL, ?, ?, 0, 0)");
        for (int i = 0; i < kTests; ++i) {
            insert.bind(1, QStringLiteral("テスト %1").arg(i).toStdString());
            insert.bind(2, kTests - i);
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }
    SQLite::Statement query(fixture.db, "SELECT id, title, ord, flip, allow FROM tests ORDER BY ord");
    for (auto _ : state) {
        QList<TestPtr> tests;
        // The query is prepared once, outside the timing; the reset rewinds it so that each pass
        // runs it from the start.
        query.reset();
        while (query.executeStep()) {
            // The constructor takes order before title and the flags as allow before flip, so the
            // column numbers do not run in sequence.
            auto test
                = std::make_shared<Test>(query.getColumn(2).getInt64(), QString::fromUtf8(query.getColumn(1).getText()),
                                         TestFlags{query.getColumn(4).getInt() != 0, query.getColumn(3).getInt() != 0});
            test->setId(query.getColumn(0).getInt64());
            tests.append(test);
        }
        benchmark::DoNotOptimize(tests);
    }
}

void getAllRecordsSqlite(benchmark::State& state)
{
    SqliteFixture fixture;
    {
        SQLite::Transaction transaction(fixture.db);
        SQLite::Statement insert(fixture.db, "INSERT INTO records VALUES(NULL, ?, ?, ?)");
        for (int i = 0; i < kRecords; ++i) {
            // Test ids run from 0 to 9, so the query for test 0 finds the same runs that
            // getAllRecordsStore reads for its first test.
            insert.bind(1, i % (kRecords / kRecordsOfOneTest));
            insert.bind(2, i % 2);
            insert.bind(3, std::int64_t(i) * 1000);
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }
    SQLite::Statement query(fixture.db, "SELECT id, mode, time FROM records WHERE test_id = 0 ORDER BY time DESC");
    for (auto _ : state) {
        QList<RecordPtr> records;
        query.reset();
        while (query.executeStep()) {
            auto record = std::make_shared<Record>(query.getColumn(1).getInt64(),
                                                   instantFromMicroseconds(query.getColumn(2).getInt64()));
            record->setId(query.getColumn(0).getInt64());
            records.append(record);
        }
        if (records.size() != kRecordsOfOneTest)
            state.SkipWithError("wrong count");
    }
}

void loadQuestionsSqlite(benchmark::State& state)
{
    SqliteFixture fixture;
    fixture.insertCards(newCards());
    SQLite::Statement query(fixture.db, "SELECT id, question, answer, ord, images FROM questions WHERE test_id = 1");
    for (auto _ : state) {
        QList<QuestionPtr> cards;
        query.reset();
        while (query.executeStep()) {
            // The answer comes first in the constructor but second in the table, hence column 2
            // before column 1.
            auto card = std::make_shared<Question>(QString::fromUtf8(query.getColumn(2).getText()), QStringList{},
                                                   query.getColumn(3).getInt64(),
                                                   QString::fromUtf8(query.getColumn(1).getText()));
            card->setId(query.getColumn(0).getInt64());
            cards.append(card);
        }
        if (cards.size() != kCards)
            state.SkipWithError("wrong count");
        state.PauseTiming();
        cards = {};
        state.ResumeTiming();
    }
}

} // namespace

// The part of a name before the slash pairs the two sides, and main refers to it when it names a
// baseline, so a rename must be made there too. Real time is used because CPU time would leave out
// waiting for the disk.
BENCHMARK(upsertQuestionsStore)
    ->Name("upsertQuestions_10k/store")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(upsertQuestionsSqlite)
    ->Name("upsertQuestions_10k/sqlite")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
// Without a fixed iteration count, the benchmark library may enter the function several times to
// find one, and the set-up before the loop is repeated each time, untimed.
BENCHMARK(getAllTestsStore)->Name("getAllTests_10k/store")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(getAllTestsSqlite)->Name("getAllTests_10k/sqlite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(getAllRecordsStore)->Name("getAllRecords_10k_of_100k/store")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(getAllRecordsSqlite)->Name("getAllRecords_10k_of_100k/sqlite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadQuestionsStore)->Name("loadQuestions_10k/store")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(loadQuestionsSqlite)->Name("loadQuestions_10k/sqlite")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mostMissedStore)->Name("mostMissed_10k_runs/store")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(mostMissedRecords)->Name("mostMissed_10k_runs/records")->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char* argv[])
{
    // The application object must exist before the benchmarks run, since their fixtures open
    // libraries and wait for results.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The cards missed most often are read beside the runs themselves, so those are their measure.
    RatioReporter reporter({{"mostMissed_10k_runs", "records"}}, "sqlite");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
