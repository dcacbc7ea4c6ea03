#pragma once

#include "model/question.h"
#include "model/record.h"
#include "model/test.h"
#include "card_edit.h"
#include "import_progress.h"

#include "store/link_count.h"
#include "store/link_pair_count.h"
#include "transfer/transfer_card.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace rembrix {

class ObjectStore;
class Store;
class WriteTransaction;

// The tests, cards and records kept in one directory, and every operation on them.
// Each operation catches every failure and reports it through its result: false for
// writes, no list for reads; a few (saving and deleting cards, importing) also print the
// failure's text as one line on standard output. Use it from one thread; results arrive on
// that thread.
class Library {
public:
    // `directory` is asked for when the store is first needed; an empty answer means the
    // directory is not available. A missing directory is created.
    Library(std::function<QString()> directory, QString instanceName);
    ~Library();

    // Fails at once while the library is closed.
    QFuture<std::shared_ptr<Store>> store();
    QString directory() const { return directory_(); }
    const QString& instanceName() const { return instanceName_; }

    QFuture<std::optional<QList<TestPtr>>> getAllTests();
    QFuture<bool> upsertTest(TestPtr test);
    QFuture<bool> upsertTests(QList<TestPtr> tests);
    QFuture<bool> deleteTest(TestPtr test);
    QFuture<bool> upsertQuestions(QList<QuestionPtr> questions, TestPtr test);
    QFuture<bool> deleteQuestions(QList<QuestionPtr> questions);
    QFuture<std::optional<QList<RecordPtr>>> getAllRecords(TestPtr test);
    // The cards missed most often over every stored run of the test, as card ids with the
    // number of runs that missed them, most missed first; at most `limit`. No list when
    // reading failed.
    QFuture<std::optional<std::vector<LinkCount>>> getMostMissedQuestions(TestPtr test, int limit);
    // For every stored run of the test that has cards, by the run's id, its right cards (first)
    // and its missed cards (second), each card once per set. No table when reading failed.
    QFuture<std::optional<QHash<ObjectId, LinkPairCount>>> getAnswerCounts(TestPtr test);
    QFuture<bool> upsertRecord(RecordPtr record, TestPtr test);

    enum class CardSave { saved, notWritten };
    // How a save of edited cards ended; when nothing was written, with the edit it was given,
    // to be tried again or dropped.
    struct CardSaveResult {
        CardSave outcome{};
        CardEdit unsaved;
    };

    // One save of an edited card list, in one write: the cards in their new order, and the
    // stored cards the edit deleted. Once it has committed, the image files of the deleted
    // cards and those the edit let go of are deleted; one that cannot be is only reported on
    // standard output (no card refers to it any more, and the next start deletes it). After a
    // failure nothing is stored and the test's card set is read again.
    QFuture<CardSaveResult> saveCards(QList<QuestionPtr> cards, TestPtr test, CardEdit edit);

    // Cards read from a file, stored in one write transaction: after the cards of `test`, or,
    // when `test` was never stored, as a new test with them. Their pictures are first copied
    // in under new names. All or nothing: after a failure the store holds nothing of the
    // import and the copied pictures are deleted again before the result arrives. The cards
    // are made into records on the store's worker, which counts them into `progress`.
    QFuture<bool> importCards(QList<TransferCard> cards, TestPtr test,
                              std::shared_ptr<ImportProgress> progress = nullptr);

    // Whether a write (a save, a deletion, an import) is under way, and a future that finishes
    // once none is, for the window to close only after what the user asked for is stored.
    bool isWriting() const { return writesUnderWay_ > 0; }
    QFuture<void> whenWritesDone();

    // Closes the store once every operation already under way has reached it, so that its
    // files may be replaced; an opening under way finishes and closes. Until reopen(), every
    // new operation fails. True once nothing holds the file open.
    QFuture<bool> close();
    // The next operation opens the store again, from whatever file is there by then.
    void reopen();
    bool isClosed() const { return closed_; }

private:
    using Build = std::function<void(WriteTransaction&)>;
    enum class Report { silently, onStandardOutput };

    QFuture<bool> write(Build build, Report report);
    // The operation counts as a write under way until its future has finished in any way.
    template <typename T>
    QFuture<T> counted(QFuture<T> operation);
    void writeEnded();
    template <typename Result>
    QFuture<std::optional<Result>> read(std::function<Result(Store&, ObjectStore&)> read);
    QFuture<void> commit(Build build);
    QFuture<bool> writeCards(QList<QuestionPtr> questions, TestPtr test, QList<ObjectId> removed);
    // Cards just written, by their ids.
    using HeldCards = std::vector<std::pair<ObjectId, QuestionPtr>>;
    // On the store's worker: copies taken as their cards were put, under the ids they were stored with.
    static HeldCards storedCopies(const HeldCards& copies, const std::function<ObjectId(ObjectId)>& storedId);
    // On the store's worker, inside a write and before it links `added` to the owner: the
    // owner's set as it will be once they are linked, or nothing when it cannot be read.
    static std::optional<QList<QuestionPtr>> setWithAdded(Store& store, ObjectStore& objects, const LinkAddress& link,
                                                          ObjectId owner, HeldCards added);
    // The test's set as a write read it, or, when it could not be read, to be read again.
    static void takeSet(Test& test, std::optional<QList<QuestionPtr>> read);
    // `before` with the cards of `added` it does not hold; both in the order of their ids.
    static QList<QuestionPtr> withAdded(Store& store, const QList<QuestionPtr>& before, const HeldCards& added);
    QFuture<bool> reloadQuestions(TestPtr test);
    static QList<QuestionPtr> linkedCards(Store& store, ObjectStore& objects, const LinkAddress& link, ObjectId owner,
                                          const HeldCards& written);
    QFuture<bool> storeImported(QList<TransferCard> cards, QStringList imageNames, TestPtr test,
                                std::shared_ptr<ImportProgress> progress);
    QFuture<std::int64_t> nextCardOrder(TestPtr test);
    QFuture<std::shared_ptr<Store>> openStore();
    void startOpening();
    void finishOpening(std::exception_ptr failure);

    std::function<QString()> directory_;
    QString instanceName_;
    QObject context_;
    std::shared_ptr<Store> store_;
    std::shared_ptr<Store> opening_;
    bool closed_ = false;
    std::vector<std::shared_ptr<QPromise<std::shared_ptr<Store>>>> waiting_;
    int writesUnderWay_ = 0;
    std::vector<std::shared_ptr<QPromise<void>>> waitingForWrites_;
};

// Writes a failure's text as one line on standard output.
void reportFailure(const QString& text);

} // namespace rembrix
