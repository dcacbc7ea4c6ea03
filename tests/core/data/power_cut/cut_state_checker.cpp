/*
 * Opens a folder with the program's own classes and returns, as readable texts, whatever
 * contradicts the expectation. A check goes from the lock to the backup copies, then reads the
 * library once and compares that snapshot with the acknowledged objects and the picture files.
 * Problems are gathered instead of stopping at the first; only a library that cannot be read ends
 * the check early, since nothing is left to compare. Backup copies go through the same reading and
 * picture checks, and their verdicts are remembered from one call to the next.
 */
#include "cut_state_checker.h"

#include "../../support/await.h"

#include "data/backups.h"
#include "data/library.h"
#include "data/library_lock.h"
#include "store/object_store.h"
#include "store/store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace rembrix::testing {

namespace {

const QString kInstance = QStringLiteral("default");

// A QSet has no fixed order, so the ids are sorted to give the same message on every run: {12, 3}
// becomes "3,12".
QString describe(const QSet<ObjectId>& ids)
{
    QList<ObjectId> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    for (ObjectId id : sorted)
        texts.append(QString::number(id));
    return texts.join(QLatin1Char(','));
}

template <typename Map>
QSet<ObjectId> keysOf(const Map& map)
{
    // keys() builds a new list at each call, so one list is held here: both iterators must come
    // from the same one.
    const auto keys = map.keys();
    return QSet<ObjectId>(keys.cbegin(), keys.cend());
}

// Makes one key from the names and bytes of the files in a folder. The names are sorted, so
// folders with equal files give equal keys whatever order the disk lists them in.
QByteArray contentsKey(const QString& folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        QFile file(QDir(folder).filePath(name));
        hash.addData(name.toUtf8());
        // The marks after the name and after the bytes keep the two apart: without them a file
        // "ab" holding "c" would hash like a file "a" holding "bc". The length 1 is given because
        // "\0" would otherwise count as an empty string.
        hash.addData(QByteArrayView("\0", 1));
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
        hash.addData(QByteArrayView("\1", 1));
    }
    return hash.result();
}

} // namespace

CutStateChecker::CutStateChecker(QSet<QByteArray> sourcePictures, QString scratchFolder)
    : sourcePictures_(std::move(sourcePictures)), scratch_(std::move(scratchFolder))
{
}

// Sets `why` only when it returns nothing. The Library is local, so it is gone when this returns,
// and a caller may then remove the folder.
std::optional<CutStateChecker::StoredLibrary> CutStateChecker::read(const QString& folder, const QString& instance,
                                                                    QString& why)
{
    Library library([folder] { return folder; }, instance);
    try {
        const std::shared_ptr<Store> store = await(library.store());
        // A store can open and still be damaged inside, so its structure is checked before its
        // contents are used.
        const QString integrity = await(store->read([](ObjectStore& objects) { return objects.integrityCheck(); }));
        if (integrity != QLatin1String("ok")) {
            why = QStringLiteral("the store fails its integrity check: ") + integrity;
            return std::nullopt;
        }
    } catch (const std::exception& failure) {
        why = QStringLiteral("the store does not open: ") + QString::fromUtf8(failure.what());
        return std::nullopt;
    }
    const auto tests = await(library.getAllTests());
    if (!tests) {
        why = QStringLiteral("the tests cannot be read");
        return std::nullopt;
    }
    StoredLibrary stored;
    for (const TestPtr& test : *tests) {
        stored.tests.insert(test->id());
        // The owning test is kept with each card, so that a card that turned up under another test
        // can be told from one in its place.
        for (const QuestionPtr& card : test->getOrderedQuestions())
            stored.cards.insert(card->id(), {test->id(), card->images()});
    }
    return stored;
}

QStringList CutStateChecker::problemsIn(const QString& folder, const CutExpectation& expected)
{
    QStringList problems;
    {
        // The block ends the life of this lock before read() opens the same folder.
        LibraryLock lock(folder, kInstance);
        if (lock.acquire() != LibraryLock::Result::acquired)
            problems.append(QStringLiteral("the program cannot start: the lock of the dead process is not taken over"));
    }
    // Done before the library is read, so that problems of the copies are reported even when the
    // library does not open.
    problems += problemsOfCopies(folder);

    QString why;
    const auto stored = read(folder, kInstance, why);
    if (!stored) {
        problems.append(why);
        return problems;
    }
    // Only the loss counts, not an extra: with 1, 2, 3 required and 1, 3, 4 stored, test 2 is
    // reported and test 4 is accepted.
    const QSet<ObjectId> lostTests = expected.required.tests - stored->tests;
    if (!lostTests.isEmpty())
        problems.append(QStringLiteral("acknowledged tests are gone: ") + describe(lostTests));
    QSet<ObjectId> lostCards;
    for (auto it = expected.required.cards.cbegin(); it != expected.required.cards.cend(); ++it) {
        const auto found = stored->cards.constFind(it.key());
        // A card that moved to another test counts as gone, just like one that is missing.
        // Pictures are compared only for cards that are in their place.
        if (found == stored->cards.cend() || found->test != it->test)
            lostCards.insert(it.key());
        else if (expected.exactPictures && found->pictures != it->pictures)
            problems.append(QStringLiteral("card %1 names pictures [%2], acknowledged with [%3]")
                                .arg(it.key())
                                .arg(found->pictures.join(QLatin1Char(',')), it->pictures.join(QLatin1Char(','))));
    }
    if (!lostCards.isEmpty())
        problems.append(QStringLiteral("acknowledged cards are gone: ") + describe(lostCards));
    // Stricter than the checks above, as extras count too: if the old library has tests 1, 2 and
    // the new one has 3, then a stored 1, 2, 3 is a mixture and matches neither.
    if (expected.oldOrNew) {
        const auto& [before, after] = *expected.oldOrNew;
        const auto isExactly = [&](const AcknowledgedLibrary& library) {
            return stored->tests == library.tests && keysOf(stored->cards) == keysOf(library.cards);
        };
        if (!isExactly(before) && !isExactly(after))
            problems.append(
                QStringLiteral("the restore left neither the old library nor the new one: tests %1, cards %2")
                    .arg(describe(stored->tests), describe(keysOf(stored->cards))));
    }
    problems += problemsOfPictures(folder, *stored, QStringLiteral("the library"));
    return problems;
}

// Looks at every stored card, acknowledged or not. A picture is whole when its bytes equal those
// of one of the source pictures; its size goes into the message to help tell a shortened file from
// one with wrong bytes.
QStringList CutStateChecker::problemsOfPictures(const QString& folder, const StoredLibrary& stored,
                                                const QString& where) const
{
    QStringList problems;
    for (auto it = stored.cards.cbegin(); it != stored.cards.cend(); ++it) {
        for (const QString& picture : it->pictures) {
            QFile file(QDir(folder).filePath(picture));
            if (!file.open(QIODevice::ReadOnly))
                problems.append(QStringLiteral("%1: card %2 names picture %3, which is not there")
                                    .arg(where)
                                    .arg(it.key())
                                    .arg(picture));
            else if (const QByteArray bytes = file.readAll(); !sourcePictures_.contains(bytes))
                problems.append(QStringLiteral("%1: card %2 names picture %3, which is not whole (%4 bytes)")
                                    .arg(where)
                                    .arg(it.key())
                                    .arg(picture)
                                    .arg(bytes.size()));
        }
    }
    return problems;
}

QStringList CutStateChecker::problemsOfCopies(const QString& folder)
{
    QStringList problems;
    for (const BackupCopy& copy : Backups(folder, kInstance).list()) {
        const QByteArray key = contentsKey(copy.path);
        // Verdicts are kept without the name of the copy, because equal contents may lie under
        // several names; the name is added below. An empty list is a verdict as well, so a copy
        // without problems is not judged again.
        auto verdict = copyVerdicts_.constFind(key);
        if (verdict == copyVerdicts_.cend())
            verdict = copyVerdicts_.insert(key, problemsOfCopy(copy));
        for (const QString& problem : *verdict)
            problems.append(QStringLiteral("offered copy %1: %2").arg(QDir(copy.path).dirName(), problem));
    }
    return problems;
}

QStringList CutStateChecker::problemsOfCopy(const BackupCopy& copy)
{
    const QString storeName = Store::fileName(kInstance);
    if (!Backups(QFileInfo(copy.path).path(), kInstance).countsOf(copy))
        return {QStringLiteral("its store does not open")};
    // Read through the program's store from a copy of the file, under a name of its own: the
    // copy stays as it is, and the state's own library may be opened beside it.
    const QString reading = QDir(scratch_).filePath(QStringLiteral("copy-%1").arg(scratchUses_++));
    // The name of the store file depends on the instance, so the file is renamed on copying for
    // read() to find it.
    const QString instance = QStringLiteral("copy");
    // QFile::copy does not overwrite, which is why each reading gets a numbered folder of its own.
    if (!QDir().mkpath(reading)
        || !QFile::copy(QDir(copy.path).filePath(storeName), QDir(reading).filePath(Store::fileName(instance))))
        return {QStringLiteral("its store cannot be copied for reading")};
    QString why;
    const auto stored = read(reading, instance, why);
    // Removed before the result is looked at, so a failed reading leaves no folder behind either.
    QDir(reading).removeRecursively();
    if (!stored)
        return {why};
    // The pictures are looked up in the copy itself, as only its store was brought to the scratch
    // folder.
    return problemsOfPictures(copy.path, *stored, QStringLiteral("in the copy"));
}

} // namespace rembrix::testing
