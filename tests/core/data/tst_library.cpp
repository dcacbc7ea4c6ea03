/*
 * Tests the Library against a real store file: reads, saves, deletions, counts, and what is left
 * behind when a write fails. Each test gets its own temporary folder and Library from init, waits
 * for asynchronous operations with await, and often calls reopen so that it compares with what the
 * file holds and not with objects in memory. Failures are provoked through a second SQLite
 * connection or with a text too large to store. A Library, and any store handle taken from it, has
 * to be let go before the same store is opened again.
 */
#include "../support/columns.h"
#include "../support/flag_rows.h"
#include "../support/await.h"
#include "../support/titles.h"
#include "../support/capture_stdout.h"
#include "../support/write_file.h"

#include "data/library.h"
#include "model/store_error.h"
#include "store/store.h"
#include "store/write_transaction.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// The question comes first here but last in the constructor of Question. Both are strings, so
// swapping them would compile and only show as failing comparisons.
QuestionPtr card(const QString& question, const QString& answer, std::int64_t order, QStringList images = {})
{
    return std::make_shared<Question>(answer, images, order, question);
}

RecordPtr recordAt(std::int64_t mode, std::int64_t microseconds)
{
    return std::make_shared<Record>(mode, instantFromMicroseconds(microseconds));
}

// Keeps the order of the cards it is given, so a comparison with its result checks the order as
// well as the texts.
QStringList questionTextsOf(const std::vector<QuestionPtr>& cards)
{
    QStringList texts;
    for (const QuestionPtr& question : cards)
        texts << question->question();
    return texts;
}

// What the counting tests count over: four cards of one test, and a card of another test
// that a count reaching past its own test's runs would take in.
struct CountedCards {
    TestPtr test;
    TestPtr other;
    QList<QuestionPtr> cards;
    QuestionPtr otherCard;
};

} // namespace

// Lets the type be a column of a test data table, as answerCountsAreTheRunsSetSizes needs.
Q_DECLARE_METATYPE(rembrix::LinkPairCount)

class LibraryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home_;
    // Declared after home_, so even without cleanup the Library would be destroyed before the
    // folder its store lives in.
    std::unique_ptr<Library> library_;

    QString documents() const { return home_->filePath("Documents"); }

    Library& library() { return *library_; }

    void reopen()
    {
        // The old Library has to be gone before the new one opens the file, since a second opening
        // of the same store is refused. Assigning the new one directly would keep both alive for a
        // moment.
        library_.reset();
        library_ = std::make_unique<Library>([this] { return documents(); }, "default");
    }

    // Every card of the store, linked or not.
    QStringList storedQuestionTexts()
    {
        // The local handle keeps the store alive until the read has finished; the callback itself
        // holds just a plain pointer to it.
        auto store = await(library().store());
        return await(store->read([store = store.get()](ObjectStore& objects) {
            QStringList texts;
            for (const QuestionPtr& question : store->materializeAll<Question>(objects))
                texts << question->question();
            // Sorted by text, so expected lists in the tests are alphabetical, whatever order the
            // cards were stored in: "drop" comes before "keep" even when "keep" was saved first.
            texts.sort();
            return texts;
        }));
    }

    // A failure injected into the store file: every deletion from the collection's table
    // fails, as a full disk or a damaged page would make it, until allowed again.
    void refuseDeletionsOf(const char* collection)
    {
        SQLite::Database file(QDir(documents()).filePath(Store::fileName("default")).toStdString(),
                              SQLite::OPEN_READWRITE);
        // The trigger is part of the file, so it outlasts this connection and also binds the one
        // the Library has open. It fires for each row about to be deleted; the abort makes the
        // deleting statement fail.
        file.exec(std::string("CREATE TRIGGER refuse_") + collection + " BEFORE DELETE ON \"" + collection
                  + "\" BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    }
    void allowDeletionsOf(const char* collection)
    {
        // Has to be given the same collection as refuseDeletionsOf, because the trigger's name is
        // built from it.
        SQLite::Database file(QDir(documents()).filePath(Store::fileName("default")).toStdString(),
                              SQLite::OPEN_READWRITE);
        file.exec(std::string("DROP TRIGGER refuse_") + collection);
    }

    TestPtr storedTest(const QString& title, std::int64_t order = 0)
    {
        auto test = std::make_shared<Test>(order, title);
        // QVERIFY leaves the enclosing function with a plain return, which a function with a
        // result cannot contain, hence the lambda. After a failure the test object is still
        // returned, but the running test is already marked as failed.
        [&] { QVERIFY(await(library().upsertTest(test))); }();
        return test;
    }

    CountedCards storedCountedCards()
    {
        // The cards get the places 0 to 3 as their order and the texts q0 to q3, so tests can name
        // a card by its index in the list.
        CountedCards stored{storedTest("counted"), storedTest("other", 1), {}, card("elsewhere", "a", 0)};
        for (int i = 0; i < 4; ++i)
            stored.cards.append(card(QStringLiteral("q%1").arg(i), "a", i));
        [&] {
            QVERIFY(await(library().upsertQuestions(stored.cards, stored.test)));
            QVERIFY(await(library().upsertQuestions({stored.otherCard}, stored.other)));
        }();
        return stored;
    }

private slots:
    // Runs before each test function and again before each of its data rows, so no row sees what
    // another stored. The Library opens its store at the first operation, not here.
    void init()
    {
        home_ = std::make_unique<QTemporaryDir>();
        reopen();
    }

    void cleanup()
    {
        // The Library goes first, because its store file lies inside the folder that is deleted
        // next.
        library_.reset();
        home_.reset();
    }

    // The first read has to create both the folder and the store file, and then answers with an
    // empty list. An optional without a value would mean failure, which is why the two are checked
    // apart.
    void emptyStoreInAMissingDirectory()
    {
        QVERIFY(!QDir(documents()).exists());
        const auto tests = await(library().getAllTests());
        QVERIFY(tests.has_value());
        QVERIFY(tests->isEmpty());
        QVERIFY(QFile::exists(QDir(documents()).filePath("default.rembrix")));
    }

    void newTestGetsAnIdAndLoadsNoCards()
    {
        const TestPtr test = storedTest("単語");
        QVERIFY(test->id() != kUnassignedId);
        QCOMPARE(test->questions().size(), 0);
        // A new test can have no cards in the store, so its set counts as loaded without a read.
        QVERIFY(test->questions().isLoaded());
    }

    // Writes a test, three cards and a run with non-ASCII texts, flags, an image name and links,
    // then reads it all through a new Library. Every value has to come from the file.
    void everythingSurvivesAReopen()
    {
        auto test = std::make_shared<Test>(0, "英単語", TestFlags{.allowError = true, .flipTerms = true});
        // The last three digits, 456, are microseconds and would be lost if the time were stored
        // in milliseconds.
        const Instant lastTaken = instantFromMicroseconds(1700000000123456);
        test->setLastTestDate(lastTaken);
        QVERIFY(await(library().upsertTest(test)));
        const auto apple = card("りんご", "apple・[an ]apple", 0, {"0f0e8e2a-1d3b-11ef-8a4b-0242ac120002"});
        const auto pear = card("なし", "pear", 1);
        const auto plum = card("すもも", "plum", 2);
        // Handed over as plum, apple, pear, while their order fields say 2, 0, 1. The reading
        // below must follow the fields and not the sequence of saving.
        QVERIFY(await(library().upsertQuestions({plum, apple, pear}, test)));
        QCOMPARE(test->questions().size(), 3);

        auto record = recordAt(1, 1700000001000001);
        record->correctQuestions().addAll({apple, pear});
        record->incorrectQuestions().add(plum);
        QVERIFY(await(library().upsertRecord(record, test)));

        reopen();
        const auto tests = await(library().getAllTests());
        QVERIFY(tests && tests->size() == 1);
        const TestPtr read = tests->first();
        // The pointers must differ, which shows that the test was really read again, while the
        // objects compare equal.
        QVERIFY(read != test && *read == *test);
        QCOMPARE(read->title(), "英単語");
        QVERIFY(read->allowError() && read->flipTerms());
        QVERIFY(read->lastTestDate() == lastTaken);

        const auto cards = read->getOrderedQuestions();
        QCOMPARE(questionTextsOf(cards), (QStringList{"りんご", "なし", "すもも"}));
        QCOMPARE(cards[0]->answer(), "apple・[an ]apple");
        QCOMPARE(cards[0]->images(), apple->images());
        QCOMPARE(cards[0]->test().value()->title(), "英単語"); // the reverse side of the link

        const auto records = await(library().getAllRecords(read));
        QVERIFY(records && records->size() == 1);
        const RecordPtr stored = records->first();
        QCOMPARE(stored->testMode(), 1);
        QVERIFY(stored->time() == record->time());
        QCOMPARE(stored->correctQuestions().size(), 2);
        QCOMPARE(stored->incorrectQuestions().size(), 1);
        QCOMPARE(stored->incorrectQuestions().values().first()->question(), "すもも");
        QCOMPARE(stored->test().value()->id(), read->id());
    }

    void testsComeInOrderAndRecordsNewestFirst()
    {
        // The test with the higher order is stored first, so sorting by id or by time of saving
        // would give the wrong sequence.
        const TestPtr second = storedTest("second", 1);
        const TestPtr first = storedTest("first", 0);
        QCOMPARE(titlesOf(*await(library().getAllTests())), (QStringList{"first", "second"}));

        // Saved as 300, 100, 200, so neither the sequence of saving nor its reverse gives the
        // expected newest first.
        for (std::int64_t time : {300, 100, 200})
            QVERIFY(await(library().upsertRecord(recordAt(0, time), first)));
        // The newest run of them all belongs to the other test; it would come first if the read
        // did not keep to one test.
        QVERIFY(await(library().upsertRecord(recordAt(1, 999), second)));
        const auto records = await(library().getAllRecords(first));
        QVERIFY(records && records->size() == 3);
        QCOMPARE(microsecondsSinceEpoch(records->at(0)->time()), 300);
        QCOMPARE(microsecondsSinceEpoch(records->at(2)->time()), 100);
        // A test without stored runs gives an empty list and not a failure, even when the test
        // itself was never stored.
        QCOMPARE(await(library().getAllRecords(std::make_shared<Test>(0, "never stored")))->size(), 0);
    }

    // Runs are made into objects on the caller's thread: a damaged one fails the read there,
    // as it failed it on the store's thread.
    void aDamagedRunFailsTheReadOfTheRuns()
    {
        const TestPtr test = storedTest("runs");
        QVERIFY(await(library().upsertRecord(recordAt(0, 1), test)));
        QVERIFY(await(library().upsertRecord(recordAt(1, 2), test)));
        QVERIFY(await(library().getAllRecords(test)).value_or(QList<RecordPtr>()).size() == 2);
        // The Library is closed first, so the file is changed while no store has it open.
        library_.reset();
        {
            SQLite::Database file(QDir(documents()).filePath(Store::fileName("default")).toStdString(),
                                  SQLite::OPEN_READWRITE);
            // Damages the run with the smallest id and leaves the other whole. The number compared
            // is that of changed rows, so the check would notice if no run had been hit.
            QCOMPARE(file.exec("UPDATE \"Record\" SET data = x'00' WHERE id = (SELECT min(id) FROM \"Record\")"), 1);
        }
        reopen();
        // One unreadable run fails the whole read; a shorter list would pass for a complete one.
        QVERIFY(!await(library().getAllRecords(test)));
    }

    void mostMissedCardsAreCountedOverTheTestsRunsOnly()
    {
        const auto [test, other, cards, otherCard] = storedCountedCards();
        // Card 2 missed in three runs, card 0 in two, card 3 in one, card 1 only ever right.
        const QList<QList<int>> missed{{2, 0}, {2}, {2, 0, 3}, {}};
        for (qsizetype run = 0; run < missed.size(); ++run) {
            // The modes alternate between 0 and 1, so the counts are seen to take in runs of
            // either mode.
            auto record = recordAt(run % 2, run + 1);
            record->correctQuestions().add(cards[1]);
            for (int i : missed[run])
                record->incorrectQuestions().add(cards[i]);
            QVERIFY(await(library().upsertRecord(record, test)));
        }
        auto elsewhere = recordAt(1, 99);
        elsewhere->incorrectQuestions().add(otherCard);
        QVERIFY(await(library().upsertRecord(elsewhere, other)));

        const auto counts = await(library().getMostMissedQuestions(test, 10));
        QVERIFY(counts);
        // Card 2 is missed in runs 0, 1 and 2, card 0 in runs 0 and 2, card 3 in run 2. No two
        // counts are equal, so the expected order is definite. Card 1 was never missed and has no
        // entry, not one with zero.
        QCOMPARE(*counts, (std::vector<LinkCount>{{cards[2]->id(), 3}, {cards[0]->id(), 2}, {cards[3]->id(), 1}}));
        // The limit cuts after sorting, so the two highest counts are the ones that stay.
        QCOMPARE(*await(library().getMostMissedQuestions(test, 2)),
                 (std::vector<LinkCount>{{cards[2]->id(), 3}, {cards[0]->id(), 2}}));

        // A deleted card leaves the counts with its links.
        QVERIFY(await(library().deleteQuestions({cards[2]})));
        QCOMPARE(*await(library().getMostMissedQuestions(test, 10)),
                 (std::vector<LinkCount>{{cards[0]->id(), 2}, {cards[3]->id(), 1}}));
        QVERIFY(await(library().getMostMissedQuestions(std::make_shared<Test>(0, "never stored"), 10))->empty());
    }

    // Cards by their place among four stored cards; a place listed twice is one drawn twice.
    void answerCountsAreTheRunsSetSizes_data()
    {
        addColumns<QList<int>, QList<int>, LinkPairCount>("right", "missed", "expected");
        QTest::newRow("only right") << QList<int>{0, 1, 2} << QList<int>{} << LinkPairCount{3, 0};
        QTest::newRow("only missed") << QList<int>{} << QList<int>{3, 1} << LinkPairCount{0, 2};
        QTest::newRow("both") << QList<int>{0, 2} << QList<int>{1} << LinkPairCount{2, 1};
        QTest::newRow("none") << QList<int>{} << QList<int>{} << LinkPairCount{0, 0};
        // The links form a set: places 0, 0, 1 leave two right cards and 2, 2 leave one missed,
        // which gives 2 and 1 and not 3 and 2.
        QTest::newRow("drawn twice") << QList<int>{0, 0, 1} << QList<int>{2, 2} << LinkPairCount{2, 1};
        // A card may be in both sets of one run and then counts on each side.
        QTest::newRow("right and missed alike")
            << QList<int>{0, 1, 2, 3} << QList<int>{0, 1, 2, 3} << LinkPairCount{4, 4};
    }

    void answerCountsAreTheRunsSetSizes()
    {
        QFETCH(QList<int>, right);
        QFETCH(QList<int>, missed);
        QFETCH(LinkPairCount, expected);
        const auto [test, other, cards, otherCard] = storedCountedCards();
        // A run beside it with other counts, so that a mixed-up run would show.
        auto beside = recordAt(0, 1);
        // One right and four missed: no data row expects this pair, so counts taken from the wrong
        // run cannot pass by chance.
        beside->correctQuestions().add(cards[3]);
        for (const QuestionPtr& each : cards)
            beside->incorrectQuestions().add(each);
        QVERIFY(await(library().upsertRecord(beside, test)));
        auto run = recordAt(1, 2);
        for (int i : right)
            run->correctQuestions().add(cards[i]);
        for (int i : missed)
            run->incorrectQuestions().add(cards[i]);
        QVERIFY(await(library().upsertRecord(run, test)));
        auto elsewhere = recordAt(1, 3);
        elsewhere->correctQuestions().add(otherCard);
        elsewhere->incorrectQuestions().add(otherCard);
        QVERIFY(await(library().upsertRecord(elsewhere, other)));

        const auto counts = await(library().getAnswerCounts(test));
        QVERIFY(counts);
        // For a missing key value() gives a default pair of zeros, so this line holds for the row
        // without cards too.
        QCOMPARE(counts->value(run->id()), expected);
        QCOMPARE(counts->value(beside->id()), (LinkPairCount{1, 4}));
        QVERIFY(!counts->contains(elsewhere->id()));
        // A run without cards has no entry, which reads as none of either.
        QCOMPARE(counts->contains(run->id()), expected != LinkPairCount{});
        // The same as loading each run's two sets.
        const auto records = await(library().getAllRecords(test));
        QVERIFY(records && records->size() == 2);
        // The counts come from one query over the links, these sizes from the sets of each run as
        // it was read. The two ways have to agree.
        for (const RecordPtr& stored : *records) {
            const LinkPairCount read = counts->value(stored->id());
            QCOMPARE(read.first, std::int64_t(stored->correctQuestions().size()));
            QCOMPARE(read.second, std::int64_t(stored->incorrectQuestions().size()));
        }
        QVERIFY(await(library().getAnswerCounts(std::make_shared<Test>(0, "never stored")))->isEmpty());
    }

    // Runs belong to their test and go with it, while cards only lose their test. The second test
    // has a run of its own, so a deletion reaching too far would show in its count.
    void deleteTestRemovesItsRecordsButKeepsItsCards()
    {
        const TestPtr test = storedTest("gone");
        const TestPtr other = storedTest("kept", 1);
        QVERIFY(await(library().upsertQuestions({card("q1", "a1", 0)}, test)));
        QVERIFY(await(library().upsertRecord(recordAt(0, 1), test)));
        QVERIFY(await(library().upsertRecord(recordAt(1, 2), test)));
        QVERIFY(await(library().upsertRecord(recordAt(1, 3), other)));

        QVERIFY(await(library().deleteTest(test)));
        QCOMPARE(titlesOf(*await(library().getAllTests())), QStringList{"kept"});
        QCOMPARE(await(library().getAllRecords(test))->size(), 0);
        QCOMPARE(await(library().getAllRecords(other))->size(), 1);
        // The card no longer has a test to be read through, so it is looked for in the whole
        // collection.
        QCOMPARE(storedQuestionTexts(), QStringList{"q1"});
    }

    // Taking a card out of the set and saving removes the link alone; the card and its image stay
    // until deleteQuestions is called. The two halves are checked in turn.
    void removedCardsAreUnlinkedAndDeletedWithTheirImages()
    {
        const TestPtr test = storedTest("t");
        QDir().mkpath(documents());
        QFile image(QDir(documents()).filePath("img-1"));
        QVERIFY(image.open(QIODevice::WriteOnly) && image.write("png") == 3);
        image.close();
        const auto keep = card("keep", "a", 0);
        const auto drop = card("drop", "b", 1, {"img-1"});
        QVERIFY(await(library().upsertQuestions({keep, drop}, test)));

        // The editor removes the card from the set, saves the rest, then deletes it.
        QVERIFY(test->questions().remove(drop));
        keep->setOrder(0);
        QVERIFY(await(library().upsertQuestions({keep}, test)));
        QCOMPARE(questionTextsOf(test->getOrderedQuestions()), QStringList{"keep"});
        // The dropped card is out of the set but still stored at this point.
        QCOMPARE(storedQuestionTexts(), (QStringList{"drop", "keep"}));

        QVERIFY(await(library().deleteQuestions({drop})));
        QVERIFY(!QFile::exists(image.fileName()));
        QCOMPARE(storedQuestionTexts(), QStringList{"keep"});
    }

    // The editor's save: one card kept with its image swapped for a copy, one card deleted.
    // Its files go only once the cards are written; a save that writes nothing gives the edit
    // back whole, and saving that again does what the first save would have done.
    void aCardSaveDeletesWhatItsEditLetGoOnlyOnceWritten_data()
    {
        // Each row runs the same edit. In the second one the first attempt is made to fail and is
        // then repeated.
        addFlagRows("writable", {{"written", true}, {"not written, then tried again", false}});
    }

    void aCardSaveDeletesWhatItsEditLetGoOnlyOnceWritten()
    {
        QFETCH(bool, writable);
        const TestPtr test = storedTest("t");
        QDir().mkpath(documents());
        // The names share the ending "-1", so one filter lists these files and passes over the
        // store's own in the same folder.
        for (const char* name : {"kept-1", "gone-1", "copy-1"}) {
            QFile file(QDir(documents()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("png") == 3);
        }
        QVERIFY(await(
            library().upsertQuestions({card("keep", "a", 0, {"kept-1"}), card("gone", "b", 1, {"gone-1"})}, test)));
        const auto stored = test->getOrderedQuestions();
        // The edit is made on working copies, so the objects in the test's set keep their old
        // values if the save fails. The check of the image names after the failed attempt relies
        // on this.
        const QuestionPtr keep = stored[0]->workingCopy();
        const QuestionPtr gone = stored[1]->workingCopy();
        CardEdit edit(documents());
        // The image is taken out and its copy put in: from here kept-1 is let go, copy-1 is new,
        // and gone-1 goes with its card.
        QVERIFY(edit.takeImage(keep, 0));
        QVERIFY(edit.attachCopy(keep, "copy-1"));
        edit.deleteCard(gone);
        // An answer of 17,825,792 characters is more than the store accepts, so the write fails
        // although the rest of the edit is valid.
        if (!writable)
            keep->setAnswer(QString(17 * 1024 * 1024, 'x'));

        Library::CardSaveResult result;
        // Captured just to keep the message of the failed attempt out of the test's output.
        captureStdout([&] { result = await(library().saveCards({keep}, test, edit)); });
        const auto filesLeft = [this] { return QDir(documents()).entryList({"*-1"}, QDir::Files); };
        if (!writable) {
            QCOMPARE(result.outcome, Library::CardSave::notWritten);
            // The edit given back has to name the deleted card, the new copy and the image let go.
            // If one were missing, the retry would leave a card or a file behind.
            QCOMPARE(result.unsaved.deletedCards(), QList<QuestionPtr>{gone});
            QCOMPARE(result.unsaved.copiedImages(), QStringList{"copy-1"});
            QCOMPARE(result.unsaved.imagesLetGo(), QStringList{"kept-1"});
            // No file may go before the cards are written: the stored card still names kept-1, and
            // the retry needs copy-1.
            QCOMPARE(filesLeft(), (QStringList{"copy-1", "gone-1", "kept-1"}));
            QCOMPARE(questionTextsOf(test->getOrderedQuestions()), (QStringList{"keep", "gone"}));
            QCOMPARE(test->getOrderedQuestions().front()->images(), QStringList{"kept-1"});

            keep->setAnswer("a");
            // The retry passes what the failed save handed back and not the first edit object,
            // just as a caller would.
            result = await(library().saveCards({keep}, test, result.unsaved));
        }
        QCOMPARE(result.outcome, Library::CardSave::saved);
        QVERIFY(result.unsaved.isEmpty());
        // The result may arrive before the files are deleted, so the check is repeated until it
        // holds or time runs out.
        QTRY_COMPARE(filesLeft(), QStringList{"copy-1"});
        QCOMPARE(questionTextsOf(test->getOrderedQuestions()), QStringList{"keep"});
        QCOMPARE(storedQuestionTexts(), QStringList{"keep"});
        reopen();
        const auto read = (*await(library().getAllTests())).first()->getOrderedQuestions();
        QCOMPARE(read.front()->images(), QStringList{"copy-1"});
    }

    // The cards leave the store first; their files go only once that has committed. A store
    // that refuses the deletion keeps the cards and every file; a picture already gone holds
    // nothing up.
    void deleteQuestionsDeletesFilesOnlyAfterTheCards()
    {
        const TestPtr test = storedTest("t");
        QDir().mkpath(documents());
        QVERIFY(writeFile(QDir(documents()).filePath("img-1"), "png"));
        const auto first = card("first", "a", 0, {"img-1"});
        // This image name has no file behind it, which must not make the deletion fail.
        const auto second = card("second", "b", 1, {"missing-image"});
        QVERIFY(await(library().upsertQuestions({first, second}, test)));
        refuseDeletionsOf("Question");

        bool result = true;
        const QString printed = captureStdout([&] { result = await(library().deleteQuestions({first, second})); });
        QVERIFY(!result);
        // A refused deletion is reported with one line for the whole call, not one for each card.
        QCOMPARE(printed.count('\n'), 1);
        QCOMPARE(storedQuestionTexts(), (QStringList{"first", "second"}));
        QVERIFY(QFile::exists(QDir(documents()).filePath("img-1")));

        allowDeletionsOf("Question");
        QVERIFY(await(library().deleteQuestions({first, second})));
        QVERIFY(storedQuestionTexts().isEmpty());
        QTRY_VERIFY(!QFile::exists(QDir(documents()).filePath("img-1")));

        // An empty list counts as a failed call and prints its line, so callers should not make it
        // when there is nothing to delete.
        const QString printedForEmpty = captureStdout([&] { result = await(library().deleteQuestions({})); });
        QVERIFY(!result);
        QCOMPARE(printedForEmpty.count('\n'), 1);
    }

    // A save of edited cards is one write: when the deletion of a card fails, the edit of the
    // other is not stored either, and the deleted card keeps its picture.
    void aCardSaveIsAllOrNothing()
    {
        const TestPtr test = storedTest("t");
        QDir().mkpath(documents());
        QVERIFY(writeFile(QDir(documents()).filePath("gone-1"), "png"));
        QVERIFY(await(library().upsertQuestions({card("keep", "a", 0), card("gone", "b", 1, {"gone-1"})}, test)));
        const auto stored = test->getOrderedQuestions();
        const QuestionPtr keep = stored[0]->workingCopy();
        // This edit alone would be accepted by the store. It makes a save visible that wrote one
        // part and failed in the other.
        keep->setQuestion("kept and edited");
        CardEdit edit(documents());
        edit.deleteCard(stored[1]->workingCopy());
        // Set after the cards were stored and before the save, so the deletion inside the save is
        // the one step that fails.
        refuseDeletionsOf("Question");

        Library::CardSaveResult result;
        captureStdout([&] { result = await(library().saveCards({keep}, test, edit)); });

        QCOMPARE(result.outcome, Library::CardSave::notWritten);
        QCOMPARE(storedQuestionTexts(), (QStringList{"gone", "keep"}));
        // The set in memory has to match the store after the failure: it still shows the old text
        // and still holds the card that was to be deleted.
        QCOMPARE(questionTextsOf(test->getOrderedQuestions()), (QStringList{"keep", "gone"}));
        QVERIFY(QFile::exists(QDir(documents()).filePath("gone-1")));

        allowDeletionsOf("Question");
        result = await(library().saveCards({keep}, test, result.unsaved));
        QCOMPARE(result.outcome, Library::CardSave::saved);
        QCOMPARE(storedQuestionTexts(), QStringList{"kept and edited"});
        QTRY_VERIFY(!QFile::exists(QDir(documents()).filePath("gone-1")));
    }

    // A test and its runs leave in one write: when the test cannot be deleted, its runs stay.
    void deleteTestIsAllOrNothing()
    {
        const TestPtr test = storedTest("kept");
        QVERIFY(await(library().upsertRecord(recordAt(0, 1), test)));
        // Deleting runs stays possible. Were they removed in a write of their own, that write
        // would succeed and the count below would be 0.
        refuseDeletionsOf("Test");

        QVERIFY(!await(library().deleteTest(test)));

        QCOMPARE(titlesOf(*await(library().getAllTests())), QStringList{"kept"});
        QCOMPARE(await(library().getAllRecords(test))->size(), 1);
    }

    // One card is fine and one is too large for the store. Neither may be stored, and the same two
    // objects must be usable for the next attempt.
    void aFailedWriteStoresNothingAndCanBeRetried()
    {
        const TestPtr test = storedTest("t");
        const auto normal = card("normal", "a", 0);
        const auto huge = card("huge", QString(17 * 1024 * 1024, 'x'), 1);
        bool result = true;
        const QString printed = captureStdout([&] { result = await(library().upsertQuestions({normal, huge}, test)); });
        QVERIFY(!result);
        QCOMPARE(printed.count('\n'), 1);
        // The valid card is missing too, because both were in one write.
        QVERIFY(storedQuestionTexts().isEmpty());

        // Saving again after the user shortened the text stores both cards and their links.
        huge->setAnswer("short");
        // Uses the same objects as before, so the failed attempt must not have left them taken for
        // stored ones.
        QVERIFY(await(library().upsertQuestions({normal, huge}, test)));
        reopen();
        const TestPtr read = await(library().getAllTests())->first();
        QCOMPARE(questionTextsOf(read->getOrderedQuestions()), (QStringList{"normal", "huge"}));
    }

    void aSavedSetHoldsTheStoredCardsAsNewObjects()
    {
        const TestPtr test = storedTest("t");
        QVERIFY(await(library().upsertQuestions({card("earlier", "a", 0)}, test)));
        // Another object of the same test, as a later read gives it: its set is not loaded,
        // so the card stored before is read from the store, the written ones are not.
        const TestPtr fresh = (*await(library().getAllTests())).first();
        const auto added = card("added", "b", 1, {"0f0e8e2a-1d3b-11ef-8a4b-0242ac120002"});
        const auto edited = card("edited", "c", 2);
        // Left running on purpose, so the next line changes a card while its save may still be
        // under way.
        QFuture<bool> saving = library().upsertQuestions({added, edited}, fresh);
        edited->setQuestion("changed while saving");
        QVERIFY(await(saving));

        const auto cards = fresh->getOrderedQuestions();
        // Just the first two are compared, as the text of the third depends on whether the change
        // above came before or after the card was read for writing.
        QCOMPARE(questionTextsOf(cards).first(2), (QStringList{"earlier", "added"}));
        for (const QuestionPtr& saved : cards) {
            // The set holds objects of its own, so later changes to the caller's cards cannot
            // reach it unsaved.
            QVERIFY(saved != added && saved != edited);
            QCOMPARE(saved->test().value()->id(), fresh->id()); // the reverse side is attached
        }
        QCOMPARE(cards[1]->id(), added->id());
        QCOMPARE(cards[1]->images(), added->images());
        // What the set shows is what the store holds, even for a card changed during the save.
        const QString shown = cards[2]->question();
        added->setAnswer("changed afterwards");
        QCOMPARE(cards[1]->answer(), "b");

        reopen();
        const auto stored = (*await(library().getAllTests())).first()->getOrderedQuestions();
        QCOMPARE(questionTextsOf(stored), (QStringList{"earlier", "added", shown}));
    }

    // Stored cards saved again beside new ones, a new card given twice, and cards of the set
    // not in the save: the set that the save leaves holds each stored card once, in the order
    // of their ids, and the same as a fresh read of the store.
    void aSaveLeavesTheSetAsTheStoreHoldsIt()
    {
        const TestPtr test = storedTest("t");
        const auto first = card("first", "a", 0);
        const auto second = card("second", "b", 1);
        const auto untouched = card("untouched", "c", 2);
        QVERIFY(await(library().upsertQuestions({first, second, untouched}, test)));

        const auto added = card("added", "d", 3);
        second->setAnswer("changed");
        // Holds the new card twice, two stored ones in another sequence, and leaves out
        // "untouched". The result must have four cards, not three and not five.
        QVERIFY(await(library().upsertQuestions({added, second, added, first}, test)));

        const auto cards = test->getOrderedQuestions();
        QCOMPARE(questionTextsOf(cards), (QStringList{"first", "second", "untouched", "added"}));
        QList<ObjectId> ids;
        for (const QuestionPtr& saved : cards) {
            ids.append(saved->id());
            QVERIFY(saved != first && saved != second && saved != added);
            QCOMPARE(saved->test().value()->id(), test->id());
        }
        // The order fields 0 to 3 rise with the ids here, so this one list checks for lost and
        // doubled cards as well as for the sequence.
        QCOMPARE(ids, (QList<ObjectId>{first->id(), second->id(), untouched->id(), added->id()}));
        QCOMPARE(cards[1]->answer(), "changed");

        reopen();
        const auto stored = (*await(library().getAllTests())).first()->getOrderedQuestions();
        QCOMPARE(questionTextsOf(stored), questionTextsOf(cards));
        QCOMPARE(stored[1]->answer(), "changed");
    }

    // Writing the cards and reading the set back are separate steps. Once the write is committed,
    // a failure of the second must not be reported as a failed save, or the user would believe the
    // card was lost.
    void aCommittedSaveIsReportedEvenWhenTheSetCannotBeReadBack()
    {
        const TestPtr test = storedTest("t");
        QVERIFY(await(library().upsertQuestions({card("kept", "a", 0)}, test)));
        // A card of the set whose record cannot be decoded: every read of the set fails.
        auto store = await(library().store());
        // Works on the object store directly, below the Library, because a save of a card would
        // encode it properly.
        const ObjectId brokenId = await(store->read([test](ObjectStore& objects) {
            const SlotOffsets layout = objects.slotOffsets("Question");
            ByteWriter writer(layout);
            questionCollection().serialize(Question("a", {}, 1, "\u00e9"), writer, layout);
            QByteArray bytes = writer.takeBytes();
            // The letter is stored as the two bytes C3 A9. The second becomes 28, which cannot
            // continue a UTF-8 sequence. The length stays the same, so the rest of the record
            // still lies where its offsets say.
            bytes.replace("\xC3\xA9", "\xC3\x28"); // no longer UTF-8
            ObjectId id = 0;
            // The record and its link go in together; without the link the set would never meet
            // the broken card.
            objects.inTransaction([&] {
                id = objects.allocateId("Question");
                objects.insert("Question", id, bytes);
                objects.changeLinks({{"Question", "Test", "test"}, id, {test->id()}, {}, true});
            });
            return id;
        }));

        const auto added = card("added", "b", 2);
        bool result = false;
        const QString printed = captureStdout([&] { result = await(library().upsertQuestions({added}, test)); });
        QVERIFY(result);
        QVERIFY(printed.isEmpty());
        QVERIFY(added->id() > 0);
        // The set is left as not loaded instead of keeping its old cards, so the next use reads it
        // again.
        QVERIFY(!test->questions().isLoaded());

        // Once the record is gone, the set reads itself again, with the card that was saved.
        auto removal = std::make_shared<WriteTransaction>(*store);
        // Removes the card by its id alone, without reading it, as it cannot be decoded.
        removal->remove<Question>(brokenId);
        await(store->commit(removal));
        QCOMPARE(questionTextsOf(test->getOrderedQuestions()), (QStringList{"kept", "added"}));
    }

    // There is no stored test to link the card to. The card must not be stored either, or it would
    // be left without a set it belongs to.
    void savingCardsOfAnUnstoredTestFails()
    {
        auto unstored = std::make_shared<Test>(0, "never saved");
        bool result = true;
        const QString printed
            = captureStdout([&] { result = await(library().upsertQuestions({card("q", "a", 0)}, unstored)); });
        QVERIFY(!result);
        QCOMPARE(printed.count('\n'), 1);
        QVERIFY(storedQuestionTexts().isEmpty());
    }

    void overlappingOperationsRunInOrder()
    {
        auto a = std::make_shared<Test>(0, "a");
        auto b = std::make_shared<Test>(1, "b");
        // Started back to back, before the store is even open.
        QFuture<bool> first = library().upsertTest(a);
        QFuture<bool> second = library().upsertTest(b);
        QFuture<std::optional<QList<TestPtr>>> all = library().getAllTests();
        QVERIFY(await(first));
        QVERIFY(await(second));
        // The read was requested last, so it has to see both writes, even though neither had been
        // waited for when it was started.
        QCOMPARE(titlesOf(*await(all)), (QStringList{"a", "b"}));
        QVERIFY(a->id() != b->id());
    }

    // The test and the run with the largest ids are deleted and the store reopened. If ids were 1
    // and 2 and the next came from the largest left, the new test would get 2 again. The last id
    // given out therefore has to outlast the object that had it.
    void idsAreNeverHandedOutTwice()
    {
        storedTest("a", 0);
        const TestPtr largest = storedTest("b", 1);
        auto record = recordAt(0, 1);
        QVERIFY(await(library().upsertRecord(record, largest)));
        const ObjectId largestTestId = largest->id();
        const ObjectId largestRecordId = record->id();
        // Takes the one stored run along, so nothing in either collection shows any more how far
        // the ids had come.
        QVERIFY(await(library().deleteTest(largest)));

        reopen();
        const TestPtr next = storedTest("c", 2);
        auto nextRecord = recordAt(0, 2);
        QVERIFY(await(library().upsertRecord(nextRecord, next)));
        QVERIFY(next->id() > largestTestId);
        QVERIFY(nextRecord->id() > largestRecordId);
    }

    // The second save starts while the test may not yet have its final id, and so does the save of
    // a card linked to it. Both have to end up at the one stored object instead of inserting
    // another.
    void aNewObjectSavedAgainBeforeItsFirstSaveCommittedIsStoredOnce()
    {
        auto test = std::make_shared<Test>(0, "first title");
        QFuture<bool> first = library().upsertTest(test);
        test->setTitle("second title");
        QFuture<bool> second = library().upsertTest(test);
        auto card = std::make_shared<Question>("a", QStringList{}, 0, "q");
        QFuture<bool> cards = library().upsertQuestions({card}, test);
        QVERIFY(await(first) && await(second) && await(cards));
        QVERIFY(test->id() > 0 && card->id() > 0);

        reopen();
        const auto tests = await(library().getAllTests());
        QVERIFY(tests && tests->size() == 1);
        QCOMPARE(tests->first()->id(), test->id());
        // The saves take effect in the order they were started, so the later title is the one that
        // stays.
        QCOMPARE(tests->first()->title(), "second title");
        QCOMPARE(questionTextsOf(tests->first()->getOrderedQuestions()), QStringList{"q"});
    }

    // A write built while an earlier one was still under way names the earlier one's new
    // objects by their stand-ins; it must write over them, whether it commits at once or
    // after the store has been quiet for a while.
    void aWriteBuiltBeforeAnEarlierOneCommittedWritesOverItsObjects_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("committed at once") << 0;
        QTest::newRow("committed after the store fell quiet") << 400;
    }

    void aWriteBuiltBeforeAnEarlierOneCommittedWritesOverItsObjects()
    {
        QFETCH(int, pauseMs);
        auto store = await(library().store());
        auto test = std::make_shared<Test>(0, "first title");
        // Both transactions are built before either is committed, so the second cannot know the
        // final id that the first will bring.
        auto first = std::make_shared<WriteTransaction>(*store);
        first->put(test);
        auto second = std::make_shared<WriteTransaction>(*store);
        test->setTitle("second title");
        second->put(test);
        // The continuation runs only if the commit did not fail, so its true stands for a commit
        // that went through.
        QVERIFY(awaitResult(store->commit(first).then([] { return true; })));
        // The second row waits here, so whatever the store does when idle falls between the two
        // commits.
        QTest::qWait(pauseMs);
        QVERIFY(awaitResult(store->commit(second).then([] { return true; })));
        const ObjectId storedId = test->id();
        // This handle would keep the store open past reopen, and the new Library would then be
        // refused the file.
        store.reset();

        reopen();
        const auto tests = await(library().getAllTests());
        QVERIFY(tests);
        QCOMPARE(tests->size(), 1);
        QCOMPARE(tests->first()->id(), storedId);
        QCOMPARE(tests->first()->title(), "second title");
    }

    // New records are written together while they follow each other; whatever else the
    // write holds in between must still see them, in order.
    void newObjectsMixedWithOtherStepsAreEachStoredOnce()
    {
        auto store = await(library().store());
        auto test = std::make_shared<Test>(0, "mixed");
        auto other = std::make_shared<Test>(1, "other");
        // The 250 cards are put in two stretches of 120 and 130, with steps of other kinds in
        // between and after them.
        QList<QuestionPtr> cards;
        for (int i = 0; i < 250; ++i)
            cards.append(card(QStringLiteral("q%1").arg(i), "a", i));
        auto dropped = card("dropped", "a", 999);
        auto run = recordAt(0, 5);

        auto transaction = std::make_shared<WriteTransaction>(*store);
        transaction->put(test);
        for (const QuestionPtr& question : cards.first(120))
            transaction->put(question);
        transaction->put(other); // another collection in the middle of a run of cards
        transaction->put(dropped);
        // The id is read before the commit, so it is not final yet. The removal must find the card
        // put one step earlier, and no card "dropped" may be stored.
        transaction->remove<Question>(dropped->id()); // written by this transaction, then removed
        for (const QuestionPtr& question : cards.sliced(120))
            transaction->put(question);
        cards[3]->setQuestion("q3 changed");
        transaction->put(cards[3]); // new in this transaction, put again
        // The links are saved after the cards were put in the same transaction, so they have to
        // lead to objects that are not committed yet.
        test->questions().addAll(cards);
        test->questions().save(*transaction);
        transaction->put(run);
        run->test().setValue(test);
        run->test().save(*transaction);
        QVERIFY(awaitResult(store->commit(transaction).then([] { return true; })));
        store.reset();

        reopen();
        const auto tests = await(library().getAllTests());
        QVERIFY(tests && tests->size() == 2);
        QCOMPARE(tests->at(0)->title(), "mixed");
        QCOMPARE(tests->at(1)->title(), "other");
        QStringList expected;
        for (int i = 0; i < 250; ++i)
            expected << (i == 3 ? QStringLiteral("q3 changed") : QStringLiteral("q%1").arg(i));
        QCOMPARE(questionTextsOf(tests->at(0)->getOrderedQuestions()), expected);
        // Sorted as text to match storedQuestionTexts, which puts q10 before q2; the comparison
        // above was by the order fields.
        expected.sort();
        QCOMPARE(storedQuestionTexts(), expected);
        const auto runs = await(library().getAllRecords(tests->at(0)));
        QVERIFY(runs && runs->size() == 1);
        QCOMPARE(runs->first()->id(), run->id());
    }

    void aFileThatIsNotAStoreIsNeverTouched_data()
    {
        // The first row is plain text of 7000 bytes. The second begins with the 16 bytes that open
        // every SQLite file and fills up to 4096 with one repeated byte, so a check of the opening
        // bytes alone would accept it.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("these are my notes, not a database\n").repeated(200);
        QByteArray damaged("SQLite format 3\0", 16);
        damaged += QByteArray(4080, char(0x5A));
        QTest::newRow("damaged header") << damaged;
    }

    // Reads and writes must both fail and leave the content as it was, since the file may be
    // something of the user's that merely has the store's name.
    void aFileThatIsNotAStoreIsNeverTouched()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(documents());
        const QString path = QDir(documents()).filePath("default.rembrix");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        QVERIFY(!await(library().getAllTests()).has_value());
        QVERIFY(!await(library().upsertTest(std::make_shared<Test>(0, "t"))));
        QVERIFY(!await(library().getAllRecords(std::make_shared<Test>(0, "t"))).has_value());
        QVERIFY(!await(library().upsertRecord(recordAt(0, 1), std::make_shared<Test>(0, "t"))));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared after all four operations, so a change by any of them would show.
        QCOMPARE(file.readAll(), content);
    }

    void aSecondOpeningOfTheInstanceIsRefused()
    {
        // The store is opened by the first operation, so this read makes sure that library() holds
        // it before the second Library tries.
        QVERIFY(await(library().getAllTests()).has_value());
        Library second([this] { return documents(); }, "default");
        QVERIFY(!await(second.getAllTests()).has_value());
        QVERIFY(!await(second.upsertTest(std::make_shared<Test>(0, "t"))));
        QVERIFY(await(library().upsertTest(std::make_shared<Test>(0, "t")))); // the first is unharmed
    }

    // An empty path stands for a folder that cannot be found. Reads then give no value and writes
    // give false, and nothing is thrown out of await.
    void anUnavailableDirectoryFailsEveryOperation()
    {
        Library nowhere([] { return QString(); }, "nowhere");
        QVERIFY(!await(nowhere.getAllTests()).has_value());
        QVERIFY(!await(nowhere.getAnswerCounts(std::make_shared<Test>(0, "t"))).has_value());
        QVERIFY(!await(nowhere.upsertTests({std::make_shared<Test>(0, "t")})));
        QVERIFY(!await(nowhere.deleteTest(std::make_shared<Test>(0, "t"))));
    }

    void theWriteAheadLogIsReusedAfterLargeWrites()
    {
        const TestPtr test = storedTest("large");
        const QString log = QDir(documents()).filePath("default.rembrix-wal");
        qint64 firstSize = 0;
        for (int round = 0; round < 4; ++round) {
            QList<QuestionPtr> cards;
            // Each round writes at least 1200 times 4000 bytes, or 4.8 million, which is above the
            // 4 MiB asked for below. Starting the numbers at round times 10000 keeps the questions
            // of different rounds apart.
            for (int i = 0; i < 1200; ++i)
                cards.append(card(QString::number(round * 10000 + i), QString(4000, QChar(u'a' + round)), i));
            QVERIFY(await(library().upsertQuestions(cards, test)));
            // Taken right after the first save and before the pause, so it is the size that one
            // round needs.
            if (round == 0)
                firstSize = QFileInfo(log).size();
            QTest::qWait(400); // the user pauses between saves; the store tidies up then
        }
        QVERIFY(firstSize > 4 * 1024 * 1024);
        // Copied back into the file between rounds, so the log did not keep growing.
        QVERIFY2(QFileInfo(log).size() < firstSize * 3 / 2, qPrintable(QString::number(QFileInfo(log).size())));
        // Four rounds of 1200 cards: each save adds to the set and leaves the earlier cards in it.
        QCOMPARE(test->questions().size(), 4800);
    }

    // Swaps the places of two tests and renames one in the same call. After the reopening the
    // order and the title must both be the new ones.
    void upsertTestsRenumbersInOneTransaction()
    {
        const TestPtr a = storedTest("a", 0);
        const TestPtr b = storedTest("b", 1);
        a->setOrder(1);
        b->setOrder(0);
        b->setTitle("B");
        QVERIFY(await(library().upsertTests({a, b})));
        reopen();
        QCOMPARE(titlesOf(*await(library().getAllTests())), (QStringList{"B", "a"}));
    }
};

// Runs without a graphical interface, with just the event loop that waiting for the asynchronous
// results needs.
QTEST_GUILESS_MAIN(LibraryTest)
#include "tst_library.moc"
