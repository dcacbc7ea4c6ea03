/*
 * Imports lists of cards into a library in a temporary folder, into a new test or a stored one,
 * and checks what is kept when the import succeeds, fails or is cancelled. init() gives every test
 * function a fresh folder and library, and cleanup() takes them down. A failure test takes a
 * snapshot(), runs the import and compares a second snapshot(); as the snapshot reopens the
 * library, the test to import into is fetched after it. ProgressLog gathers the observer's calls
 * from the worker thread under a mutex, to be read once await() has returned.
 */
#include "../support/columns.h"
#include "../support/flag_rows.h"
#include "../support/await.h"
#include "../support/titles.h"
#include "../support/capture_stdout.h"
#include "../support/contents_of.h"
#include "../support/library_with_state.h"
#include "../support/write_file.h"

#include "app_state.h"
#include "data/backups.h"
#include "data/library.h"
#include "model/store_error.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <SQLiteCpp/Database.h>

#include <mutex>
#include <set>
#include <thread>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Gives "question=answer" per card in the order passed in, so one comparison covers the texts,
// their number and their order.
QStringList textsOf(const std::vector<QuestionPtr>& cards)
{
    QStringList texts;
    for (const QuestionPtr& card : cards)
        texts << card->question() + "=" + card->answer();
    return texts;
}

// Every hundredth card, from the first on, carries the picture: 2500 cards have 25 of them, and
// ten (q0 to q900) fall among the first thousand. A count of 3 still has one, on q0.
QList<TransferCard> numberedCards(int count, const QString& picture)
{
    QList<TransferCard> cards;
    for (int i = 0; i < count; ++i)
        cards.append({QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i), i % 100 == 0 ? picture : QString()});
    return cards;
}

// What an import's observer saw, and on which thread; it is called on the store's worker.
struct ProgressLog {
    std::mutex mutex;
    QList<QPair<qsizetype, qsizetype>> steps;
    std::set<std::thread::id> threads;

    // The default of -1 means the observer only records. With 1000 it throws on the first report
    // of 1000 cards or more.
    ImportProgress::Observer observer(qsizetype failAt = -1)
    {
        // Captures this, so the log has to outlive the progress that holds the observer; the tests
        // declare the log first.
        return [this, failAt](qsizetype written, qsizetype total) {
            {
                // The report is recorded before the throw below, so a failing report is still the
                // last one in steps.
                std::lock_guard lock(mutex);
                steps.append({written, total});
                threads.insert(std::this_thread::get_id());
            }
            if (failAt >= 0 && written >= failAt)
                throw StoreError("the disk is full");
        };
    }
};

} // namespace

class CardImportTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;
    // Declared after home_, so it is also destroyed first. library() and state() go through it on
    // every call, which keeps them right after a reopen().
    std::unique_ptr<LibraryWithState> opened_;

    // The picture lies beside this folder and not in it, so a picture copied by an import shows up
    // as an extra file in the snapshot.
    QString documents() const { return home_->filePath("Documents"); }
    QString picture() const { return home_->filePath("picture.png"); }

    Library& library() { return opened_->library(); }
    AppState& state() { return opened_->state(); }

    // Everything the user could lose: the tests with their cards, and the documents folder's files.
    QStringList snapshot()
    {
        // Reopening makes the lines come from what was stored, not from objects an import may have
        // changed in memory.
        opened_->reopen();
        QStringList lines;
        const auto tests = await(library().getAllTests());
        for (const TestPtr& test : *tests)
            lines << test->title() + ": " + textsOf(test->getOrderedQuestions()).join(", ");
        // Sorted by name, so two listings of the same files are equal. Hidden files count too, so
        // a leftover with a leading dot would be noticed; subfolders are not listed.
        lines << QDir(documents()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(" ");
        return lines;
    }

    TestPtr storedTestWithCards(const QString& title, const QStringList& questions)
    {
        auto test = std::make_shared<Test>(0, title);
        // QVERIFY leaves the enclosing function with a plain return, which does not compile in one
        // that returns a value, hence the void lambda. A failure is recorded, but this helper goes
        // on and still returns the test.
        [&] { QVERIFY(await(library().upsertTest(test))); }();
        QList<QuestionPtr> cards;
        // Orders go up in fives, leaving gaps: two cards get 0 and 5. Code that took the number of
        // cards for the next free order would give 2, and the append test would see it.
        for (qsizetype i = 0; i < questions.size(); ++i)
            cards << std::make_shared<Question>("a", QStringList(), i * 5, questions[i]);
        [&] { QVERIFY(await(library().upsertQuestions(cards, test))); }();
        return test;
    }

private slots:
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        QVERIFY(writeFile(picture(), "png bytes"));
        opened_ = std::make_unique<LibraryWithState>(documents());
    }

    // The library goes first, while the folder its files live in still exists.
    void cleanup()
    {
        opened_.reset();
        home_.reset();
    }

    void aNewTestIsStoredWithItsCardsAndCopiedPictures()
    {
        auto test = std::make_shared<Test>(3, "動物");
        const QList<TransferCard> cards{{"犬", "dog", picture()}, {"猫", "cat", {}}};
        QVERIFY(await(library().importCards(cards, test)));
        // The import fills in the object it was given: after it the test has a stored id and holds
        // the cards, without being read again.
        QVERIFY(isStoredId(test->id()));
        QCOMPARE(test->questions().size(), 2);

        opened_->reopen();
        const auto tests = await(library().getAllTests());
        QCOMPARE(titlesOf(*tests), QStringList{"動物"});
        const auto read = tests->first()->getOrderedQuestions();
        QCOMPARE(textsOf(read), (QStringList{"犬=dog", "猫=cat"}));
        QCOMPARE(read[0]->images().size(), 1);
        QVERIFY(read[1]->images().isEmpty());
        // A copy under a name of its own: the user's file stays where it was.
        QCOMPARE(contentsOf(QDir(documents()).filePath(read[0]->images().first())), QByteArray("png bytes"));
        QVERIFY(QFile::exists(picture()));
    }

    void cardsAreAppendedAfterTheStoredOnes()
    {
        const TestPtr test = storedTestWithCards("t", {"q0", "q1"});
        QVERIFY(await(library().importCards({{"n0", "a", {}}, {"n1", "a", {}}}, test)));
        QCOMPARE(textsOf(test->getOrderedQuestions()), (QStringList{"q0=a", "q1=a", "n0=a", "n1=a"}));

        opened_->reopen();
        const auto cards = await(library().getAllTests())->first()->getOrderedQuestions();
        QCOMPARE(textsOf(cards), (QStringList{"q0=a", "q1=a", "n0=a", "n1=a"}));
        // The stored cards have orders 0 and 5, so the new ones continue from the highest: 5 + 1 =
        // 6, then 7.
        QCOMPARE(cards[2]->order(), 6);
        QCOMPARE(cards[3]->order(), 7);
    }

    // A card that cannot be stored (too long for a record) or a picture that cannot be copied,
    // after pictures before it were: the store and the documents folder are as they were.
    void aFailureMidImportChangesNothing_data()
    {
        addColumns<bool, bool>("intoStoredTest", "pictureMissing");

        QTest::newRow("new test, card too long") << false << false;
        QTest::newRow("stored test, card too long") << true << false;
        QTest::newRow("new test, picture missing") << false << true;
        QTest::newRow("stored test, picture missing") << true << true;
    }

    void aFailureMidImportChangesNothing()
    {
        QFETCH(bool, intoStoredTest);
        QFETCH(bool, pictureMissing);

        storedTestWithCards("kept", {"q0"});
        const QStringList before = snapshot();
        const TestPtr target
            = intoStoredTest ? await(library().getAllTests())->first() : std::make_shared<Test>(1, "new");
        // The first card is sound and its picture can be copied, so there is something to undo
        // when the second fails. That one has either an answer of 17,825,792 characters with a
        // good picture, or a short answer with a picture file that does not exist. The third would
        // be fine by itself.
        const QList<TransferCard> cards{{"first", "a", picture()},
                                        {"second", pictureMissing ? "a" : QString(17 * 1024 * 1024, 'x'),
                                         pictureMissing ? home_->filePath("gone.png") : picture()},
                                        {"third", "a", {}}};

        // Starts as true, so the check below passes only if the import really returned false.
        bool imported = true;
        captureStdout([&] { imported = await(library().importCards(cards, target)); });
        QVERIFY(!imported);
        // The object in memory must not keep the cards of a failed import either, or it would show
        // cards the store does not have.
        if (intoStoredTest)
            QCOMPARE(textsOf(target->getOrderedQuestions()), QStringList{"q0=a"});
        QCOMPARE(snapshot(), before);
    }

    // The cards are counted as the store's worker writes them, in steps, up to all of them;
    // the window's thread only reads the counts.
    void progressIsCountedOnTheWorkerUpToEveryCard_data()
    {
        // The counts cover the ways a total can divide into steps of kStep: with a remainder,
        // without one, and less than a single step.
        addColumns<bool, int>("intoStoredTest", "count");

        QTest::newRow("new test, a last short step") << false << 1234;
        QTest::newRow("stored test, whole steps") << true << 1500;
        QTest::newRow("new test, fewer than a step") << false << 3;
    }

    void progressIsCountedOnTheWorkerUpToEveryCard()
    {
        QFETCH(bool, intoStoredTest);
        QFETCH(int, count);

        const TestPtr test = intoStoredTest ? storedTestWithCards("kept", {"q0"}) : std::make_shared<Test>(0, "new");
        ProgressLog log;
        auto progress = std::make_shared<ImportProgress>(log.observer());
        // Before the import starts no total is known, and the fraction still has to read as zero.
        QCOMPARE(progress->fraction(), 0.0);
        QVERIFY(await(library().importCards(numberedCards(count, picture()), test, progress)));

        QCOMPARE(progress->written(), qsizetype(count));
        QCOMPARE(progress->total(), qsizetype(count));
        QCOMPARE(progress->fraction(), 1.0);
        // The first report comes before any card is written and already names the total.
        QCOMPARE(log.steps.first(), (QPair<qsizetype, qsizetype>(0, count)));
        QCOMPARE(log.steps.last(), (QPair<qsizetype, qsizetype>(count, count)));
        // Between the ends the counts must strictly grow, by at most kStep at a time, with the
        // same total throughout. A repeated report or a skipped one fails here.
        for (qsizetype i = 1; i < log.steps.size(); ++i) {
            QCOMPARE(log.steps[i].second, qsizetype(count));
            QVERIFY(log.steps[i].first > log.steps[i - 1].first);
            QVERIFY(log.steps[i].first - log.steps[i - 1].first <= ImportProgress::kStep);
        }
        // One report for the zero, then the count divided by kStep, rounded up. Three cards, fewer
        // than a step, give two reports: 0 and 3.
        QCOMPARE(log.steps.size(), 1 + (count + ImportProgress::kStep - 1) / ImportProgress::kStep);
        QCOMPARE(log.threads.size(), size_t(1));
        QVERIFY(*log.threads.begin() != std::this_thread::get_id());

        opened_->reopen();
        const auto stored = await(library().getAllTests())->first()->getOrderedQuestions();
        // A stored test already had its card "q0", so it ends with one more than was imported:
        // 1501 for a count of 1500. The last card is then "q1499", which shows that the order held
        // across the steps.
        QCOMPARE(qsizetype(stored.size()), qsizetype(count + (intoStoredTest ? 1 : 0)));
        QCOMPARE(stored.back()->question(), QStringLiteral("q%1").arg(count - 1));
    }

    // The write stops after a thousand of the cards were written and their pictures copied
    // (the observer throws, as a failing disk would): the store and the documents folder are
    // as they were.
    void aFailureAfterSomeCardsWereWrittenWritesNothing_data()
    {
        addFlagRows("intoStoredTest", {{"new test", false}, {"stored test", true}});
    }

    void aFailureAfterSomeCardsWereWrittenWritesNothing()
    {
        QFETCH(bool, intoStoredTest);

        storedTestWithCards("kept", {"q0"});
        const QStringList before = snapshot();
        const TestPtr target
            = intoStoredTest ? await(library().getAllTests())->first() : std::make_shared<Test>(1, "new");
        ProgressLog log;
        auto progress = std::make_shared<ImportProgress>(log.observer(1000));

        bool imported = true;
        captureStdout(
            [&] { imported = await(library().importCards(numberedCards(2500, picture()), target, progress)); });
        QVERIFY(!imported);
        // The report that threw is the last one: the import neither went on nor reported again.
        // This needs a report at exactly 1000, so kStep has to divide 1000.
        QCOMPARE(log.steps.last().first, qsizetype(1000));
        if (intoStoredTest)
            QCOMPARE(textsOf(target->getOrderedQuestions()), QStringList{"q0=a"});
        QCOMPARE(snapshot(), before);
    }

    // A cancel while the cards are written (from the window's thread, as the dialog's button
    // asks) stops the write at its next batch: the store and the documents folder are as they were.
    void aCancelledImportWritesNothing_data()
    {
        addFlagRows("intoStoredTest", {{"new test", false}, {"stored test", true}});
    }

    void aCancelledImportWritesNothing()
    {
        QFETCH(bool, intoStoredTest);

        storedTestWithCards("kept", {"q0"});
        const QStringList before = snapshot();
        const TestPtr target
            = intoStoredTest ? await(library().getAllTests())->first() : std::make_shared<Test>(1, "new");
        // Declared before it is assigned because the observer has to reach the progress it belongs
        // to. It is captured by reference: a copy taken here would still be null, and a later one
        // would make the progress own itself.
        std::shared_ptr<ImportProgress> progress;
        qsizetype lastWritten = 0;
        progress = std::make_shared<ImportProgress>([&](qsizetype written, qsizetype) {
            // Cancelling from within the report fixes the moment at exactly 1000 written cards; a
            // cancel timed from outside could fall anywhere.
            lastWritten = written;
            if (written >= 1000)
                progress->cancel();
        });

        bool imported = true;
        captureStdout(
            [&] { imported = await(library().importCards(numberedCards(2500, picture()), target, progress)); });
        QVERIFY(!imported);
        QVERIFY(progress->isCancelled());
        // No report follows the one that cancelled, so none of the other 1500 cards was counted as
        // written.
        QCOMPARE(lastWritten, qsizetype(1000));
        if (intoStoredTest)
            QCOMPARE(textsOf(target->getOrderedQuestions()), QStringList{"q0=a"});
        QCOMPARE(snapshot(), before);
    }

    void theStateAddsSelectsAndBacksUpBeforeImporting()
    {
        storedTestWithCards("first", {"q0"});
        QVERIFY(await(state().fetchTests()));
        // Spied on only after fetchTests(), so the single signal expected below belongs to the
        // import.
        QSignalSpy listed(&state(), &AppState::allTestsChanged);
        QVERIFY(await(state().importAsNewTest("単語帳", {{"犬", "dog", {}}})));
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"first", "単語帳"}));
        QCOMPARE(state().selectedTest()->title(), "単語帳");
        QCOMPARE(state().selectedTest()->order(), 1);
        QCOMPARE(listed.count(), 1);

        // The copy was taken before the import: it holds the first test only.
        const auto copies = Backups(documents(), "default").list();
        QCOMPARE(copies.size(), 1);
        // Opened directly with SQLite, read-only by default, so the count comes from the copied
        // file itself and not through Library.
        SQLite::Database copy(QDir(copies.first().path).filePath("default.rembrix").toStdString());
        QCOMPARE(copy.execAndGet("SELECT COUNT(*) FROM Test").getInt(), 1);

        QSignalSpy imported(&state(), &AppState::cardsImported);
        const TestPtr first = state().allTests().first();
        QVERIFY(await(state().importInto(first, {{"猫", "cat", {}}})));
        QCOMPARE(imported.count(), 1);
        // The test object the state already holds gets the new card, after its stored one, without
        // another fetch.
        QCOMPARE(textsOf(first->getOrderedQuestions()), (QStringList{"q0=a", "猫=cat"}));
    }

    void aBackupThatFailsIsReportedAndTheWorkGoesOn()
    {
        const TestPtr test = storedTestWithCards("doomed", {"q0"});
        QVERIFY(await(state().fetchTests()));
        // A plain file takes the place of the backup folder, so the folder cannot be made and each
        // backup attempt fails.
        QVERIFY(writeFile(Backups(documents(), "default").folder(), "in the way"));
        QSignalSpy failed(&state(), &AppState::backupFailed);

        bool imported = false;
        captureStdout([&] { imported = await(state().importAsNewTest("new", {{"q", "a", {}}})); });
        QVERIFY(imported);
        bool deleted = false;
        // The first test listed is "doomed", stored before the import added "new", so only "new"
        // is left afterwards.
        captureStdout([&] { deleted = await(state().deleteTest(state().allTests().first())); });
        QVERIFY(deleted);
        QCOMPARE(titlesOf(state().allTests()), QStringList{"new"});
        // One report for the import and one for the deletion: both try a backup first, and neither
        // is stopped by its failure.
        QCOMPARE(failed.count(), 2);
        QCOMPARE(failed.first().first().toString(), "バックアップのフォルダーを作れません");
    }
};

// No window is needed, so a QCoreApplication runs the tests. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CardImportTest)
#include "tst_card_import.moc"
