// The test page's and the result page's states without a window: drawing, checking, misses,
// the tracker, pause and the ways out, the score and the saving of a run, over a real store.
#include "../core/support/columns.h"
#include "../core/support/flag_rows.h"
#include "../core/support/await.h"

#include "fake_alert_presenter.h"
#include "fake_navigator.h"
#include "support/scratch_library.h"
#include "test_page_model.h"
#include "test_result_page_model.h"

#include "store/store.h"
#include "store/write_transaction.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;
using Move = FakeNavigator::Move;

// Plays TestPageModel and TestResultPageModel directly, with recording fakes for the navigator and
// the dialogs and a real library behind them. selectTestWith stores a test with its cards and
// makes it the selected one, startRun wires up a page model and draws the first card, and play
// feeds it scripted answers. What the run hands over is read from the arguments of the navigator's
// last move, and one case passes them straight on to a result page model. Saving is asynchronous,
// so those cases wait for saveFinished or for the error dialog before they look at the library.
Q_DECLARE_METATYPE(rembrix::TestFlags)

namespace {

const QStringList kRootRoutes{"/", "/exams/lives", "/exams/full", "/exams/practice", "/exams/result"};

// Question first, as the cases read best. The Question constructor takes the answer first and the
// question last, and selectTestWith does the swap.
struct CardText {
    QString question;
    QString answer;
};

// Gives 問1/答1, 問2/答2 and so on. All texts differ, so a card can be told by its question; a count
// of 0 gives an empty list.
QList<CardText> numberedCards(int count)
{
    QList<CardText> cards;
    for (int i = 1; i <= count; ++i)
        cards.append({QStringLiteral("問%1").arg(i), QStringLiteral("答%1").arg(i)});
    return cards;
}

// The first-answer flags of a run as text: "T" right, "F" missed or unanswered.
QString flagsOf(const ExamAnswers& answers)
{
    // One letter per card drawn, so its length equals answerCount. A card still open shows as "F",
    // like a missed one.
    QString flags;
    for (const auto& answer : answers)
        flags += answer.right ? u'T' : u'F';
    return flags;
}

// Answer-view pieces as text, one piece at a time: a marked piece in brackets behind the sign
// of its mark, "+" added, "~" changed, "-" missing; "(~😀)" is one piece, "(~a)(~b)" two.
QString piecesText(const QVariantList& pieces)
{
    static const QHash<QString, QChar> signs{{"added", u'+'}, {"changed", u'~'}, {"missing", u'-'}};
    QString text;
    for (const QVariant& piece : pieces) {
        const QVariantMap map = piece.toMap();
        const QString mark = map.value("mark").toString();
        // A piece with no mark is added bare. {"mark": "missing", "text": "b"} becomes "(-b)".
        text += mark.isEmpty() ? map.value("text").toString()
                               : QStringLiteral("(%1%2)").arg(signs.value(mark)).arg(map.value("text").toString());
    }
    return text;
}

} // namespace

class ExamViewModelsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScratchLibrary> scratch_;
    // Borrowed from scratch_, like state_, and valid only between init and cleanup.
    Library* library_ = nullptr;
    AppState* state_ = nullptr;
    TestPtr test_;
    // Some cases put in another one with a different stack. They must do so before startRun or
    // setUpPage, since the page keeps the bare pointer it is given.
    std::unique_ptr<FakeNavigator> navigator_;
    std::unique_ptr<FakeAlertPresenter> alerts_;

    // Adds the test, then its cards, and selects it last, so a page started afterwards finds a
    // complete test. The same images go to each card.
    void selectTestWith(const QList<CardText>& texts, TestFlags flags = {}, const QStringList& images = {})
    {
        test_ = std::make_shared<Test>(state_->allTests().size(), QStringLiteral("英単語"), flags);
        QVERIFY(await(state_->addTest(test_)));
        QList<QuestionPtr> cards;
        // cards.size() counts 0, 1, 2 while the list grows and gives the cards the order that
        // getOrderedQuestions later returns them in.
        for (const CardText& text : texts)
            cards.append(std::make_shared<Question>(text.answer, images, cards.size(), text.question));
        QVERIFY(await(library_->upsertQuestions(cards, test_)));
        state_->setSelectedTest(test_);
    }

    // A page handed what QML hands it: this test's state, navigator and dialogs, and its route's
    // arguments.
    template <typename Page>
    void setUpPage(Page& page, const QVariantMap& arguments)
    {
        // Everything has to be in place before start(), which draws the first card of a run or
        // scores and saves a result.
        page.setAppState(state_);
        page.setNavigator(navigator_.get());
        page.setAlertsProperty(alerts_.get());
        page.setArguments(arguments);
    }

    // A fixed seed makes the draw order the same each time the case runs. The caller owns the
    // model.
    std::unique_ptr<TestPageModel> startRun(const ExamRoute& route, int seed = 7)
    {
        auto run = std::make_unique<TestPageModel>(RandomSource::seeded(seed));
        // Takes the arguments from the real route builder, so the packing and unpacking of route
        // arguments is tested along with the page.
        setUpPage(*run, routes::exam(route).arguments);
        run->start();
        return run;
    }
    // No list of cards means that the run uses the whole selected test.
    std::unique_ptr<TestPageModel> startRun(TestMode mode) { return startRun(ExamRoute{mode, std::nullopt}); }

    // What the last move handed to the page it opened.
    template <typename Arguments>
    Arguments lastHandedOver() const
    {
        // Needs at least one recorded move. Arguments of another type give a default value, which
        // then fails the caller's comparison.
        const std::optional<Arguments> arguments = routes::argumentsOf<Arguments>(navigator_->calls.back().arguments);
        return arguments.value_or(Arguments{});
    }

    // 'r' types the accepted answer of the card on screen, 'w' a wrong one.
    static void play(TestPageModel& run, const QString& script)
    {
        // The expected text is read anew at each step. In "wr" the "r" corrects the card just
        // missed, so the two steps settle one card; in "rr" they settle two.
        for (const QChar step : script)
            run._checkAnswer(step == u'r' ? run.expectedText() : QStringLiteral("違う"));
    }

    int resultPushes() const
    {
        // Counts just the pushes of the result route, so a run that handed over twice would show
        // as 2.
        return int(std::count_if(navigator_->calls.begin(), navigator_->calls.end(), [](const auto& call) {
            return call.move == Move::push && call.route == QStringLiteral("/exams/result");
        }));
    }

private slots:
    void init()
    {
        scratch_ = std::make_unique<ScratchLibrary>();
        library_ = scratch_->library.get();
        state_ = scratch_->state.get();
        // The stack looks as if a full exam page were already open on top of the home page. Cases
        // that check the stack in another mode bring their own.
        navigator_ = std::make_unique<FakeNavigator>(QStringList{"/", "/exams/full"}, kRootRoutes);
        alerts_ = std::make_unique<FakeAlertPresenter>();
    }

    // The fakes and the test go first. The library goes last, after the pointers into it have been
    // cleared.
    void cleanup()
    {
        alerts_.reset();
        navigator_.reset();
        test_.reset();
        state_ = nullptr;
        library_ = nullptr;
        scratch_.reset();
    }

    void runsFollowTheirMode_data()
    {
        // flags holds one letter per card drawn, and in a run that has not ended the last letter
        // is the open card.
        addColumns<int, int, QString, int, QString, QString, bool>("mode", "cards", "script", "misses", "flags", "rate",
                                                                   "ended");

        const int full = int(TestMode::full), lives = int(TestMode::lives), practice = int(TestMode::practice);
        // The rate stays "- %" as long as just one card has been drawn, even after it is answered
        // right and the run is over.
        QTest::newRow("full: one card, right") << full << 1 << "r" << 0 << "T"
                                               << "- %" << true;
        QTest::newRow("full: every card once") << full << 3 << "rrr" << 0 << "TTT"
                                               << "100%" << true;
        // The miss counts in the rate at once: 2 right of 3 is 66.6…, shown as 66. The end has to
        // wait for the correction.
        QTest::newRow("full: ends only after the last miss is corrected") << full << 3 << "rrw" << 1 << "TTF"
                                                                          << "66%" << false;
        QTest::newRow("full: last card corrected") << full << 3 << "rrwr" << 1 << "TTF"
                                                   << "66%" << true;
        QTest::newRow("first miss: still no rate") << full << 3 << "w" << 1 << "F"
                                                   << "- %" << false;
        QTest::newRow("right then missed: 50") << full << 3 << "rw" << 1 << "TF"
                                               << "50%" << false;
        // The third "F" is the newly drawn card. It is left out of the rate, which stays at 1
        // right of 2.
        QTest::newRow("after the retype and the next draw: still 50") << full << 3 << "rwr" << 1 << "TFF"
                                                                      << "50%" << false;
        // The second "w" falls on the same card, so there is one miss. The last "F" is the card
        // drawn after the correction.
        QTest::newRow("two wrong attempts count one miss") << full << 3 << "wwr" << 1 << "FF"
                                                           << "0%" << false;
        // 29 right of 50 settled: 57.99… in double, shown as 57.
        QTest::newRow("rate is truncated") << full << 60 << QString("r").repeated(29) + QString("wr").repeated(21) << 21
                                           << QString("T").repeated(29) + QString("F").repeated(22) << "57%" << false;
        // Three misses are corrected and a fourth card is open, hence four letters for three
        // misses.
        QTest::newRow("lives: three misses and the run goes on") << lives << 3 << "wrwrwr" << 3 << "FFFF"
                                                                 << "0%" << false;
        QTest::newRow("lives: the fourth miss ends it once corrected") << lives << 3 << "wrwrwrwr" << 4 << "FFFF"
                                                                       << "0%" << true;
        // Two right and four missed make 2 of 6, or 33%. The run is still open because the last
        // miss has not been retyped.
        QTest::newRow("lives: the fourth miss alone does not end it") << lives << 3 << "rrwrwrwrw" << 4 << "TTFFFF"
                                                                      << "33%" << false;
        // Two cards answered 30 times: a lives run draws cards again, so its length is not bounded
        // by the number of cards.
        QTest::newRow("lives: right answers never end it")
            << lives << 2 << QString("r").repeated(30) << 0 << QString("T").repeated(30) + "F"
            << "100%" << false;
        QTest::newRow("practice never ends by itself")
            << practice << 2 << QString("wr").repeated(6) << 6 << QString("F").repeated(7) << "0%" << false;
        // With a single card the next draw has to give the same card again.
        QTest::newRow("practice on one card") << practice << 1 << "rrr" << 0 << "TTTF"
                                              << "100%" << false;
    }

    void runsFollowTheirMode()
    {
        QFETCH(int, mode);
        QFETCH(int, cards);
        QFETCH(QString, script);
        QFETCH(int, misses);
        QFETCH(QString, flags);
        QFETCH(QString, rate);
        QFETCH(bool, ended);

        selectTestWith(numberedCards(cards));
        auto run = startRun(TestMode(mode));
        // The number of cards at the start, which later draws do not change. answerCount is 1 at
        // once because start() has already drawn a card.
        QCOMPARE(run->initialQuestionCount(), cards);
        QCOMPARE(run->answerCount(), 1);
        play(*run, script);

        QCOMPARE(run->missCount(), misses);
        QCOMPARE(flagsOf(run->answers()), flags);
        QCOMPARE(run->answerCount(), int(flags.size()));
        QCOMPARE(run->rateText(), rate);
        QCOMPARE(run->isFinished(), ended);
        // Checks both directions: an ended run pushes the result page exactly once and an open one
        // not at all.
        QCOMPARE(resultPushes(), ended ? 1 : 0);
        if (ended) {
            const ExamResultRoute result = lastHandedOver<ExamResultRoute>();
            QCOMPARE(flagsOf(result.answers), flags);
            QCOMPARE(result.mode, TestMode(mode));
            // The run passes its test on with the answers, so the result page need not work it out
            // from the cards.
            QCOMPARE(result.test, test_);
        }
        // The run draws from its own copy: the test keeps every card.
        QCOMPARE(test_->questions().size(), cards);
    }

    void fullRunCountsUpOverTheTotal()
    {
        selectTestWith(numberedCards(4));
        auto run = startRun(TestMode::full);
        QSet<QString> seen;
        for (int drawn = 1; drawn <= 4; ++drawn) {
            QCOMPARE(run->answerCount(), drawn);
            QCOMPARE(run->initialQuestionCount(), 4);
            seen.insert(run->questionText());
            play(*run, "r");
        }
        // Four draws gave four different questions, so a full run does not repeat a card.
        QCOMPARE(seen.size(), 4);
        QCOMPARE(resultPushes(), 1);
    }

    void answersAfterTheEndAreIgnored()
    {
        selectTestWith(numberedCards(1));
        auto run = startRun(TestMode::full);
        play(*run, "r");
        QCOMPARE(resultPushes(), 1);
        // A second Enter while the result page slides in: no second hand-over, no crash.
        play(*run, "rw");
        QCOMPARE(resultPushes(), 1);
        QCOMPARE(run->missCount(), 0);
        QCOMPARE(flagsOf(run->answers()), QStringLiteral("T"));
    }

    void wrongAnswersShakeAndShowTheAnswer()
    {
        selectTestWith({{"犬", "[お・ご]飯・ライス"}});
        auto run = startRun(TestMode::practice);
        QList<bool> shakes;
        // Records each change in turn. Reading the property after the answer would show only its
        // final value, false.
        connect(run.get(), &TestPageModel::shouldShakeChanged, [&] { shakes.append(run->shouldShake()); });
        QSignalSpy focus(run.get(), &TestPageModel::focusRequested);

        QCOMPARE(run->hint(), QStringLiteral("答えを入力"));
        play(*run, "ww");
        // Each wrong answer raises the flag and lowers it again at once. Were it left true, the
        // second miss would cause no change signal and no shake.
        QCOMPARE(shakes, (QList<bool>{true, false, true, false}));
        QVERIFY(!run->shouldShake());
        QVERIFY(run->isShowingAnswer());
        QCOMPARE(run->expectedText(), QStringLiteral("[お・ご]飯・ライス"));
        QCOMPARE(run->hint(), QStringLiteral("正しい答えを入力"));
        // One focus request for each wrong answer, so that the user can go on typing.
        QCOMPARE(focus.size(), 2);

        // [お・ご]飯 stands for 飯 with either of the two in front, so ご飯 is accepted without the
        // brackets.
        run->_checkAnswer(QStringLiteral("ご飯"));
        QVERIFY(!run->isShowingAnswer());
        QCOMPARE(run->missCount(), 1);
        // Still the four changes of the two misses: an accepted answer does not shake the field.
        QCOMPARE(shakes.size(), 4);
    }

    // The expected columns use the notation of piecesText.
    void aMissIsLinedUpWithTheNearestAnswer_data()
    {
        addColumns<QString, TestFlags, QString, QString, QString>("answer", "flags", "typed", "typedPieces",
                                                                  "nearestPieces");
        const TestFlags none{};
        QTest::newRow("kana changed") << "りんご" << none << "りんこ"
                                      << "りん(~こ)"
                                      << "りん(~ご)";
        QTest::newRow("kanji changed") << "東京" << none << "東都"
                                       << "東(~都)"
                                       << "東(~京)";
        // The b left out is marked only in the nearest answer. The typed line has nothing at that
        // place to mark.
        QTest::newRow("missing") << "abc" << none << "ac"
                                 << "ac"
                                 << "a(-b)c";
        QTest::newRow("added") << "東京" << none << "東京都"
                               << "東京(+都)"
                               << "東京";
        // With nothing typed, the typed line has no pieces and the nearest answer is missing
        // character by character.
        QTest::newRow("nothing typed") << "りんご" << none << ""
                                       << ""
                                       << "(-り)(-ん)(-ご)";
        // The nearest alternative, written without brackets, not the stored text.
        QTest::newRow("alternatives") << "[お]茶・ティー" << none << "お菜"
                                      << "お(~菜)"
                                      << "お(~茶)";
        // The flipped card expects 犬, so 小 and 屋 are both extra, each as a piece of its own.
        QTest::newRow("flipped") << "犬" << TestFlags{.flipTerms = true} << "犬小屋"
                                 << "犬(+小)(+屋)"
                                 << "犬";
        // With kana folded, り matches リ and ん matches ン, while each side is still shown as
        // written. Only the last character differs.
        QTest::newRow("kana folded") << "リンゴ" << TestFlags{.ignoreKana = true} << "りんこ"
                                     << "りん(~こ)"
                                     << "リン(~ゴ)";
        // Whole characters: a surrogate pair, an emoji with its skin tone, a kana with its
        // combining sound mark.
        QTest::newRow("emoji") << "😀🍎" << none << "😀🍏"
                               << "😀(~🍏)"
                               << "😀(~🍎)";
        // A thumb with and without a skin tone are two different whole characters, so the tone
        // alone is not shown as missing.
        QTest::newRow("skin tone") << "👍🏽OK" << none << "👍OK"
                                   << "(~👍)OK"
                                   << "(~👍🏽)OK";
        QTest::newRow("combining mark") << "か\u3099き" << none << "かき"
                                        << "(~か)き"
                                        << "(~か\u3099)き";
    }

    void aMissIsLinedUpWithTheNearestAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(TestFlags, flags);
        QFETCH(QString, typed);
        QFETCH(QString, typedPieces);
        QFETCH(QString, nearestPieces);
        // A flipped card expects its question side.
        selectTestWith(
            {flags.flipTerms ? CardText{answer, QStringLiteral("dog")} : CardText{QStringLiteral("問"), answer}},
            flags);
        auto run = startRun(TestMode::practice);
        // Before a miss there is nothing to compare, so the list is empty.
        QCOMPARE(run->typedPieces(), QVariantList{});

        // Makes a first miss that the second must replace, in the pieces as well as in the typed
        // text.
        run->_checkAnswer(QStringLiteral("x"));
        run->_checkAnswer(typed);
        QCOMPARE(run->typedText(), typed); // the last wrong answer, not the first
        QCOMPARE(piecesText(run->typedPieces()), typedPieces);
        QCOMPARE(piecesText(run->nearestPieces()), nearestPieces);
        // Holds one entry per card drawn, not per attempt. The second wrong answer overwrote the
        // "x".
        QCOMPARE(run->typedAnswers(), QStringList{typed});

        // The next card starts clean; the missed one keeps what was typed for it. The stored text
        // as a whole is always accepted.
        run->_checkAnswer(run->expectedText());
        QVERIFY(!run->isShowingAnswer());
        QCOMPARE(run->typedText(), QString());
        QCOMPARE(run->typedPieces(), QVariantList{});
        QCOMPARE(run->nearestPieces(), QVariantList{});
        // The card drawn next adds an empty entry, so the list stays in step with the answers.
        QCOMPARE(run->typedAnswers(), (QStringList{typed, QString()}));
    }

    void flippedCardsAskTheOtherSide()
    {
        selectTestWith({{"dog", "犬"}}, TestFlags{.allowError = false, .flipTerms = true});
        auto run = startRun(TestMode::practice);
        QCOMPARE(run->questionText(), QStringLiteral("犬"));
        QCOMPARE(run->expectedText(), QStringLiteral("dog"));
        // Typing back the side on screen is a miss: only the other side is expected.
        run->_checkAnswer(QStringLiteral("犬"));
        QCOMPARE(run->missCount(), 1);
        run->_checkAnswer(QStringLiteral("dog"));
        QVERIFY(!run->isShowingAnswer());
    }

    // A space left at the end of a typed answer (by the keyboard or an input method) is not a
    // miss; one at the start still is.
    void aTrailingSpaceIsNotAMiss()
    {
        selectTestWith({{"問", "brackets"}});
        auto run = startRun(TestMode::practice);
        run->_checkAnswer(QStringLiteral(" brackets"));
        QCOMPARE(run->missCount(), 1);
        // Ends in a full-width space and an ordinary one, and both are ignored.
        run->_checkAnswer(QStringLiteral("brackets\u3000 "));
        QVERIFY(!run->isShowingAnswer());
        QCOMPARE(run->missCount(), 1);
    }

    void switchesAreReadAtEveryAnswer()
    {
        selectTestWith({{"問", "ありがとうございます"}});
        auto run = startRun(TestMode::practice);
        run->_checkAnswer(QStringLiteral("ありがとうございまス"));
        QCOMPARE(run->missCount(), 1);
        // Changed on the test while the run is open. The text just refused, one character off in
        // ten, passes on the next try without a new run.
        test_->setAllowError(true);
        run->_checkAnswer(QStringLiteral("ありがとうございまス"));
        QVERIFY(!run->isShowingAnswer());
        // The answer now accepted corrects the card; it does not take back the miss already
        // counted.
        QCOMPARE(run->missCount(), 1);
    }

    // The settings page's two folding switches reach the check as they stand at each answer.
    void foldingSwitchesAreReadAtEveryAnswer_data()
    {
        addColumns<QString, QString, bool>("answer", "typed", "kana");
        QTest::newRow("katakana for hiragana") << "りんご"
                                               << "リンゴ" << true;
        QTest::newRow("full-width for half-width") << "ABC12"
                                                   << "ＡＢＣ１２" << false;
    }

    void foldingSwitchesAreReadAtEveryAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, typed);
        QFETCH(bool, kana);
        selectTestWith({{"問", answer}});
        auto run = startRun(TestMode::practice);
        run->_checkAnswer(typed);
        QCOMPARE(run->missCount(), 1);
        // The other switch does not let it pass.
        kana ? test_->setIgnoreWidth(true) : test_->setIgnoreKana(true);
        // Only the switch that does not fit this row is on, so the same text must still be
        // refused.
        run->_checkAnswer(typed);
        QVERIFY(run->isShowingAnswer());
        kana ? test_->setIgnoreKana(true) : test_->setIgnoreWidth(true);
        run->_checkAnswer(typed);
        QVERIFY(!run->isShowingAnswer());
        // The miss is corrected and the next draw made, so two cards have been drawn although the
        // test has one.
        QCOMPARE(run->answerCount(), 2);
    }

    void pausedRunsTakeNoAnswers()
    {
        selectTestWith(numberedCards(2));
        auto run = startRun(TestMode::lives);
        QSignalSpy focus(run.get(), &TestPageModel::focusRequested);
        run->pause();
        QVERIFY(run->isPaused());
        // Tries a wrong and a right answer, since neither may count a miss nor draw a card during
        // the pause.
        play(*run, "wr");
        QCOMPARE(run->answerCount(), 1);
        QCOMPARE(run->missCount(), 0);
        run->_unpause();
        QVERIFY(!run->isPaused());
        // Going on asks for the focus once, so that typing can start again without a click.
        QCOMPARE(focus.size(), 1);

        auto practice = startRun(TestMode::practice);
        practice->pause();
        // Practice has no pause: the call leaves the run as it was.
        QVERIFY(!practice->isPaused());
    }

    void waysOutAskFirst_data()
    {
        // stack is the navigator's stack afterwards. Restarting and cancelling expect the same
        // one, so the recorded moves tell them apart.
        addColumns<QString, bool, QString, QString, QStringList>("button", "confirms", "title", "confirmText", "stack");
        QTest::newRow("leave") << "leave" << true << "前の画面に戻りますか？"
                               << "戻る" << QStringList{"/"};
        QTest::newRow("leave cancelled") << "leave" << false << "前の画面に戻りますか？"
                                         << "戻る" << QStringList{"/", "/exams/lives"};
        QTest::newRow("restart") << "restart" << true << "テストをやり直しますか？"
                                 << "やり直す" << QStringList{"/", "/exams/lives"};
        QTest::newRow("restart cancelled") << "restart" << false << "テストをやり直しますか？"
                                           << "やり直す" << QStringList{"/", "/exams/lives"};
    }

    void waysOutAskFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, confirms);
        QFETCH(QString, title);
        QFETCH(QString, confirmText);
        QFETCH(QStringList, stack);

        // Starts with the lives page on top, so that both going back and replacing can be seen in
        // the stack.
        navigator_ = std::make_unique<FakeNavigator>(QStringList{"/", "/exams/lives"}, kRootRoutes);
        // The answer that the fake dialog will give, set before the way out is called.
        alerts_->confirms = confirms;
        selectTestWith(numberedCards(2));
        auto run = startRun(TestMode::lives);
        run->pause();
        if (button == "leave")
            run->leave();
        else
            run->restart();

        QCOMPARE(alerts_->calls.size(), std::size_t(1));
        const auto& dialog = alerts_->calls.front();
        QVERIFY(dialog.confirmationType == ConfirmationType::custom);
        QCOMPARE(dialog.title, title);
        QCOMPARE(dialog.text, QStringLiteral("このテストは記録されません。"));
        QCOMPARE(dialog.confirmText, confirmText);
        QCOMPARE(navigator_->stack, stack);
        // One move when confirmed and none when cancelled.
        QCOMPARE(navigator_->calls.size(), std::size_t(confirms ? 1 : 0));
        // Restarting must replace the page. A push would leave the old run underneath.
        if (confirms && button == "restart")
            QCOMPARE(navigator_->calls.front().move, Move::replace);
        // The model does not resume itself even when confirmed. A restart gets its fresh run from
        // the page that the navigator opens.
        QCOMPARE(run->isPaused(), true);
    }

    void practiceExitLeavesAtOnce()
    {
        navigator_ = std::make_unique<FakeNavigator>(QStringList{"/", "/exams/practice"}, kRootRoutes);
        selectTestWith(numberedCards(2));
        auto run = startRun(TestMode::practice);
        // Stops on an uncorrected miss, so leaving is possible even while the answer is being
        // shown.
        play(*run, "wrw");
        run->exitPractice();
        QCOMPARE(navigator_->stack, QStringList{"/"});
        QVERIFY(alerts_->calls.empty());
    }

    void imagesAreShownFromTheDocumentsFolderOnly()
    {
        QFile picture(QDir(scratch_->documents.path()).filePath("picture"));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        // The model only hands out a file URL and does not open the picture, so the contents need
        // not be an image.
        picture.write("not decoded here");
        picture.close();
        // One file that exists, one that does not, one path that leads out of the folder and one
        // absolute path. Only the first gives a URL; the others give empty entries in the same
        // places.
        selectTestWith({{"犬", "dog"}}, TestFlags{.allowError = false, .flipTerms = true},
                       {"picture", "missing", "../picture", "/etc/passwd"});
        auto run = startRun(TestMode::practice);
        // Missing or unsafe names keep their place, shown as loaders; flipped cards keep their images.
        QCOMPARE(run->imageSources(), (QStringList{QUrl::fromLocalFile(picture.fileName()).toString(), "", "", ""}));
    }

    void aTestWithoutCardsDrawsNothing()
    {
        selectTestWith({});
        auto run = startRun(TestMode::full);
        QVERIFY(!run->hasQuestion());
        play(*run, "rw");
        // 0 and not 1, because nothing could be drawn. An empty full run is not taken as finished
        // either, so no result page opens.
        QCOMPARE(run->answerCount(), 0);
        QVERIFY(navigator_->calls.empty());
    }

    // --- the result page ----------------------------------------------------------

    void resultShowsTheScoreAndStoresTheRunOnce_data()
    {
        addColumns<int, int, int, QString>("mode", "right", "total", "scoreText");
        QTest::newRow("full, 7 of 10") << int(TestMode::full) << 7 << 10 << "正解率 70%";
        QTest::newRow("full, 1 of 1") << int(TestMode::full) << 1 << 1 << "正解率 100%";
        // 8 of 12 is 66.6…, and the fraction is cut off, not rounded up to 67.
        QTest::newRow("lives, 8 of 12") << int(TestMode::lives) << 8 << 12 << "正解率 66%";
        // Must give the same 57 as the test page shows for 29 of 50, so the number does not jump
        // between the two pages.
        QTest::newRow("full, 29 of 50") << int(TestMode::full) << 29 << 50 << "正解率 57%";
    }

    void resultShowsTheScoreAndStoresTheRunOnce()
    {
        QFETCH(int, mode);
        QFETCH(int, right);
        QFETCH(int, total);
        QFETCH(QString, scoreText);

        selectTestWith(numberedCards(total));
        const QList<QuestionPtr> cards = test_->questions().values();
        ExamAnswers answers;
        // The first cards count as right and the rest as missed. Which card falls on which side
        // does not matter, since only the numbers are checked.
        for (int i = 0; i < total; ++i)
            answers.append({cards.at(i), i < right});

        TestResultPageModel result;
        setUpPage(result, routes::examResult({answers, TestMode(mode)}).arguments);
        // Attached before start(), so the signal cannot be missed.
        QSignalSpy saved(&result, &TestResultPageModel::saveFinished);
        result.start();
        result.start(); // a rebuild neither recounts nor stores again

        QVERIFY(result.isReady());
        QCOMPARE(result.isFull(), mode == int(TestMode::full));
        QCOMPARE(result.correctCount(), right);
        QCOMPARE(result.questionCount(), total);
        QCOMPARE(result.scoreText(), scoreText);
        QTRY_COMPARE(saved.size(), 1);
        // The signal's argument tells whether the save succeeded.
        QCOMPARE(saved.first().first().toBool(), true);
        QVERIFY(alerts_->calls.empty());

        const auto records = await(library_->getAllRecords(test_));
        QVERIFY(records);
        QCOMPARE(records->size(), 1);
        QCOMPARE(records->first()->correctQuestions().size(), right);
        QCOMPARE(records->first()->incorrectQuestions().size(), total - right);
        QCOMPARE(records->first()->testMode(), std::int64_t(mode));
    }

    void aRunWhoseFirstCardIsInNoTestIsStoredWithItsTest()
    {
        selectTestWith(numberedCards(1));
        // Taken out of every test while the run went on: its test link reads as nothing.
        auto loose = std::make_shared<Question>("a", QStringList{}, 9, "loose");
        auto store = await(library_->store());
        // Writes the card straight into the store without linking it to a test, which
        // upsertQuestions would do.
        auto transaction = std::make_shared<WriteTransaction>(*store);
        transaction->put(loose);
        // Waits for the commit, so the store knows the card before the record links to it. An
        // unknown card would have the record refused.
        await(store->commit(transaction));

        TestResultPageModel result;
        // The route names the test, because the first card cannot lead to it.
        setUpPage(result,
                  routes::examResult(
                      {ExamAnswers{{loose, true}, {test_->questions().values().first(), false}}, TestMode::full, test_})
                      .arguments);
        QSignalSpy saved(&result, &TestResultPageModel::saveFinished);
        result.start();
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toBool(), true);
        QVERIFY(alerts_->calls.empty());
        // Found under test_, so the record was linked to the test from the route.
        QCOMPARE(await(library_->getAllRecords(test_))->size(), 1);
    }

    void failedSaveShowsTheErrorOnce()
    {
        selectTestWith(numberedCards(1));
        ExamAnswers answers{{test_->questions().values().first(), true}};
        // A card that was never stored cannot be linked: the store refuses the whole record.
        answers.append({std::make_shared<Question>("a", QStringList{}, 9, "q"), false});
        TestResultPageModel result;
        setUpPage(result, routes::examResult({answers, TestMode::full}).arguments);
        QSignalSpy saved(&result, &TestResultPageModel::saveFinished);
        result.start();
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toBool(), false);
        QCOMPARE(alerts_->calls.size(), std::size_t(1));
        QVERIFY(alerts_->calls.front().errorType == ErrorType::save);
        // The score stands although nothing was stored: 1 right of 2.
        QCOMPARE(result.scoreText(), QStringLiteral("正解率 50%"));
        QVERIFY(await(library_->getAllRecords(test_))->isEmpty());
    }

    void failedSaveAfterThePageHasGoneStillSaysSo()
    {
        selectTestWith(numberedCards(1));
        ExamAnswers answers{{test_->questions().values().first(), true},
                            {std::make_shared<Question>("a", QStringList{}, 9, "q"), false}};
        auto result = std::make_unique<TestResultPageModel>();
        setUpPage(*result, routes::examResult({answers, TestMode::lives}).arguments);
        result->start();
        // Destroys the model while its save is still under way. The navigator and the alerts live
        // on, and the error must reach them without the model.
        result.reset();
        QTRY_COMPARE(alerts_->calls.size(), std::size_t(1));
        QVERIFY(alerts_->calls.front().errorType == ErrorType::save);
    }

    void missedCardsAreListedOnceWithTheirLastAnswer_data()
    {
        addFlagRows("flipTerms", {{"as written", false}, {"flipped", true}});
    }

    void missedCardsAreListedOnceWithTheirLastAnswer()
    {
        QFETCH(bool, flipTerms);
        selectTestWith(numberedCards(3), TestFlags{.flipTerms = flipTerms});
        // The typed texts and the expected list refer to cards by position, so they are taken in
        // their fixed order.
        const auto ordered = test_->getOrderedQuestions();
        const QList<QuestionPtr> cards(ordered.begin(), ordered.end());
        // A lives run: card 1 missed twice, card 2 right twice, card 3 missed once with nothing typed.
        const ExamAnswers answers{
            {cards[0], false}, {cards[1], true}, {cards[0], false}, {cards[2], false}, {cards[1], true}};
        TestResultPageModel result;
        // The typed texts go with the answers by position: "答え" and "答1x" belong to the two misses
        // of card 1. The list is one shorter than the answers, and the answer without an entry is
        // a right one.
        setUpPage(result, routes::examResult({answers, TestMode::lives, test_, {"答え", "", "答1x", ""}}).arguments);
        QSignalSpy saved(&result, &TestResultPageModel::saveFinished);
        result.start();

        QVERIFY(result.isRecorded());
        QTRY_COMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toBool(), true);
        // A flipped test lists the cards as they were asked, so the expected question and answer
        // change places.
        const auto shown = [&](const char* question, const char* answer, const char* typed) {
            return QVariantMap{{"question", flipTerms ? answer : question},
                               {"answer", flipTerms ? question : answer},
                               {"typed", typed}};
        };
        // Card 1 appears once, with its last wrong text 答1x and not 答え. Card 3 keeps its place
        // with an empty text.
        QCOMPARE(result.missedCards(), (QVariantList{shown("問1", "答1", "答1x"), shown("問3", "答3", "")}));

        result.repeatMissed();
        QCOMPARE(navigator_->calls.back().move, Move::replace);
        // The missed cards of a lives run are repeated as a full run, which shows each of them
        // once and then ends.
        QCOMPARE(navigator_->calls.back().route, QStringLiteral("/exams/full"));
        QCOMPARE(lastHandedOver<ExamRoute>().mode, TestMode::full);
        QCOMPARE(lastHandedOver<ExamRoute>().cards, (ExamCards{cards[0], cards[2]}));
    }

    void aRunOfMissedCardsTakesThemAloneAndIsNotStored()
    {
        selectTestWith(numberedCards(4));
        const auto ordered = test_->getOrderedQuestions();
        const QList<QuestionPtr> cards(ordered.begin(), ordered.end());
        navigator_ = std::make_unique<FakeNavigator>(QStringList{"/", "/exams/full"}, kRootRoutes);
        // Takes the second and fourth of four cards, so a run that fell back on the whole test
        // would show in the count.
        auto run = startRun({TestMode::full, ExamCards{cards[1], cards[3]}});
        QVERIFY(!run->isRecorded());
        QCOMPARE(run->initialQuestionCount(), 2);
        // One card missed and corrected, the other right: two cards drawn, and the run is over.
        play(*run, "wrr");
        QCOMPARE(run->answerCount(), 2);
        QCOMPARE(resultPushes(), 1);
        // The two cards may be drawn in either order, so both are accepted.
        QVERIFY(
            (ExamCards{run->answers()[0].question, run->answers()[1].question} == ExamCards{cards[1], cards[3]})
            || (ExamCards{run->answers()[0].question, run->answers()[1].question} == ExamCards{cards[3], cards[1]}));
        // Copied now, because again() and restart() below add moves and calls.back() would then be
        // another one.
        const QVariantMap handedOver = navigator_->calls.back().arguments;
        QCOMPARE(lastHandedOver<ExamResultRoute>().recorded, false);
        QCOMPARE(lastHandedOver<ExamResultRoute>().typed, (QStringList{"違う", ""}));

        TestResultPageModel result;
        setUpPage(result, handedOver);
        QSignalSpy saved(&result, &TestResultPageModel::saveFinished);
        result.start();
        QVERIFY(!result.isRecorded());
        QCOMPARE(result.scoreText(), QStringLiteral("正解率 50%"));
        QCOMPARE(result.missedCards().size(), 1);

        // Again runs the same two cards, still unrecorded.
        result.again();
        QCOMPARE(navigator_->calls.back().route, QStringLiteral("/exams/full"));
        ExamCards again = lastHandedOver<ExamRoute>().cards.value_or(ExamCards{});
        // Sorted by their place in the test, since the cards come back in an order the case does
        // not fix.
        std::sort(again.begin(), again.end(),
                  [](const QuestionPtr& a, const QuestionPtr& b) { return a->order() < b->order(); });
        QCOMPARE(again, (ExamCards{cards[1], cards[3]}));

        // Restarting from the pause keeps the cards too.
        auto second = startRun(lastHandedOver<ExamRoute>(), 3);
        second->pause();
        second->restart();
        QCOMPARE(lastHandedOver<ExamRoute>().cards.value_or(ExamCards{}).size(), 2);

        // The store works in order: a write started here would be done before this read.
        QVERIFY(await(library_->getAllRecords(test_))->isEmpty());
        QCOMPARE(saved.size(), 0);
        // Stays without a value, since no save was ever started.
        QVERIFY(!result.saveOutcome());
        QCOMPARE(alerts_->calls.size(), std::size_t(1)); // the restart's confirmation, no error
    }

    void resultButtons()
    {
        navigator_ = std::make_unique<FakeNavigator>(QStringList{"/", "/exams/lives", "/exams/result"}, kRootRoutes);
        selectTestWith(numberedCards(1));
        TestResultPageModel result;
        setUpPage(
            result,
            routes::examResult({ExamAnswers{{test_->questions().values().first(), false}}, TestMode::lives}).arguments);
        QSignalSpy saved(&result, &TestResultPageModel::saveFinished);
        result.start();
        result.again();
        // again() replaces only the result page on top. The lives page that was below it stays.
        QCOMPARE(navigator_->stack, (QStringList{"/", "/exams/lives", "/exams/lives"}));
        // Called on the same model after again(), so the stack holds more than the result page
        // when it is cleared.
        result.close();
        // One fresh home page, and nothing of the run left under it.
        QCOMPARE(navigator_->stack, (QStringList{"/"}));
        QCOMPARE(navigator_->calls.back().move, Move::reset);
        // The library must outlive its writes.
        QTRY_COMPARE(saved.size(), 1);
    }

    void resultWithoutItsArgumentsStoresNothing()
    {
        selectTestWith(numberedCards(1));
        TestResultPageModel result;
        // The map of keys an older page handed over is no run either.
        setUpPage(result, {{"questions", QStringLiteral("not a run")}, {"mode", QVariant::fromValue(TestMode::full)}});
        // Must come before start(). The warning is also required: Qt Test fails the case if it
        // does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("needs a finished run"));
        result.start();
        QVERIFY(!result.isReady());
        // -1 stands for no score, which keeps it apart from a run with nothing right.
        QCOMPARE(result.score(), -1);
        // Lets anything that start() may have queued run before the library is read, so a late
        // write would be noticed.
        QCoreApplication::processEvents();
        QVERIFY(await(library_->getAllRecords(test_))->isEmpty());
    }
};

// The models need no window, so an application object without a GUI is enough. The moc include
// below belongs to the Q_OBJECT class in this .cpp file.
QTEST_GUILESS_MAIN(ExamViewModelsTest)
#include "tst_exam_view_models.moc"
