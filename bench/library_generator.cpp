/*
 * Fills a library on disk with made-up tests, cards and runs for the benchmarks to work on.
 * writeLibrary opens the library and waits for its store, then has writeTest put the tests into a
 * write transaction and waits for that commit before it starts the next. Texts, times and links
 * are worked out from indexes alone, so one shape gives the same texts and times on every call.
 */
#include "library_generator.h"

#include "../tests/core/support/await.h"

#include "data/library.h"
#include "store/store.h"
#include "store/write_transaction.h"

#include <QList>

namespace rembrix::bench {

namespace {

using rembrix::testing::await;

// One test with its cards and runs; the ids are given as the objects are put.
void writeTest(WriteTransaction& transaction, int order, const LibraryShape& shape)
{
    auto test = std::make_shared<Test>(order, QStringLiteral("テスト %1").arg(order));
    transaction.put(test);
    QList<QuestionPtr> cards;
    cards.reserve(shape.cardsPerTest);
    for (int i = 0; i < shape.cardsPerTest; ++i) {
        auto card = std::make_shared<Question>(QStringLiteral("answer %1・答え[%2]").arg(i).arg(order), QStringList{},
                                               i, QStringLiteral("問題 %1 の %2").arg(order).arg(i));
        transaction.put(card);
        cards.append(card);
    }
    test->questions().addAll(cards);
    test->questions().save(transaction);

    // In microseconds, a product too large for a 32-bit int; run r is dated r days of 86,400
    // seconds later.
    const auto start = std::int64_t(1'700'000'000) * 1'000'000;
    for (int r = 0; r < shape.recordsPerTest; ++r) {
        auto record
            = std::make_shared<Record>(r % 2, instantFromMicroseconds(start + std::int64_t(r) * 86'400'000'000));
        transaction.put(record);
        // At most ten cards are linked: of 100 cards the first 6 are right and the next 4 missed.
        // A lone card is missed, and without cards both lists stay empty.
        const qsizetype linked = std::min<qsizetype>(cards.size(), 10);
        record->correctQuestions().addAll(cards.mid(0, linked * 2 / 3));
        record->incorrectQuestions().addAll(cards.mid(linked * 2 / 3, linked - linked * 2 / 3));
        record->correctQuestions().save(transaction);
        record->incorrectQuestions().save(transaction);
        record->test().setValue(test);
        record->test().save(transaction);
    }
}

} // namespace

bool writeLibrary(const QString& documents, const LibraryShape& shape, const QString& instanceName)
{
    Library library([documents] { return documents; }, instanceName);
    try {
        const std::shared_ptr<Store> store = await(library.store());
        // In batches, so that no single transaction holds the whole library in memory.
        constexpr int kTestsPerCommit = 50;
        // 120 tests make commits of 50, 50 and 20; with no tests nothing is committed and the
        // result is still true.
        for (int first = 0; first < shape.tests; first += kTestsPerCommit) {
            auto transaction = std::make_shared<WriteTransaction>(*store);
            for (int order = first; order < std::min(shape.tests, first + kTestsPerCommit); ++order)
                writeTest(*transaction, order, shape);
            await(store->commit(transaction));
        }
        return true;
    } catch (const std::exception& error) {
        qWarning("cannot write the library: %s", error.what());
        return false;
    }
}

} // namespace rembrix::bench
