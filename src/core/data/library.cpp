#include "library.h"

#include "card_import_write.h"
#include "file_utils.h"
#include "image_files.h"

#include "model/store_error.h"
#include "store/question_collection.h"
#include "store/record_collection.h"
#include "store/store.h"
#include "store/write_transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdio>

namespace rembrix {

namespace {

template <typename T>
QFuture<T> failedFuture(const std::string& message)
{
    return QtFuture::makeExceptionalFuture<T>(std::make_exception_ptr(StoreError(message)));
}

QString describe(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// A test's runs, and the cards each run counted right or missed.
const LinkAddress kRecordsOfTest{QStringLiteral("Test"), QStringLiteral("Record"), QStringLiteral("records")};
const LinkAddress kRightCardsOfRecord{QStringLiteral("Record"), QStringLiteral("Question"),
                                      QStringLiteral("correctQuestions")};
const LinkAddress kMissedCardsOfRecord{QStringLiteral("Record"), QStringLiteral("Question"),
                                       QStringLiteral("incorrectQuestions")};

bool byId(const std::pair<ObjectId, QuestionPtr>& a, const std::pair<ObjectId, QuestionPtr>& b)
{
    return a.first < b.first;
}

// The held card with the id, or null. `held` is sorted by id; cards are mostly asked for in
// that order, so the one after the last found is tried before a search.
QuestionPtr heldCard(const std::vector<std::pair<ObjectId, QuestionPtr>>& held, std::size_t& next, ObjectId id)
{
    if (next < held.size() && held[next].first == id)
        return held[next++].second;
    const auto found = std::lower_bound(held.begin(), held.end(), id,
                                        [](const auto& entry, ObjectId wanted) { return entry.first < wanted; });
    if (found == held.end() || found->first != id)
        return nullptr;
    next = std::size_t(found - held.begin()) + 1;
    return found->second;
}

// The linked ids as slots to be filled from `held`, when every one of them is held.
bool takeAllHeld(const std::vector<ObjectId>& ids, const std::vector<std::pair<ObjectId, QuestionPtr>>& held,
                 std::vector<std::pair<ObjectId, QuestionPtr>>& linked)
{
    std::size_t next = 0;
    for (ObjectId id : ids) {
        if (!heldCard(held, next, id))
            return false;
    }
    linked.reserve(ids.size());
    for (ObjectId id : ids)
        linked.emplace_back(id, nullptr);
    return true;
}

} // namespace

void reportFailure(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

Library::Library(std::function<QString()> directory, QString instanceName)
    : directory_(std::move(directory)), instanceName_(std::move(instanceName))
{
}

Library::~Library()
{
    // Results the store's thread has finished reach this library as queued calls. Delivered
    // now, while everything they run on is still here, their chains end as they should;
    // dropped with context_, a chain would be cut under a context that is already going.
    QCoreApplication::sendPostedEvents(&context_, QEvent::MetaCall);
    opening_.reset();
    store_.reset();
    QCoreApplication::sendPostedEvents(&context_, QEvent::MetaCall);
}

QFuture<std::shared_ptr<Store>> Library::store()
{
    if (closed_)
        return failedFuture<std::shared_ptr<Store>>("The library is closed.");
    return openStore();
}

QFuture<std::shared_ptr<Store>> Library::openStore()
{
    if (store_)
        return QtFuture::makeReadyFuture(store_);
    // Requests that come while the store is being opened wait for that one opening.
    auto promise = std::make_shared<QPromise<std::shared_ptr<Store>>>();
    promise->start();
    waiting_.push_back(promise);
    if (!opening_)
        startOpening();
    return promise->future();
}

void Library::startOpening()
{
    const QString path = directory_();
    try {
        if (path.isEmpty())
            throw StoreError("The documents directory is not available.");
        if (!QDir().mkpath(path))
            throw StoreError("Cannot create the directory " + path.toStdString());
        opening_ = std::make_shared<Store>(path, instanceName_);
    } catch (...) {
        finishOpening(std::current_exception());
        return;
    }
    opening_->open().then(&context_, [this] { finishOpening(nullptr); }).onFailed(&context_, [this] {
        finishOpening(std::current_exception());
    });
}

void Library::finishOpening(std::exception_ptr failure)
{
    // Only a successful opening is kept; the next request tries again after a failure.
    if (!failure)
        store_ = opening_;
    opening_.reset();
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& promise : waiting) {
        if (failure)
            promise->setException(failure);
        else
            promise->addResult(store_);
        promise->finish();
    }
}

QFuture<bool> Library::close()
{
    closed_ = true;
    if (!store_ && !opening_)
        return QtFuture::makeReadyFuture(true);
    // Every operation already started asked for the store before this did, so its work is
    // posted to the store before the closing.
    return openStore()
        .then(&context_,
              [this](std::shared_ptr<Store> store) {
                  store_.reset();
                  // The store lives until it has closed: the steps that follow the writes
                  // before it run on its thread context, and would be cancelled with it.
                  return store->close().then(&context_, [store] {});
              })
        .unwrap()
        .then(&context_, [] { return true; })
        .onCanceled(&context_, [this] { return !store_; })
        .onFailed(&context_, [this] { return !store_; });
}

void Library::reopen()
{
    closed_ = false;
}

QFuture<void> Library::commit(Build build)
{
    return store()
        .then(&context_,
              [build = std::move(build)](std::shared_ptr<Store> store) {
                  auto transaction = std::make_shared<WriteTransaction>(*store);
                  build(*transaction);
                  return store->commit(transaction);
              })
        .unwrap();
}

// Every chain ends in its failure value also when it is cut short: a chain is cancelled when the
// store closes under it, and onFailed alone would then read a result that was never given.
QFuture<bool> Library::write(Build build, Report report)
{
    return counted(commit(std::move(build))
                       .then(&context_, [] { return true; })
                       .onCanceled(&context_, [] { return false; })
                       .onFailed(&context_, [report] {
                           if (report == Report::onStandardOutput)
                               reportFailure(describe(std::current_exception()));
                           return false;
                       }));
}

template <typename T>
QFuture<T> Library::counted(QFuture<T> operation)
{
    ++writesUnderWay_;
    // A watcher hears the end also of a chain that was cancelled or failed.
    auto* watcher = new QFutureWatcher<T>(&context_);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &context_, [this, watcher] {
        watcher->deleteLater();
        writeEnded();
    });
    watcher->setFuture(operation);
    return operation;
}

void Library::writeEnded()
{
    if (--writesUnderWay_ > 0)
        return;
    for (const auto& promise : std::exchange(waitingForWrites_, {}))
        promise->finish();
}

QFuture<void> Library::whenWritesDone()
{
    if (writesUnderWay_ == 0)
        return QtFuture::makeReadyFuture();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    waitingForWrites_.push_back(promise);
    return promise->future();
}

// A read on the store's worker; no value when the store cannot be opened or the read fails.
template <typename Result>
QFuture<std::optional<Result>> Library::read(std::function<Result(Store&, ObjectStore&)> read)
{
    return store()
        .then(&context_,
              [read = std::move(read)](std::shared_ptr<Store> store) {
                  return store->read(
                      [store = store.get(), read](ObjectStore& objects) { return read(*store, objects); });
              })
        .unwrap()
        .then(&context_, [](Result result) { return std::optional(std::move(result)); })
        .onCanceled(&context_, [] { return std::optional<Result>(); })
        .onFailed(&context_, [] { return std::optional<Result>(); });
}

QFuture<std::optional<QList<TestPtr>>> Library::getAllTests()
{
    return read<QList<TestPtr>>([](Store& store, ObjectStore& objects) {
        QList<TestPtr> tests = store.materializeAll<Test>(objects);
        std::sort(tests.begin(), tests.end(),
                  [](const TestPtr& a, const TestPtr& b) { return a->order() < b->order(); });
        return tests;
    });
}

QFuture<bool> Library::upsertTest(TestPtr test)
{
    return write([test](WriteTransaction& transaction) { transaction.put(test); }, Report::silently);
}

QFuture<bool> Library::upsertTests(QList<TestPtr> tests)
{
    return write(
        [tests](WriteTransaction& transaction) {
            for (const TestPtr& test : tests)
                transaction.put(test);
        },
        Report::silently);
}

QFuture<bool> Library::deleteTest(TestPtr test)
{
    // The test and its records in one write, the records read inside it so that a run stored
    // meanwhile goes too. The cards and their image files stay.
    return write(
        [test](WriteTransaction& transaction) {
            const ObjectId owner = test->id();
            transaction.runOnWorker([owner](ObjectStore& objects, const auto&) {
                const QString records = recordCollection().description.name;
                for (ObjectId record : objects.linkedIds(kRecordsOfTest, owner))
                    objects.remove(records, record);
            });
            transaction.remove<Test>(owner);
        },
        Report::silently);
}

QFuture<bool> Library::upsertQuestions(QList<QuestionPtr> questions, TestPtr test)
{
    return writeCards(std::move(questions), std::move(test), {});
}

QFuture<bool> Library::writeCards(QList<QuestionPtr> questions, TestPtr test, QList<ObjectId> removed)
{
    // The cards are written, linked to the test, the removed ones deleted, and the test's set
    // read back, all in one write: the set holds exactly the stored cards the moment the write
    // has committed, with no second trip to the store and no pending changes to settle. Each
    // card is copied as it is written, and the copies become the set's cards rather than their
    // records decoded again. The result is the write's: when the read inside it fails, the set
    // is left to read itself again when next used.
    auto reread = std::make_shared<std::optional<QList<QuestionPtr>>>();
    return counted(
        commit([questions, test, removed, reread](WriteTransaction& transaction) {
            // Put but perhaps not yet committed: then the worker learns its stored id.
            if (!test->questions().isAttached())
                throw StoreError("Cannot save a link whose owner has not been stored yet.");
            for (ObjectId id : removed)
                transaction.remove<Question>(id);
            std::vector<ObjectId> linked;
            linked.reserve(std::size_t(questions.size()));
            for (const QuestionPtr& question : questions) {
                transaction.put(question);
                linked.push_back(question->id());
            }
            // The copies stay with the set, the records go with the transaction: made in
            // a loop of their own, the copies lie side by side, and the records leave one
            // free block behind rather than a hole between every two cards of the set. The
            // copies' texts are their own for the same reason: shared, they would keep the
            // caller's texts where they are, each between two holes once the caller's cards go.
            HeldCards copies;
            copies.reserve(std::size_t(questions.size()));
            for (const QuestionPtr& question : questions)
                copies.emplace_back(question->id(), question->copyWithOwnTexts());
            test->questions().save(transaction); // any change of the set made elsewhere
            // Read before the cards are linked: for a new test there is then nothing to read.
            const LinkAddress link = test->questions().address();
            transaction.runOnWorker([store = &transaction.store(), link, owner = test->id(), copies = std::move(copies),
                                     reread](ObjectStore& objects, const std::function<ObjectId(ObjectId)>& storedId) {
                *reread = setWithAdded(*store, objects, link, storedId(owner), storedCopies(copies, storedId));
            });
            transaction.writeLinkChanges({link, test->id(), std::move(linked), {}, false});
        })
            .then(&context_,
                  [test, reread] {
                      takeSet(*test, std::move(*reread));
                      return true;
                  })
            .onCanceled(&context_, [] { return false; })
            .onFailed(&context_, [] {
                reportFailure(describe(std::current_exception()));
                return false;
            }));
}

void Library::takeSet(Test& test, std::optional<QList<QuestionPtr>> read)
{
    if (read)
        test.questions().replaceLoaded(std::move(*read));
    else
        test.questions().markUnloaded(); // it reads itself again when next used
}

Library::HeldCards Library::storedCopies(const HeldCards& copies, const std::function<ObjectId(ObjectId)>& storedId)
{
    // A new card is given its id inside the write; its copy takes the same.
    HeldCards stored;
    stored.reserve(copies.size());
    for (const auto& [id, copy] : copies) {
        copy->setId(storedId(id));
        stored.emplace_back(copy->id(), copy);
    }
    return stored;
}

std::optional<QList<QuestionPtr>> Library::setWithAdded(Store& store, ObjectStore& objects, const LinkAddress& link,
                                                        ObjectId owner, HeldCards added)
{
    std::stable_sort(added.begin(), added.end(), byId);
    try {
        return withAdded(store, linkedCards(store, objects, link, owner, added), added);
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

QList<QuestionPtr> Library::withAdded(Store& store, const QList<QuestionPtr>& before, const HeldCards& added)
{
    // Both are in the order of their ids, as the set is. An added card that was in the set
    // already is there as its copy; one added twice is taken once.
    QList<QuestionPtr> cards;
    cards.reserve(before.size() + qsizetype(added.size()));
    const StoreCollection attachedTo = store.collection<Question>();
    auto old = before.cbegin();
    for (const auto& [id, card] : added) {
        while (old != before.cend() && (*old)->id() < id)
            cards.append(*old++);
        const bool inSet = old != before.cend() && (*old)->id() == id;
        if (inSet || (!cards.isEmpty() && cards.last()->id() == id))
            continue;
        questionCollection().attach(attachedTo, id, *card);
        cards.append(card);
    }
    while (old != before.cend())
        cards.append(*old++);
    return cards;
}

QFuture<bool> Library::reloadQuestions(TestPtr test)
{
    // Read the set back so that it holds exactly the stored cards, as new objects. When the
    // read fails the set is left unloaded and reads itself again when next used.
    if (!store_ || !isStoredId(test->id()))
        return QtFuture::makeReadyFuture(true);
    return store_
        ->read([store = store_.get(), link = test->questions().address(), owner = test->id()](ObjectStore& objects) {
            return store->materializeLinked<Question>(objects, link, owner);
        })
        .then(&context_,
              [test](QList<QuestionPtr> cards) {
                  test->questions().replaceLoaded(std::move(cards));
                  return true;
              })
        .onCanceled(&context_, [] { return true; })
        .onFailed(&context_, [test] {
            test->questions().markUnloaded();
            return true;
        });
}

// On the store's worker: the cards linked to the owner in the link's order, decoded except
// those in `written` (sorted by id), which are taken as they are and attached to the store.
// When every card linked is one just written, no record is read at all.
QList<QuestionPtr> Library::linkedCards(Store& store, ObjectStore& objects, const LinkAddress& link, ObjectId owner,
                                        const HeldCards& written)
{
    if (written.empty())
        return store.materializeLinked<Question>(objects, link, owner);
    std::vector<std::pair<ObjectId, QuestionPtr>> linked;
    if (!takeAllHeld(objects.linkedIds(link, owner), written, linked)) {
        QSet<ObjectId> held;
        held.reserve(qsizetype(written.size()));
        for (const auto& entry : written)
            held.insert(entry.first);
        linked = store.materializeLinkedExcept<Question>(objects, link, owner, held);
    }
    QList<QuestionPtr> cards;
    cards.reserve(qsizetype(linked.size()));
    std::size_t next = 0;
    // Made once: attaching a hundred thousand cards would otherwise make it for each.
    const StoreCollection attachedTo = store.collection<Question>();
    for (auto& [id, card] : linked) {
        if (!card) {
            card = heldCard(written, next, id);
            questionCollection().attach(attachedTo, id, *card);
        }
        cards.append(std::move(card));
    }
    return cards;
}

QFuture<bool> Library::deleteQuestions(QList<QuestionPtr> questions)
{
    if (questions.isEmpty()) {
        reportFailure(QStringLiteral("There are no questions to delete."));
        return QtFuture::makeReadyFuture(false);
    }
    // The cards leave the store first and their image files only once that has committed: a
    // crash in between leaves files that no card names, which the next start deletes, never a
    // card whose picture is gone. A file that cannot be deleted is only reported (deleteFile
    // says why); the cards are deleted all the same.
    QStringList images;
    for (const QuestionPtr& question : questions)
        images += question->images();
    return write(
               [questions](WriteTransaction& transaction) {
                   for (const QuestionPtr& question : questions)
                       transaction.remove<Question>(question->id());
               },
               Report::onStandardOutput)
        .then(&context_,
              [directory = directory_(), images](bool deleted) {
                  if (!deleted || images.isEmpty())
                      return QtFuture::makeReadyFuture(deleted);
                  return ImageFiles::deleteIn(directory, images).then([](bool) { return true; });
              })
        .unwrap();
}

QFuture<Library::CardSaveResult> Library::saveCards(QList<QuestionPtr> cards, TestPtr test, CardEdit edit)
{
    // The stored cards the edit deleted leave in the same write that stores the others; their
    // files, and those the edit let go of, only once it has committed.
    QList<ObjectId> removed;
    QStringList filesOfRemoved;
    for (const QuestionPtr& card : edit.deletedCards()) {
        if (isStoredId(card->id())) {
            removed.append(card->id());
            filesOfRemoved += card->images();
        }
    }
    // The names of pictures copied in for the edit are made durable before the write that
    // names them, once for all of them.
    QFuture<bool> namesDurable = edit.copiedImages().isEmpty()
        ? QtFuture::makeReadyFuture(true)
        : QtConcurrent::run([directory = edit.imageDirectory()] { return ImageFiles::syncNames(directory); });
    return counted(namesDurable
                       .then(&context_,
                             [this, cards, test, removed](bool durable) {
                                 return durable ? writeCards(cards, test, removed) : QtFuture::makeReadyFuture(false);
                             })
                       .unwrap()
                       .then(&context_,
                             [this, test, edit, filesOfRemoved](bool written) {
                                 if (written) {
                                     edit.deleteImagesLetGo();
                                     ImageFiles::deleteIn(edit.imageDirectory(), filesOfRemoved);
                                     return QtFuture::makeReadyFuture(CardSaveResult{CardSave::saved, {}});
                                 }
                                 // Whatever the set was to gain or lose besides the cards must not
                                 // look stored, nor be written later: it is read again.
                                 test->questions().discardChanges();
                                 return reloadQuestions(test).then(&context_, [edit](bool) {
                                     return CardSaveResult{CardSave::notWritten, edit};
                                 });
                             })
                       .unwrap());
}

QFuture<bool> Library::importCards(QList<TransferCard> cards, TestPtr test, std::shared_ptr<ImportProgress> progress)
{
    QStringList sources;
    sources.reserve(cards.size());
    // Read only: a plain loop would detach the list the caller still shares, copying every card.
    for (const TransferCard& card : std::as_const(cards))
        sources.append(card.imagePath);
    const QString directory = directory_();
    // The store first: opening it makes the directory the pictures are copied into.
    return counted(
        store()
            .then(&context_,
                  [directory, sources](std::shared_ptr<Store>) { return ImageFiles::copyAllIn(directory, sources); })
            .unwrap()
            .onCanceled(&context_, [] { return std::optional<QStringList>(); })
            .onFailed(&context_, [] { return std::optional<QStringList>(); })
            .then(&context_,
                  [this, cards, test, directory, progress](std::optional<QStringList> names) {
                      if (!names)
                          return QtFuture::makeReadyFuture(false);
                      QStringList copied = *names;
                      copied.removeAll(QString());
                      return storeImported(cards, *names, test, progress)
                          .then(&context_,
                                [directory, copied](bool stored) {
                                    if (stored)
                                        return QtFuture::makeReadyFuture(true);
                                    // The result waits for the deletion: the caller may look at the folder.
                                    return ImageFiles::deleteIn(directory, copied).then([](bool) { return false; });
                                })
                          .unwrap();
                  })
            .unwrap());
}

// Only the test is put here; its cards become records on the store's worker (see
// CardImportWrite). The test's set is read inside the same write, before the cards are
// linked, and made again of what it held and the cards the write made.
QFuture<bool> Library::storeImported(QList<TransferCard> cards, QStringList imageNames, TestPtr test,
                                     std::shared_ptr<ImportProgress> progress)
{
    auto written = std::make_shared<CardImportWrite::WrittenCards>();
    auto set = std::make_shared<std::optional<QList<QuestionPtr>>>();
    return nextCardOrder(test)
        .then(&context_,
              [this, cards, imageNames, test, progress, written, set](std::int64_t firstOrder) {
                  return store()
                      .then(&context_,
                            [=](std::shared_ptr<Store> store) {
                                auto transaction = std::make_shared<WriteTransaction>(*store);
                                if (!isStoredId(test->id()))
                                    transaction->put(test);
                                const LinkAddress link = test->questions().address();
                                transaction->runOnWorker(
                                    [store = store.get(), link, owner = test->id(),
                                     set](ObjectStore& objects, const std::function<ObjectId(ObjectId)>& storedId) {
                                        *set = setWithAdded(*store, objects, link, storedId(owner), {});
                                    });
                                transaction->runOnWorker(CardImportWrite(
                                    cards, imageNames, {link, test->id(), firstOrder},
                                    store->slotOffsets(questionCollection().description.name), progress, written));
                                transaction->runOnWorker(
                                    [store = store.get(), set, written](ObjectStore&, const auto&) {
                                        if (*set)
                                            *set = withAdded(*store, **set, *written);
                                    });
                                return store->commit(transaction);
                            })
                      .unwrap();
              })
        .unwrap()
        .then(&context_,
              [test, set] {
                  takeSet(*test, std::move(*set));
                  return true;
              })
        .onCanceled(&context_,
                    [test] {
                        test->questions().discardChanges();
                        return false;
                    })
        .onFailed(&context_, [test] {
            reportFailure(describe(std::current_exception()));
            test->questions().discardChanges();
            return false;
        });
}

// One past the highest order among the test's stored cards, so that imported cards follow them.
QFuture<std::int64_t> Library::nextCardOrder(TestPtr test)
{
    if (!isStoredId(test->id()))
        return QtFuture::makeReadyFuture(std::int64_t(0));
    return store()
        .then(&context_,
              [link = test->questions().address(), owner = test->id()](std::shared_ptr<Store> store) {
                  return store->read([store = store.get(), link, owner](ObjectStore& objects) {
                      std::int64_t next = 0;
                      for (const QuestionPtr& card : store->materializeLinked<Question>(objects, link, owner))
                          next = std::max(next, card->order() + 1);
                      return next;
                  });
              })
        .unwrap();
}

QFuture<std::optional<std::vector<LinkCount>>> Library::getMostMissedQuestions(TestPtr test, int limit)
{
    return read<std::vector<LinkCount>>([owner = test->id(), limit](Store&, ObjectStore& objects) {
        return objects.countLinkTargets(kRecordsOfTest, owner, kMissedCardsOfRecord, limit);
    });
}

QFuture<std::optional<QHash<ObjectId, LinkPairCount>>> Library::getAnswerCounts(TestPtr test)
{
    return read<QHash<ObjectId, LinkPairCount>>([owner = test->id()](Store&, ObjectStore& objects) {
        return objects.countLinksOfLinked(kRecordsOfTest, owner, kRightCardsOfRecord, kMissedCardsOfRecord);
    });
}

QFuture<std::optional<QList<RecordPtr>>> Library::getAllRecords(TestPtr test)
{
    // The records are read on the worker and made into runs here, where they are used. The
    // result names its store weakly: it may be let go on the worker, which must never be the one
    // to end the store it runs.
    struct Read {
        std::weak_ptr<Store> store;
        Store::PackedRecords records;
    };
    return read<Read>([owner = test->id()](Store& store, ObjectStore& objects) {
               return Read{store.weak_from_this(), Store::readLinkedRecords(objects, kRecordsOfTest, owner)};
           })
        .then(&context_, [](const std::optional<Read>& read) -> std::optional<QList<RecordPtr>> {
            const std::shared_ptr<Store> store = read ? read->store.lock() : nullptr;
            if (!store)
                return std::nullopt;
            try {
                QList<RecordPtr> records = store->materializePacked<Record>(read->records);
                std::sort(records.begin(), records.end(),
                          [](const RecordPtr& a, const RecordPtr& b) { return a->time() > b->time(); });
                return records;
            } catch (const StoreError&) {
                return std::nullopt;
            }
        });
}

QFuture<bool> Library::upsertRecord(RecordPtr record, TestPtr test)
{
    return write(
        [record, test](WriteTransaction& transaction) {
            transaction.put(record);
            record->incorrectQuestions().save(transaction);
            record->correctQuestions().save(transaction);
            record->test().setValue(test);
            record->test().save(transaction);
        },
        Report::silently);
}

} // namespace rembrix
