/*
 * Exercises the model classes without a real database: the tests hand a link a FakeLinkStore,
 * which answers loads from a table and records what saves write. A link goes through up to three
 * stages here: changes pile up as pending, attach() ties the link to a store and an owner id, and
 * save() passes the pending changes to a writer. The pending state is cleared by a step that runs
 * when the fake's commit() is called, so a test has to call commit() after save() to see a link
 * become unchanged. The remaining tests cover equality, listeners, constructor defaults, test
 * modes and copies of cards.
 */
#include "../support/columns.h"
#include "fake_link_store.h"

#include "model/editing_test.h"
#include "model/pair.h"
#include "model/question.h"
#include "model/record.h"
#include "model/test.h"
#include "model/test_mode.h"

#include <QTest>

#include <algorithm>
#include <set>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// The last field is the name under which FakeLinkStore looks up its table, so the keys written to
// store->targets below must repeat it exactly.
const LinkAddress kQuestionsLink{"Test", "Question", "questions"};
const LinkAddress kTestLink{"Question", "Test", "test"};

// Makes a new object on each call. Two calls with the same id therefore give different pointers
// with equal ids, which the tests use to tell matching by id from matching by object.
QuestionPtr card(ObjectId id, std::int64_t order = 0)
{
    auto question = std::make_shared<Question>("a", QStringList{}, order, "q");
    question->setId(id);
    return question;
}

// What the store does to a test it has saved as `id`: gives it the id and attaches its cards.
void attachAsStored(Test& test, const std::shared_ptr<FakeLinkStore>& store, ObjectId id)
{
    test.setId(id);
    test.questions().attach(store, kQuestionsLink, id);
}

// Lets a test compare ids without fixing the order in which a save lists them.
std::vector<ObjectId> sorted(std::vector<ObjectId> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class ModelTest : public QObject {
    Q_OBJECT

private slots:
    void testEqualityIsById()
    {
        // The first argument is the order, so a and b differ in order and title and are still
        // equal as long as neither has an id.
        Test a(0, "a"), b(1, "b");
        QVERIFY(a == b); // both never stored
        b.setId(7);
        QVERIFY(!(a == b));
        a.setId(7);
        QVERIFY(a == b);
        QCOMPARE(a.identityHash(), a.identityHash());
        // The two tests are equal at this point and yet their identity hashes differ, so the hash
        // does not follow the id and cannot stand in for equality.
        QVERIFY(a.identityHash() != b.identityHash());
    }

    void titleNotifiesListenersInOrder()
    {
        Test test(0, "old");
        QStringList calls;
        test.addListener([&] { calls << "first:" + test.title(); });
        const auto second = test.addListener([&] { calls << "second"; });
        test.addListener([&] {
            calls << "third";
            // Adds a listener while the listeners are being called. The round in progress must
            // neither call it nor be upset by the growing list; it gets its first call in the next
            // round.
            test.addListener([&] { calls << "late"; });
        });

        test.setTitle("new");
        QCOMPARE(calls, (QStringList{"first:new", "second", "third"}));

        calls.clear();
        // The value returned by addListener is the handle for removal. In the next round "late"
        // appears once: the one added in the first round is called, while the one that "third"
        // adds now has to wait again.
        test.removeListener(second);
        test.setTitle("new"); // the same title notifies again
        QCOMPARE(calls, (QStringList{"first:new", "third", "late"}));

        calls.clear();
        // Listeners hear about the title; changes to the order or to a flag are silent.
        test.setOrder(3);
        test.setFlipTerms(true);
        QVERIFY(calls.isEmpty());
    }

    void constructorsKeepDefaults()
    {
        Test plain(2, "t");
        QCOMPARE(plain.order(), 2);
        QVERIFY(!plain.allowError() && !plain.flipTerms() && !plain.lastTestDate());
        QCOMPARE(plain.id(), kUnassignedId);
        Test flagged(0, "t", {.flipTerms = true});
        QVERIFY(flagged.flipTerms() && !flagged.allowError());

        Question question("answer", {"img"}, 4, "question");
        QCOMPARE(question.allowedMistakes(), 0);
        QVERIFY(!question.archived());
        QCOMPARE(question.answer(), "answer");
        QCOMPARE(question.question(), "question");
        // images() gives access to the card's own list, so appending to its result changes the
        // card.
        question.images().append("second");
        QCOMPARE(question.images(), (QStringList{"img", "second"}));

        auto test = std::make_shared<Test>(5, "title");
        EditingTest editing(test);
        // The editing object took its values from the test when it was built, so edits stay in it
        // and the shared test keeps its title.
        editing.title = "changed";
        QCOMPARE(editing.order, 5);
        QCOMPARE(test->title(), "title");

        Pair<QuestionPtr, bool> pair{card(1), false};
        pair.b = true;
        QVERIFY(pair.b);
    }

    void testModeForms_data()
    {
        addColumns<TestMode, int, QString, QString>("mode", "position", "name", "label");
        QTest::newRow("lives") << TestMode::lives << 0 << "lives"
                               << "３アウト";
        QTest::newRow("full") << TestMode::full << 1 << "full"
                              << "全問テスト";
        QTest::newRow("practice") << TestMode::practice << 2 << "practice"
                                  << "無限練習";
    }

    void testModeForms()
    {
        QFETCH(TestMode, mode);
        QFETCH(int, position);
        QFETCH(QString, name);
        QFETCH(QString, label);
        // The qualification is needed because the fetched variables position, name and label hide
        // the functions of the same names.
        QCOMPARE(rembrix::position(mode), position);
        QCOMPARE(rembrix::name(mode), name);
        QCOMPARE(rembrix::label(mode), label);
        QCOMPARE(textForm(mode), "TestMode." + name);
        QVERIFY(testModeAt(position) == mode);
        QVERIFY(testModeNamed(name) == mode);
        // Position 3 is one past the last mode, and "Full" differs from "full" in case alone: both
        // lookups give an empty result rather than a nearest match.
        QVERIFY(!testModeAt(3) && !testModeNamed("Full"));
    }

    void unstoredOwnerKeepsAdditionsPending()
    {
        auto store = std::make_shared<FakeLinkStore>();
        Test test(0, "t");
        const auto stored = card(5);
        const auto fresh = card(kUnassignedId);

        // The result of add() tells whether the link took the card, so a repeated add of the same
        // object gives false.
        QVERIFY(test.questions().add(stored));
        QVERIFY(!test.questions().add(stored)); // already pending
        QVERIFY(test.questions().add(fresh));
        QCOMPARE(test.questions().size(), 0); // nothing is current before the owner is stored
        QCOMPARE(store->loads, 0);

        // A card without an id can be removed too. The removal replaces its pending addition
        // instead of just cancelling it, so the card ends up pending removal.
        QVERIFY(test.questions().remove(fresh));
        QVERIFY(test.questions().isPendingRemoval(fresh));
        QVERIFY(!test.questions().isPendingAddition(fresh));

        // Attaching makes the pending additions that carry an id current.
        attachAsStored(test, store, 1);
        // Filling the table after attaching works because attaching does not load; the first read
        // does. The stored list is empty, so the size of 1 comes from the pending card with id 5
        // alone, the other card being pending removal.
        store->targets[{"questions", 1}] = QList<QuestionPtr>{};
        QCOMPARE(test.questions().size(), 1);
        QCOMPARE(test.questions().values().first(), stored);
    }

    void storedOwnerAddAndRemoveResults()
    {
        auto store = std::make_shared<FakeLinkStore>();
        const auto current = card(5);
        store->targets[{"questions", 1}] = QList<QuestionPtr>{current};
        Test test(0, "t");
        attachAsStored(test, store, 1);
        QCOMPARE(test.questions().size(), 1); // loads once
        QCOMPARE(test.questions().size(), 1);
        QCOMPARE(store->loads, 1);

        const auto sameId = card(5);
        // Once loaded, the set compares ids: a different object with id 5 is turned down and
        // leaves no pending change behind.
        QVERIFY(!test.questions().add(sameId)); // a target with that id is current
        QVERIFY(!test.questions().hasPendingChanges());
        QVERIFY(!test.questions().remove(card(99))); // loaded, id not current

        QVERIFY(test.questions().remove(current));
        QCOMPARE(test.questions().size(), 0);
        // Adding back a removed card drops its pending removal but records a pending addition; the
        // link does not notice that the two cancel out against the store.
        QVERIFY(test.questions().add(current));
        QCOMPARE(test.questions().size(), 1);
        QVERIFY(test.questions().isPendingAddition(current));
        QVERIFY(!test.questions().isPendingRemoval(current));
    }

    // The targets' entries are reused as targets come and go: a set that has been changed
    // thousands of times, and read again, holds exactly what it should.
    void storedSetSurvivesChurnAndReloads()
    {
        auto store = std::make_shared<FakeLinkStore>();
        QList<QuestionPtr> stored;
        for (ObjectId id = 1; id <= 3000; ++id)
            stored.append(card(id));
        store->targets[{"questions", 1}] = stored;
        Test test(0, "t");
        attachAsStored(test, store, 1);
        QCOMPARE(test.questions().size(), 3000);

        std::set<ObjectId> expected;
        for (ObjectId id = 1; id <= 3000; ++id)
            expected.insert(id);
        for (int step = 0; step < 20000; ++step) {
            // 7919 and 5000 share no factor, so 5000 steps in a row visit each id from 1 to 5000
            // once, in a scattered order: 1, 2920, 839 and so on. The 20000 steps make four
            // passes, and the largest product, about 158 million, fits an int.
            const ObjectId id = (step * 7919) % 5000 + 1;
            // Toggles the id: present ones are removed, absent ones added. The removal gets a new
            // card object, so it can succeed only by matching the id. After four passes, an even
            // number, the expected set is again 1 to 3000.
            if (expected.erase(id))
                QVERIFY(test.questions().remove(card(id)));
            else if (expected.insert(id).second)
                test.questions().add(card(id));
        }
        const auto idsOf = [](const QList<QuestionPtr>& cards) {
            std::vector<ObjectId> ids;
            for (const QuestionPtr& target : cards)
                ids.push_back(target->id());
            return ids;
        };
        // The ids are compared without sorting, so values() has to give the targets by ascending
        // id although they were added in scattered order.
        QCOMPARE(idsOf(test.questions().values()), std::vector<ObjectId>(expected.begin(), expected.end()));

        // Cards 101 to 150. Seeing them after discardChanges() shows that it drops the loaded
        // targets along with the pending changes, so that the next read asks the store again.
        store->targets[{"questions", 1}] = stored.mid(100, 50);
        test.questions().discardChanges();
        QCOMPARE(idsOf(test.questions().values()), idsOf(stored.mid(100, 50)));
        test.questions().forgetLoaded();
        store->targets[{"questions", 1}] = stored;
        QCOMPARE(idsOf(test.questions().values()), idsOf(stored));
    }

    void loadReappliesPendingChanges()
    {
        auto store = std::make_shared<FakeLinkStore>();
        const auto kept = card(1), dropped = card(2), added = card(3);
        store->targets[{"questions", 9}] = QList<QuestionPtr>{kept, dropped};
        Test test(0, "t");
        attachAsStored(test, store, 9);
        // Changes made before the first load are kept aside and applied on top of what the store
        // returns: {1, 2} plus 3 minus 2 leaves {1, 3}.
        test.questions().add(added);
        test.questions().remove(dropped); // not loaded yet: accepted
        const auto values = test.questions().values();
        QCOMPARE(values.size(), 2);
        QVERIFY(values.contains(kept) && values.contains(added));
    }

    void saveWritesPendingAndClearsOnlyOnCommit()
    {
        auto store = std::make_shared<FakeLinkStore>();
        Test test(0, "t");
        attachAsStored(test, store, 4);
        // Sets the loaded targets directly, without asking the store. Card 1 then counts as
        // already linked, which is why it is missing from the linked ids below.
        test.questions().replaceLoaded({card(1)});
        test.questions().add(card(2));
        test.questions().add(card(3));
        // The first value is card 1, the lowest id, so this becomes the one unlinked id.
        test.questions().remove(test.questions().values().first());

        test.questions().save(*store);
        QCOMPARE(store->written.size(), 1);
        // This reference points into the vector of written changes and may dangle after the next
        // save appends to it, so it must not be used past this group of checks.
        const LinkChanges& changes = store->written.front();
        QCOMPARE(changes.ownerId, 4);
        QVERIFY(changes.link == kQuestionsLink);
        QCOMPARE(sorted(changes.linked), (std::vector<ObjectId>{2, 3}));
        QCOMPARE(changes.unlinked, (std::vector<ObjectId>{1}));
        QVERIFY(!changes.replaceAll);

        // A transaction that never commits leaves everything pending for the next save.
        store->commitSteps.clear();
        // Dropping the steps without running them plays a rollback: the changes were written, but
        // the link was never told that they lasted.
        QVERIFY(test.questions().hasPendingChanges());
        test.questions().save(*store);
        store->commit();
        QVERIFY(!test.questions().hasPendingChanges());

        store->written.clear();
        test.questions().save(*store); // nothing pending: nothing written
        QVERIFY(store->written.empty());
    }

    void saveRefusesUnstoredOwnersAndTargets()
    {
        FakeLinkStore store;
        Test unstored(0, "t");
        // With nothing pending, save() returns before it looks at the owner, so a test that was
        // never stored can be saved without questions.
        unstored.questions().save(store); // nothing pending: allowed
        unstored.questions().add(card(1));
        QVERIFY_THROWS_EXCEPTION(StoreError, unstored.questions().save(store));

        auto backend = std::make_shared<FakeLinkStore>();
        Test stored(0, "t");
        attachAsStored(stored, backend, 1);
        // Here the owner is stored and the target is not. A link is written as a pair of ids, so a
        // target without one has to be refused.
        stored.questions().add(card(kUnassignedId));
        QVERIFY_THROWS_EXCEPTION(StoreError, stored.questions().save(store));
        // The writer is a separate object from the backend the link loads from. It stayed empty,
        // so both refusals came before anything was written.
        QVERIFY(store.written.empty());
    }

    void attachRefusesAnotherLink()
    {
        auto store = std::make_shared<FakeLinkStore>();
        Test test(0, "t");
        test.questions().attach(store, kQuestionsLink, 1);
        // Attaching again is allowed as long as the address matches; a different address throws
        // and names the reason.
        test.questions().attach(store, kQuestionsLink, 2); // same link: only the owner id changes
        QCOMPARE(test.questions().ownerId(), 2);
        try {
            test.questions().attach(store, {"Test", "Record", "records"}, 2);
            QFAIL("moving a link must fail");
        } catch (const StoreError& error) {
            QCOMPARE(QString(error.what()),
                     "Link has been moved! It is not allowed to move a "
                     "link to a different collection.");
        }
    }

    void loadFailuresAndClosedStoresThrow()
    {
        auto store = std::make_shared<FakeLinkStore>();
        store->failLoads = true;
        Test test(0, "t");
        test.questions().attach(store, kQuestionsLink, 1);
        QVERIFY_THROWS_EXCEPTION(StoreError, test.questions().size());
        // A failed load must not count as an empty result. As the link stays unloaded, the read
        // further down has to load again and throws too.
        QVERIFY(!test.questions().isLoaded());
        store.reset();
        QVERIFY_THROWS_EXCEPTION(StoreError, test.questions().values());
        Test unstored(0, "t");
        // An explicit load on an owner without a store throws, whereas size() on such an owner
        // simply gives 0.
        QVERIFY_THROWS_EXCEPTION(StoreError, unstored.questions().load());
    }

    void toOneLinkFlagsAndLoading()
    {
        auto store = std::make_shared<FakeLinkStore>();
        auto owner = std::make_shared<Test>(0, "owner");
        owner->setId(3);
        // A to-one link is loaded through the same table, so its single target is wrapped in a
        // list as well.
        store->targets[{"test", 10}] = QList<TestPtr>{owner};

        Question question("a", {}, 0, "q");
        QCOMPARE(question.test().value(), nullptr); // not stored: no load
        question.setId(10);
        question.test().attach(store, kTestLink, 10);
        QCOMPARE(question.test().value(), owner); // loaded on first read
        QCOMPARE(store->loads, 1);
        QVERIFY(!question.test().isChanged());

        // Setting the value that is already loaded is recognised and leaves nothing to save.
        question.test().setValue(owner); // the same object: not a change
        QVERIFY(!question.test().isChanged());
        auto other = std::make_shared<Test>(0, "other");
        other->setId(4);
        question.test().setValue(other);
        QVERIFY(question.test().isChanged());

        question.test().save(*store);
        QCOMPARE(store->written.size(), 1);
        // A to-one save asks for whatever was linked to be replaced by the new target, 4, so it
        // needs no unlinked id for the old owner, 3.
        QVERIFY(store->written.front().replaceAll);
        QCOMPARE(store->written.front().linked, (std::vector<ObjectId>{4}));
        QVERIFY(question.test().isChanged());
        store->commit();
        QVERIFY(!question.test().isChanged());

        Question unstored("a", {}, 0, "q");
        unstored.test().setValue(other);
        QVERIFY_THROWS_EXCEPTION(StoreError, unstored.test().save(*store));
    }

    void orderedQuestionsSortByOrder()
    {
        auto store = std::make_shared<FakeLinkStore>();
        Test test(0, "t");
        attachAsStored(test, store, 1);
        store->targets[{"questions", 1}] = QList<QuestionPtr>{};
        QVERIFY(test.getOrderedQuestions().empty());

        // The ids rise in the sequence two, zero, one, which differs from the sequence by order.
        // Sorting by id, or not sorting, would therefore fail the check below.
        const auto two = card(10, 2), zero = card(11, 0), one = card(12, 1);
        test.questions().replaceLoaded({two, zero, one});
        const auto ordered = test.getOrderedQuestions();
        QCOMPARE(ordered, (std::vector<QuestionPtr>{zero, one, two}));
        QCOMPARE(test.questions().size(), 3); // the set itself is unchanged
    }

    // Both copies carry every value of the card; the one kept by a card set holds texts of
    // its own, so that the original's can go with it.
    void copiesKeepEveryValue_data()
    {
        QTest::addColumn<bool>("ownTexts");
        QTest::newRow("working copy") << false;
        QTest::newRow("copy with own texts") << true;
    }

    void copiesKeepEveryValue()
    {
        QFETCH(bool, ownTexts);
        // This variable hides the helper function card() for the rest of the test.
        Question card("答え", {"a.png", "b.png"}, 7, "問題", QuestionExtras{.allowedMistakes = 2, .archived = true});
        card.setId(42);
        const QuestionPtr copy = ownTexts ? card.copyWithOwnTexts() : card.workingCopy();
        QCOMPARE(copy->id(), 42);
        QCOMPARE(copy->question(), "問題");
        QCOMPARE(copy->answer(), "答え");
        QCOMPARE(copy->images(), (QStringList{"a.png", "b.png"}));
        QCOMPARE(copy->order(), 7);
        QCOMPARE(copy->allowedMistakes(), 2);
        QVERIFY(copy->archived());
        QVERIFY(!copy->test().isAttached());
        // Compares the addresses of the character data. A QString copy shares its buffer until one
        // side is changed, so the working copy shows equal addresses and the copy with own texts
        // different ones. constData() is used because data() would detach the string and spoil the
        // comparison.
        QCOMPARE(copy->question().constData() != card.question().constData(), ownTexts);
        QCOMPARE(copy->answer().constData() != card.answer().constData(), ownTexts);
        QCOMPARE(copy->images().first().constData() != card.images().first().constData(), ownTexts);

        // The question is null, not just empty, and has to stay null in both copies; making own
        // texts must not turn it into an empty string.
        Question blank("", {}, 0, QString());
        const QuestionPtr blankCopy = ownTexts ? blank.copyWithOwnTexts() : blank.workingCopy();
        QVERIFY(blankCopy->question().isNull());
        QVERIFY(blankCopy->answer().isEmpty());
        QVERIFY(blankCopy->images().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ModelTest)
#include "tst_model.moc"
