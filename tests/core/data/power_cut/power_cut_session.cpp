// The program's own classes doing what a user does with pictures, backups and a restore, as
// the second process of the power-cut test (tst_power_cut). Run as
//
//   power_cut_session <scenario> prepare <documents> <pictures>
//   power_cut_session <scenario> session <documents> <pictures>
//
// "prepare" lays out the library the scenario starts from (and the source pictures in
// <pictures>); "session" starts like the program (lock, store, the list of tests), does the
// scenario's steps and ends like it. Under the recorder, each step is bracketed by marks in the
// log: "begin <step>" before it starts and, once its result came back as a success,
// "ack <step>" with what the user has been shown as stored from then on:
//
//   ack <step> t<test id>... c<card id>@<test id>=<picture>,<picture>...
//
// The exit status is 0 when every step succeeded.
#include "../../support/await.h"

#include "app_state.h"
#include "data/backups.h"
#include "data/card_edit.h"
#include "data/library.h"
#include "data/library_lock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <cstdio>
#include <memory>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

constexpr int kPictures = 8;

QString picturePath(const QString& pictures, int number)
{
    return QDir(pictures).filePath(QStringLiteral("picture-%1.png").arg(number));
}

// Source pictures of different sizes, each over a few sectors, with bytes no other has.
bool makePictures(const QString& pictures)
{
    for (int number = 0; number < kPictures; ++number) {
        QByteArray bytes;
        for (int i = 0; i < 1500 + 700 * number; ++i)
            bytes.append(char((i * 31 + number * 97) % 251));
        QFile file(picturePath(pictures, number));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

void mark(const QString& text)
{
    using Mark = void (*)(const char*);
    static const auto recorderMark = reinterpret_cast<Mark>(dlsym(RTLD_DEFAULT, "rembrix_record_mark"));
    if (recorderMark)
        recorderMark(text.toUtf8().constData());
}

// What the user has been shown as stored: every listed test and its cards.
void acknowledge(const QString& step, AppState& state)
{
    QString text = QStringLiteral("ack ") + step;
    for (const TestPtr& test : state.allTests())
        text += QStringLiteral(" t%1").arg(test->id());
    for (const TestPtr& test : state.allTests())
        for (const QuestionPtr& card : test->getOrderedQuestions())
            text += QStringLiteral(" c%1@%2=%3")
                        .arg(card->id())
                        .arg(test->id())
                        .arg(card->images().join(QLatin1Char(',')));
    mark(text);
    std::printf("%s\n", qPrintable(text));
}

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "power_cut_session: %s\n", what);
    std::exit(1);
}

// The cards of a test as the card editor starts them: a working copy of each stored card.
QList<QuestionPtr> workingCopies(const TestPtr& test)
{
    QList<QuestionPtr> cards;
    for (const QuestionPtr& card : test->getOrderedQuestions())
        cards.append(card->workingCopy());
    return cards;
}

// As the card editor adds a picked picture to a card.
void addPicture(CardEdit& edit, const QuestionPtr& card, const QString& source)
{
    const std::optional<QString> name = await(edit.copyIn(source));
    if (!name || !edit.attachCopy(card, *name))
        fail("a picture could not be copied in");
}

QuestionPtr newCard(const QString& question, const QList<QuestionPtr>& after)
{
    return std::make_shared<Question>(question + QStringLiteral("の答え"), QStringList(), after.size(), question);
}

void saveCards(AppState& state, const QString& step, const TestPtr& test, const QList<QuestionPtr>& cards,
               CardEdit& edit)
{
    mark(QStringLiteral("begin ") + step);
    const auto result = await(state.library().saveCards(cards, test, edit.take()));
    if (result.outcome != Library::CardSave::saved)
        fail("cards were not saved");
    acknowledge(step, state);
}

TestPtr testTitled(AppState& state, const QString& title)
{
    for (const TestPtr& test : state.allTests())
        if (test->title() == title)
            return test;
    fail("a test is missing");
}

// Two tests, three cards with pictures among them.
void prepareLibrary(AppState& state, const QString& pictures)
{
    for (const QString& title : {QStringLiteral("単語"), QStringLiteral("漢字")})
        if (!await(state.addTest(std::make_shared<Test>(0, title))))
            fail("a test was not added");
    const TestPtr words = testTitled(state, QStringLiteral("単語"));
    CardEdit edit(state.library().directory());
    QList<QuestionPtr> cards;
    for (const QString& question : {QStringLiteral("犬"), QStringLiteral("猫"), QStringLiteral("鳥")})
        cards.append(newCard(question, cards));
    addPicture(edit, cards[0], picturePath(pictures, 0));
    addPicture(edit, cards[1], picturePath(pictures, 1));
    saveCards(state, QStringLiteral("prepare-words"), words, cards, edit);

    const TestPtr kanji = testTitled(state, QStringLiteral("漢字"));
    const QList<QuestionPtr> kanjiCards{newCard(QStringLiteral("山"), {})};
    addPicture(edit, kanjiCards[0], picturePath(pictures, 2));
    saveCards(state, QStringLiteral("prepare-kanji"), kanji, kanjiCards, edit);
}

void backUpOn(const QString& documents, const QDateTime& when)
{
    if (!Backups(documents, QStringLiteral("default")).create(when, BackupReason::atStart, {}, Backups::Pruning::keepAll).ok())
        fail("a backup was not made");
}

void prepare(const QString& scenario, AppState& state, const QString& documents, const QString& pictures)
{
    if (!makePictures(pictures))
        fail("the pictures could not be written");
    prepareLibrary(state, pictures);
    const QDateTime now = QDateTime::currentDateTime();
    if (scenario == QLatin1String("backup-thinning")) {
        // A copy on each of the last ten days and one earlier today: the next copy thins out the
        // oldest day and the other copy of today.
        for (int days = 10; days >= 1; --days)
            backUpOn(documents, now.addDays(-days));
        backUpOn(documents, std::max(now.addSecs(-60), QDateTime(now.date(), QTime(0, 0))));
    } else if (scenario == QLatin1String("restore")) {
        backUpOn(documents, now.addDays(-1));
        // A card and a picture the copy does not have.
        const TestPtr words = testTitled(state, QStringLiteral("単語"));
        CardEdit edit(documents);
        QList<QuestionPtr> cards = workingCopies(words);
        cards.append(newCard(QStringLiteral("魚"), cards));
        addPicture(edit, cards.back(), picturePath(pictures, 3));
        saveCards(state, QStringLiteral("prepare-after-copy"), words, cards, edit);
    }
}

void runSession(const QString& scenario, AppState& state, const QString& documents, const QString& pictures)
{
    const TestPtr words = testTitled(state, QStringLiteral("単語"));
    if (scenario == QLatin1String("pictures")) {
        CardEdit edit(documents);
        QList<QuestionPtr> cards = workingCopies(words);
        cards.append(newCard(QStringLiteral("馬"), cards));
        cards.append(newCard(QStringLiteral("牛"), cards));
        addPicture(edit, cards[cards.size() - 2], picturePath(pictures, 4));
        addPicture(edit, cards.back(), picturePath(pictures, 5));
        saveCards(state, QStringLiteral("new-cards-with-pictures"), words, cards, edit);

        cards = workingCopies(words);
        addPicture(edit, cards[2], picturePath(pictures, 6));
        addPicture(edit, cards[2], picturePath(pictures, 7));
        saveCards(state, QStringLiteral("pictures-added-to-a-card"), words, cards, edit);
    } else if (scenario == QLatin1String("card-deletion")) {
        CardEdit edit(documents);
        QList<QuestionPtr> cards = workingCopies(words);
        edit.deleteCard(cards.takeFirst());
        saveCards(state, QStringLiteral("card-with-picture-deleted"), words, cards, edit);
    } else if (scenario == QLatin1String("backup-thinning")) {
        mark(QStringLiteral("begin test-deleted"));
        if (!await(state.deleteTest(testTitled(state, QStringLiteral("漢字")))))
            fail("the test was not deleted");
        acknowledge(QStringLiteral("test-deleted"), state);
    } else if (scenario == QLatin1String("import")) {
        // An edit first, as in a session under way: the store's log then already exists on disk.
        CardEdit edit(documents);
        QList<QuestionPtr> edited = workingCopies(words);
        edited.front()->setAnswer(QStringLiteral("いぬ"));
        saveCards(state, QStringLiteral("answer-corrected"), words, edited, edit);

        QList<TransferCard> cards;
        for (int number : {4, 5, 6})
            cards.append({QStringLiteral("問%1").arg(number), QStringLiteral("答%1").arg(number),
                          picturePath(pictures, number)});
        cards.append({QStringLiteral("絵なし"), QStringLiteral("答"), QString()});
        mark(QStringLiteral("begin imported"));
        if (!await(state.importAsNewTest(QStringLiteral("読み込み"), cards)))
            fail("the import failed");
        acknowledge(QStringLiteral("imported"), state);
    } else if (scenario == QLatin1String("restore")) {
        const QList<BackupCopy> copies = Backups(documents, QStringLiteral("default")).list();
        if (copies.isEmpty())
            fail("there is no copy to restore");
        mark(QStringLiteral("begin restored ") + copies.back().path);
        if (const auto failure = await(state.restoreBackup(copies.back().path)))
            fail(qPrintable(failure->message()));
        acknowledge(QStringLiteral("restored"), state);
    } else {
        fail("no such scenario");
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        fail("usage: power_cut_session <scenario> prepare|session <documents> <pictures>");
    const QString scenario = QString::fromLocal8Bit(argv[1]);
    const bool preparing = qstrcmp(argv[2], "prepare") == 0;
    const QString documents = QString::fromLocal8Bit(argv[3]);
    const QString pictures = QString::fromLocal8Bit(argv[4]);

    // As the program starts: the lock first, then the store and the list of tests.
    LibraryLock lock(documents, QStringLiteral("default"));
    if (lock.acquire() != LibraryLock::Result::acquired)
        fail("the library is locked");
    Library library([documents] { return documents; }, QStringLiteral("default"));
    auto state = std::make_unique<AppState>(library);
    if (!await(state->fetchTests()))
        fail("the tests were not read");
    acknowledge(QStringLiteral("start"), *state);
    if (preparing)
        prepare(scenario, *state, documents, pictures);
    else
        runSession(scenario, *state, documents, pictures);
    state->finishBackups();
    state.reset();
    return 0;
}
