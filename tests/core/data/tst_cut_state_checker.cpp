// The power-cut test's judge of a folder: each of its checks finds the fault it is there for.
#include "../support/await.h"
#include "../support/write_file.h"
#include "power_cut/cut_state_checker.h"

#include "app_state.h"
#include "data/backups.h"
#include "data/card_edit.h"
#include "data/library.h"
#include "data/library_lock.h"
#include "store/store.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// 1803 bytes with a distinct ending. Cut to 512 bytes it is still a readable file, only no longer
// whole, which is the case the torn picture row needs.
const QByteArray kPicture = QByteArray(1800, 'p') + "end";

// A library with one test holding one card with a picture, and one backup copy of it; what the
// session would have acknowledged for it.
AcknowledgedLibrary makeLibrary(const QString& documents, const QString& source)
{
    // Builds the library through the same calls the program offers: add a test, copy the picture
    // in, attach it to a card, save, back up. Any step that fails returns an empty result, which
    // the caller notices by the number of cards. Library and state are locals, so they are gone
    // before the caller damages the folder.
    Library library([documents] { return documents; }, QStringLiteral("default"));
    AppState state(library);
    if (!await(state.addTest(std::make_shared<Test>(0, QStringLiteral("単語")))))
        return {};
    const TestPtr test = state.allTests().front();
    CardEdit edit(documents);
    const auto card = std::make_shared<Question>(QStringLiteral("いぬ"), QStringList(), 0, QStringLiteral("犬"));
    const auto name = await(edit.copyIn(source));
    if (!name || !edit.attachCopy(card, *name))
        return {};
    if (await(library.saveCards({card}, test, edit.take())).outcome != Library::CardSave::saved)
        return {};
    // Made after the card was saved, so the copy holds the card and its picture as well, and the
    // rows that damage the copy have something to delete.
    if (!Backups(documents, QStringLiteral("default")).create(QDateTime::currentDateTime()).ok())
        return {};
    // Read back from the test, because the id and picture names to be required later are those of
    // the stored card.
    const QuestionPtr stored = test->getOrderedQuestions().front();
    AcknowledgedLibrary acknowledged;
    acknowledged.tests.insert(test->id());
    acknowledged.cards.insert(stored->id(), {test->id(), stored->images()});
    return acknowledged;
}

} // namespace

class CutStateCheckerTest : public QObject {
    Q_OBJECT

private slots:
    void findsWhatIsWrong_data();
    void findsWhatIsWrong();
};

void CutStateCheckerTest::findsWhatIsWrong_data()
{
    // "damage" names what is done to the sound folder and is matched word for word in the test
    // below; "problem" is a part of the one message expected. An empty problem means that nothing
    // may be reported.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("problem");
    QTest::newRow("sound") << ""
                           << "";
    QTest::newRow("picture gone") << "delete picture"
                                  << "names picture";
    QTest::newRow("picture torn") << "cut picture"
                                  << "which is not whole";
    QTest::newRow("copy without its picture") << "delete copied picture"
                                              << "in the copy: card";
    QTest::newRow("copy without its store") << "delete copied store"
                                            << "its store does not open";
    QTest::newRow("acknowledged card gone") << "require another card"
                                            << "acknowledged cards are gone";
    QTest::newRow("acknowledged test gone") << "require another test"
                                            << "acknowledged tests are gone";
    QTest::newRow("lock held by a running program") << "hold lock"
                                                    << "the program cannot start";
    QTest::newRow("neither old nor new") << "other restore"
                                         << "neither the old library nor the new one";
}

void CutStateCheckerTest::findsWhatIsWrong()
{
    QFETCH(QString, damage);
    QFETCH(QString, problem);
    QTemporaryDir work;
    const QDir root(work.path());
    QVERIFY(root.mkpath("documents") && root.mkpath("scratch"));
    const QString documents = root.filePath("documents");
    QVERIFY(writeFile(root.filePath("picture"), kPicture));
    const AcknowledgedLibrary acknowledged = makeLibrary(documents, root.filePath("picture"));
    QCOMPARE(acknowledged.cards.size(), 1);
    // The picture's name is relative to its folder, so the same name finds it in the documents
    // folder and in the backup copy.
    const QString picture = acknowledged.cards.first().pictures.value(0);
    const QList<BackupCopy> copies = Backups(documents, "default").list();
    QCOMPARE(copies.size(), 1);

    // By default the checker must find exactly what was acknowledged. The rows that start with
    // "require" add to this and leave the files alone.
    CutExpectation expected{acknowledged, true, std::nullopt};
    // At most one branch applies. The "sound" row matches none, and "hold lock" is dealt with
    // further down.
    if (damage == "delete picture")
        QVERIFY(QFile::remove(QDir(documents).filePath(picture)));
    else if (damage == "cut picture")
        QVERIFY(QFile::resize(QDir(documents).filePath(picture), 512));
    else if (damage == "delete copied picture")
        QVERIFY(QFile::remove(QDir(copies[0].path).filePath(picture)));
    else if (damage == "delete copied store")
        QVERIFY(QFile::remove(QDir(copies[0].path).filePath(Store::fileName("default"))));
    else if (damage == "require another card")
        expected.required.cards.insert(acknowledged.cards.firstKey() + 100, acknowledged.cards.first());
    else if (damage == "require another test")
        expected.required.tests.insert(*acknowledged.tests.begin() + 100);
    else if (damage == "other restore") {
        // Nothing is required here; instead the library must equal one of two states. One has a
        // test id that is not stored and the other is empty, so the real library matches neither.
        AcknowledgedLibrary other;
        other.tests.insert(*acknowledged.tests.begin() + 100);
        expected = CutExpectation{{}, false, std::pair{other, AcknowledgedLibrary()}};
    }

    // This process is alive: its lock is never taken over.
    LibraryLock held(documents, "default");
    // The lock object exists in every row but is acquired only in this one. It is declared outside
    // the if so that it is still held while the checker runs.
    if (damage == "hold lock")
        QCOMPARE(held.acquire(), LibraryLock::Result::acquired);

    CutStateChecker checker({kPicture}, root.filePath("scratch"));
    // A copy is judged by itself too, whether or not the list of copies would offer it.
    const QStringList problems
        = damage.contains("copied") ? checker.problemsOfCopy(copies[0]) : checker.problemsIn(documents, expected);
    // Comparing the whole list with an empty one prints the unexpected problems if there are any.
    if (problem.isEmpty()) {
        QCOMPARE(problems, QStringList());
        return;
    }
    // Exactly one problem is allowed: a fault that also sets off a second check fails the row, and
    // the message then shows all that was reported.
    QVERIFY2(problems.size() == 1 && problems.front().contains(problem), qPrintable(problems.join(" | ")));
}

QTEST_GUILESS_MAIN(CutStateCheckerTest)
#include "tst_cut_state_checker.moc"
