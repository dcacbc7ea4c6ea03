// A finished run kept as a Record in a real store: which cards land in which set, what
// is linked, and that a failure is reported as a failure.
#include "../support/columns.h"
#include "../support/await.h"

#include "data/library.h"
#include "exam/exam_result_mixin.h"
#include "store/store.h"
#include "store/write_transaction.h"

#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Answers given as card numbers: a positive number is a right first answer, a negative one
// a miss (card 1 is "+1" or "-1").
using Script = QList<int>;

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each row
// starts with a new directory, a new library and one test of ten cards. No record can leak from
// one row into the next.
class SaveResultTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> documents_;
    std::unique_ptr<Library> library_;
    TestPtr test_;
    QList<QuestionPtr> cards_;

    // Turns each step into an answer on card |step|, found at index |step| - 1: -2 becomes
    // cards_[1], the card "q2", missed. Steps must lie in 1..10 or -10..-1; 0 names no card.
    ExamAnswers answersOf(const Script& script) const
    {
        ExamAnswers answers;
        for (int step : script)
            answers.append({cards_.at(std::abs(step) - 1), step > 0});
        return answers;
    }

    // Reads the records back through the library instead of looking at objects the save may have
    // left in memory. A result without a value becomes an empty list, so tests that need a record
    // check the size before calling first().
    QList<RecordPtr> storedRecords()
    {
        const auto records = await(library_->getAllRecords(test_));
        return records.value_or(QList<RecordPtr>{});
    }

    // A card in the store that belongs to no test: its test link reads as nothing.
    QuestionPtr storedCardInNoTest()
    {
        auto card = std::make_shared<Question>("a", QStringList{}, 0, "loose");
        auto store = await(library_->store());
        // Written by a transaction of its own because upsertQuestions(), as init() uses it, ties
        // the cards to a test. The commit is awaited, so the card is in the store before a caller
        // uses it in an answer.
        auto transaction = std::make_shared<WriteTransaction>(*store);
        transaction->put(card);
        await(store->commit(transaction));
        return card;
    }

    // Sorted so that the comparison does not depend on the order of the link. Duplicates are kept,
    // so a card linked twice would show up as a difference.
    static QStringList questionTexts(ToManyLink<Question>& link)
    {
        QStringList texts;
        for (const QuestionPtr& card : link.values())
            texts << card->question();
        texts.sort();
        return texts;
    }

private slots:
    void init()
    {
        documents_ = std::make_unique<QTemporaryDir>();
        // The library gets a function that reads documents_ when called, not a copy of the path,
        // so documents_ must be set first and outlive the library.
        library_ = std::make_unique<Library>([this] { return documents_->path(); }, "default");
        test_ = std::make_shared<Test>(0, "英単語");
        QVERIFY(await(library_->upsertTest(test_)));
        QList<QuestionPtr> cards;
        for (int i = 1; i <= 10; ++i)
            cards.append(std::make_shared<Question>(QStringLiteral("a%1").arg(i), QStringList{}, i,
                                                    QStringLiteral("q%1").arg(i)));
        QVERIFY(await(library_->upsertQuestions(cards, test_)));
        // The cards are taken from the test's link and sorted by order, which runs from 1 to 10.
        // That puts card n at index n - 1, as answersOf() expects.
        cards_ = test_->questions().values();
        std::sort(cards_.begin(), cards_.end(),
                  [](const QuestionPtr& a, const QuestionPtr& b) { return a->order() < b->order(); });
        QCOMPARE(cards_.size(), 10);
    }

    // Torn down in reverse order of creation: the library goes before the QTemporaryDir, whose
    // destructor deletes the directory the library works in.
    void cleanup()
    {
        cards_.clear();
        test_.reset();
        library_.reset();
        documents_.reset();
    }

    void runIsStoredWithItsCards_data()
    {
        addColumns<int, Script, QStringList, QStringList>("mode", "script", "correct", "incorrect");
        // The expected texts are in string order, as questionTexts() sorts them, so "q10" comes
        // before "q3".
        QTest::newRow("full, 3 of 10 missed")
            << int(TestMode::full) << Script{1, -2, 3, 4, -5, 6, 7, 8, -9, 10}
            << QStringList{"q1", "q10", "q3", "q4", "q6", "q7", "q8"} << QStringList{"q2", "q5", "q9"};
        QTest::newRow("full, one card right") << int(TestMode::full) << Script{4} << QStringList{"q4"} << QStringList{};
        // 12 answers over 3 cards: each card at most once per set, card 1 in both.
        QTest::newRow("lives, cards drawn again")
            << int(TestMode::lives) << Script{1, 2, 3, -1, 2, 3, -2, 1, 3, -3, 1, -2} << QStringList{"q1", "q2", "q3"}
            << QStringList{"q1", "q2", "q3"};
        // One right answer and four misses of the same card still give one entry in each set.
        QTest::newRow("lives, one card right and missed")
            << int(TestMode::lives) << Script{1, -1, -1, -1, -1} << QStringList{"q1"} << QStringList{"q1"};
    }

    void runIsStoredWithItsCards()
    {
        QFETCH(int, mode);
        QFETCH(Script, script);
        QFETCH(QStringList, correct);
        QFETCH(QStringList, incorrect);

        // Taken before the save, so the record's time must lie between this and the moment of the
        // check. Both bounds are inclusive because the clock may not advance between two readings.
        const Instant before = currentInstant();
        QVERIFY(await(ExamResultMixin::saveResult(answersOf(script), test_, TestMode(mode), *library_)));

        const QList<RecordPtr> records = storedRecords();
        QCOMPARE(records.size(), 1);
        const RecordPtr& record = records.first();
        QCOMPARE(record->testMode(), std::int64_t(mode));
        QVERIFY(record->time() >= before && record->time() <= currentInstant());
        QCOMPARE(questionTexts(record->correctQuestions()), correct);
        QCOMPARE(questionTexts(record->incorrectQuestions()), incorrect);
        // Checked first because the next line dereferences the linked test.
        QVERIFY(record->test().value());
        QCOMPARE(record->test().value()->id(), test_->id());
        // The test itself is left as it was.
        QCOMPARE(test_->title(), QStringLiteral("英単語"));
        QCOMPARE(test_->questions().size(), 10);
    }

    // Saving a practice run reports success although no record is written, so true does not mean
    // that a record exists.
    void practiceIsNeverStored()
    {
        QVERIFY(await(ExamResultMixin::saveResult(answersOf({1, -2}), test_, TestMode::practice, *library_)));
        QVERIFY(storedRecords().isEmpty());
    }

    void failuresAreReportedAsFailures_data()
    {
        addColumns<bool, bool>("withTest", "storeAvailable");
        QTest::newRow("no test to link") << false << true;
        QTest::newRow("documents directory unavailable") << true << false;
    }

    // Cards 1 and 2 do belong to test_, so the row without a test also shows that a null test
    // passed explicitly is not replaced by the test of the first card. Records are looked up in
    // library_ in both rows.
    void failuresAreReportedAsFailures()
    {
        QFETCH(bool, withTest);
        QFETCH(bool, storeAvailable);
        Library unavailable([] { return QString(); }, "default");
        Library& library = storeAvailable ? *library_ : unavailable;

        QVERIFY(!await(
            ExamResultMixin::saveResult(answersOf({1, 2}), withTest ? test_ : nullptr, TestMode::full, library)));
        QVERIFY(storedRecords().isEmpty());
    }

    void aRunThatDoesNotNameItsTestUsesItsFirstCards_data()
    {
        addColumns<bool, bool>("firstCardInTheTest", "stored");
        QTest::newRow("first card in the test") << true << true;
        QTest::newRow("first card in no test") << false << false;
    }

    // Without a test argument, the test comes from the card of the first answer alone. In the
    // second row the loose card stands in front, and the save fails even though the two cards
    // after it are in test_.
    void aRunThatDoesNotNameItsTestUsesItsFirstCards()
    {
        QFETCH(bool, firstCardInTheTest);
        QFETCH(bool, stored);
        ExamAnswers answers = answersOf({1, -2});
        if (!firstCardInTheTest)
            answers.prepend({storedCardInNoTest(), true});

        QCOMPARE(await(ExamResultMixin::saveResult(answers, TestMode::full, *library_)), stored);
        QCOMPARE(storedRecords().size(), stored ? 1 : 0);
    }

    // The counterpart of the failing row above: with the test given, the first card's missing link
    // does not matter, and the loose card is recorded like the others.
    void aRunWhoseFirstCardIsInNoTestIsStoredWithTheTestGiven()
    {
        ExamAnswers answers = answersOf({1, -2});
        answers.prepend({storedCardInNoTest(), true});
        QVERIFY(await(ExamResultMixin::saveResult(answers, test_, TestMode::full, *library_)));
        const QList<RecordPtr> records = storedRecords();
        QCOMPARE(records.size(), 1);
        QCOMPARE(questionTexts(records.first()->correctQuestions()), (QStringList{"loose", "q1"}));
    }

    // One card that was never put in the store makes the whole save fail. Card 1 alone could be
    // linked, but no partial record is left behind.
    void aCardNeverStoredFailsTheSave()
    {
        ExamAnswers answers = answersOf({1});
        answers.append({std::make_shared<Question>("a", QStringList{}, 99, "q"), true});
        QVERIFY(!await(ExamResultMixin::saveResult(answers, test_, TestMode::full, *library_)));
        QVERIFY(storedRecords().isEmpty());
    }
};

QTEST_GUILESS_MAIN(SaveResultTest)
#include "tst_save_result.moc"
