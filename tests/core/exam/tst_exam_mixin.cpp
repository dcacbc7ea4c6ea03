/*
 * Checks ExamMixin with fixed examples for writing out the accepted answers, judging a text
 * against them and drawing the next card. The answer tests build a small card, pass it through a
 * public method and compare with a verdict or list written by hand. Some expected texts are too
 * large to write out, which shows that judging does not depend on the list. The drawing tests use
 * seeded random sources and hand in a pool that the draw itself changes: repeating modes leave the
 * drawn card last, a full run takes it out. That pool is the only link between draws besides the
 * random source.
 */
#include "exam/exam_mixin.h"
#include "model/question.h"
#include "model/test_mode.h"

#include <QSet>
#include "../support/columns.h"
#include "../support/statistics.h"

#include <QTest>

#include <array>
#include <optional>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Takes the question first, while the Question constructor takes the answer first, so the two
// cross over here.
QuestionPtr card(const QString& question, const QString& answer)
{
    return std::make_shared<Question>(answer, QStringList{}, 0, question);
}

// Creates separate objects with texts q0/a0, q1/a1 and so on. The drawing tests compare pointers,
// so each card has to be an object of its own.
QList<QuestionPtr> cards(int count)
{
    QList<QuestionPtr> pool;
    for (int i = 0; i < count; ++i)
        pool.append(card(QStringLiteral("q%1").arg(i), QStringLiteral("a%1").arg(i)));
    return pool;
}

// Puts the expected text on the answer side and judges with flipTerms false; "unused" only fills
// the question side.
bool isCorrect(const QString& expected, const QString& input, bool allowError)
{
    return ExamMixin::isAnswerCorrect(*card(QStringLiteral("unused"), expected), input, false, allowError);
}

// Builds long expected texts and inputs from one short unit; zero times gives an empty text.
QString repeated(const QString& unit, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += unit;
    return text;
}

} // namespace

// Slots run one by one and build their own cards and random source, so none depends on what
// another left behind. A slot ending in _data supplies the rows for its namesake.
class ExamMixinTest : public QObject {
    Q_OBJECT

private slots:
    // The order of the list is part of what is checked: entries of the first alternative, then
    // those of the next, and the whole text as written at the end.
    void parseAnswerWritesTheListInOrder_data()
    {
        addColumns<QString, QStringList>("expected", "list");
        // A text without marks appears twice, once as the single generated entry and once as the
        // whole text; duplicates are kept.
        QTest::newRow("plain") << "abc" << QStringList{"abc", "abc"};
        QTest::newRow("empty") << "" << QStringList{"", ""};
        QTest::newRow("alternatives") << "りんご・林檎" << QStringList{"りんご", "林檎", "りんご・林檎"};
        QTest::newRow("optional") << "[お]茶" << QStringList{"茶", "お茶", "[お]茶"};
        // Each group doubles the entries, copies last. [b] gives a and ab, c goes to both, then
        // [d] copies the pair and adds d to the copies: ac, abc, acd, abcd.
        QTest::newRow("two groups") << "a[b]c[d]" << QStringList{"ac", "abc", "acd", "abcd", "a[b]c[d]"};
        // A group still open at the end counts as if it were closed there.
        QTest::newRow("never closed") << "ab[c" << QStringList{"ab", "abc", "ab[c"};
        QTest::newRow("stray closing") << "a]b" << QStringList{"a]b", "a]b"};
        // Inside an open group a second "[" is plain text, so the group holds b[c and the first
        // "]" closes it.
        QTest::newRow("bracket in group") << "a[b[c]d" << QStringList{"ad", "ab[cd", "a[b[c]d"};
        // A separator at the end opens an alternative with nothing in it, which makes the empty
        // text an accepted answer.
        QTest::newRow("separator at end") << "a・" << QStringList{"a", "", "a・"};
        QTest::newRow("groups per alternative") << "[x]y・[z]" << QStringList{"y", "xy", "", "z", "[x]y・[z]"};
        // A separator inside an open group: what follows up to "]" goes to every entry
        // of the new alternative.
        QTest::newRow("separator in group") << "[お・ご]飯" << QStringList{"", "お", "ご飯", "[お・ご]飯"};
        // The separator starts a new alternative while the group stays open, so the next "[" is
        // text and "]" closes the old group. That leaves [cd, which the last group doubles to [cd
        // and [cde.
        QTest::newRow("separator in group, bracket after")
            << "a[b・[c]d[e]" << QStringList{"a", "ab", "[cd", "[cde", "a[b・[c]d[e]"};
    }

    void parseAnswerWritesTheListInOrder()
    {
        QFETCH(QString, expected);
        QFETCH(QStringList, list);
        const std::optional<QStringList> parsed = ExamMixin::parseAnswer(expected);
        // QVERIFY leaves the slot when it fails, so the optional is never dereferenced without a
        // value.
        QVERIFY(parsed.has_value());
        QCOMPARE(*parsed, list);
    }

    void parseAnswerRefusesListsTooLargeToWrite_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("entries"); // -1: refused
        // 2^15 = 32,768 entries and the whole text make 32,769, which is still written out. One
        // more group doubles that and is refused, so these two rows hold the limit from both
        // sides.
        QTest::newRow("15 groups") << repeated("a[b]", 15) << 32'769;
        QTest::newRow("16 groups") << repeated("a[b]", 16) << -1;
        QTest::newRow("60 groups") << repeated("a[b]", 60) << -1;
        // Alternatives add up: 2^32 + 2^32 entries. A count kept in 32 bits would wrap to 0 for
        // each and let the text through.
        QTest::newRow("64 groups in two alternatives") << repeated("[b]", 32) + "・" + repeated("[c]", 32) << -1;
        // There are only two entries here, but each has over nine million units, so the amount of
        // text has to be limited as well as the number of entries.
        QTest::newRow("one very long entry") << repeated("a", 9 * 1024 * 1024) << -1;
    }

    void parseAnswerRefusesListsTooLargeToWrite()
    {
        QFETCH(QString, expected);
        QFETCH(int, entries);
        const std::optional<QStringList> parsed = ExamMixin::parseAnswer(expected);
        QCOMPARE(parsed.has_value(), entries >= 0);
        if (parsed) {
            QCOMPARE(parsed->size(), entries);
            // The first entry leaves out all groups and the last generated one takes them all.
            // That one stands at entries - 2, because the whole text comes after it.
            QCOMPARE(parsed->first(), repeated("a", 15));
            QCOMPARE(parsed->at(entries - 2), repeated("ab", 15));
        }
    }

    // The first rows require an exact match. Those from "10: last changed" on mostly allow an
    // error of a tenth of the entry's length, rounded down.
    void isAnswerCorrectJudgesTypedText_data()
    {
        addColumns<QString, QString, bool, bool>("expected", "input", "allowError", "right");

        QTest::newRow("leading blank") << "りんご"
                                       << " りんご" << false << false;
        QTest::newRow("case") << "apple"
                              << "Apple" << false << false;
        QTest::newRow("full-width digits") << "12"
                                           << "１２" << false << false;
        QTest::newRow("same digits") << "12"
                                     << "12" << false << true;
        QTest::newRow("first alternative") << "りんご・林檎"
                                           << "りんご" << false << true;
        QTest::newRow("second alternative") << "りんご・林檎"
                                            << "林檎" << false << true;
        QTest::newRow("whole text") << "りんご・林檎"
                                    << "りんご・林檎" << false << true;
        // Only complete entries count. The input is the first alternative plus a separator, which
        // is neither an alternative nor the whole text.
        QTest::newRow("separator alone left over") << "りんご・林檎"
                                                   << "りんご・" << false << false;
        QTest::newRow("optional left out") << "[お]茶"
                                           << "茶" << false << true;
        QTest::newRow("optional typed") << "[お]茶"
                                        << "お茶" << false << true;
        QTest::newRow("optional with brackets") << "[お]茶"
                                                << "[お]茶" << false << true;
        QTest::newRow("optional alone") << "[お]茶"
                                        << "お" << false << false;
        QTest::newRow("separator at end, empty") << "a・"
                                                 << "" << false << true;
        QTest::newRow("separator at start, empty") << "・a"
                                                   << "" << false << true;
        // Two separators in a row enclose an empty alternative, so the empty input is right;
        // without a separator, as two rows further on, it is wrong.
        QTest::newRow("two separators, empty") << "a・・b"
                                               << "" << false << true;
        QTest::newRow("no separator, empty") << "ab"
                                             << "" << false << false;
        QTest::newRow("one off, exact required") << "abcdefghij"
                                                 << "abcdefghiX" << false << false;

        // Ten units allow floor(10 * 0.1) = 1 difference. A changed, a missing or an added last
        // unit each costs exactly one.
        QTest::newRow("10: last changed") << "abcdefghij"
                                          << "abcdefghiX" << true << true;
        QTest::newRow("10: last dropped") << "abcdefghij"
                                          << "abcdefghi" << true << true;
        QTest::newRow("10: one added") << "abcdefghij"
                                       << "abcdefghijk" << true << true;
        QTest::newRow("10: first changed") << "abcdefghij"
                                           << "Xbcdefghij" << true << true;
        QTest::newRow("10: two changed") << "abcdefghij"
                                         << "abcdefghXY" << true << false;
        // Places are compared without alignment. The extra x makes all ten places differ, and the
        // added length brings the total to 11.
        QTest::newRow("10: shifted by one") << "abcdefghij"
                                            << "xabcdefghij" << true << false;
        // Nine units give floor(0.9) = 0, so short answers have to be exact even with the
        // tolerance on.
        QTest::newRow("9: none allowed") << "abcdefghi"
                                         << "abcdefghX" << true << false;
        QTest::newRow("20: two allowed") << "abcdefghijklmnopqrst"
                                         << "XbcdefghijklmnopqrsY" << true << true;
        QTest::newRow("20: three too many") << "abcdefghijklmnopqrst"
                                            << "XbcdefghiZklmnopqrsY" << true << false;
        // An empty input differs from an entry by that entry's full length, which a tenth never
        // covers unless the entry is empty too, as in the next row.
        QTest::newRow("empty input, non-empty entries") << "abc・de"
                                                        << "" << true << false;
        QTest::newRow("empty input, empty entry") << "a・"
                                                  << "" << true << true;
        QTest::newRow("short optional gains nothing") << "[お]茶"
                                                      << "X茶" << true << false;
        QTest::newRow("short optional still exact") << "[お]茶"
                                                    << "お茶" << true << true;
        // Each entry is judged by its own length: the 10-unit entry allows one change,
        // the 9-unit one none.
        QTest::newRow("optional, long entry") << "[x]abcdefghi"
                                              << "Yabcdefghi" << true << true;
        QTest::newRow("optional, short entry") << "[x]abcdefghi"
                                               << "abcdefghY" << true << false;
        // The text with its brackets has ten units and allows the change; cdefgh and abcdefgh,
        // with six and eight, allow none.
        QTest::newRow("whole text within error") << "[ab]cdefgh"
                                                 << "[ab]cdefgX" << true << true;
        // The emoji is stored as two UTF-16 units, and this is the first of them. The rows below
        // show that texts are compared by unit and not by visible character.
        const QString highHalf(QChar(0xD83D));
        QTest::newRow("surrogate pair, high half only") << "😀" << highHalf << false << false;
        // The emoji and eight letters make ten units. Only the second half of the emoji is
        // replaced by X, so one place differs and that is allowed.
        QTest::newRow("surrogate pair counts two units") << "😀abcdefgh" << highHalf + "Xabcdefgh" << true << true;
        // Without the second half all that follows moves up: eight places differ and the length is
        // one short, nine in all against one allowed.
        QTest::newRow("surrogate half dropped shifts the rest")
            << "😀abcdefgh" << highHalf + "abcdefgh" << true << false;
    }

    void isAnswerCorrectJudgesTypedText()
    {
        QFETCH(QString, expected);
        QFETCH(QString, input);
        QFETCH(bool, allowError);
        QFETCH(bool, right);
        QCOMPARE(isCorrect(expected, input, allowError), right);
    }

    void flipTermsChecksAgainstTheQuestionText_data()
    {
        addColumns<bool, QString, bool>("flipTerms", "input", "right");
        QTest::newRow("answer side, answer") << false << "apple" << true;
        QTest::newRow("answer side, question") << false << "りんご" << false;
        QTest::newRow("question side, question") << true << "りんご" << true;
        // Marks are read on the question side as well, so its second alternative counts when the
        // terms are flipped.
        QTest::newRow("question side, other alternative") << true << "林檎" << true;
        QTest::newRow("question side, answer") << true << "apple" << false;
    }

    void flipTermsChecksAgainstTheQuestionText()
    {
        QFETCH(bool, flipTerms);
        QFETCH(QString, input);
        QFETCH(bool, right);
        // Both sides carry marks and share no accepted text. The verdicts must hold with the
        // tolerance too: only "[an ]apple" with its brackets has the ten units that allow a
        // change, and no input comes near it.
        const QuestionPtr question = card("りんご・林檎", "[an ]apple");
        for (bool allowError : {false, true})
            QCOMPARE(ExamMixin::isAnswerCorrect(*question, input, flipTerms, allowError), right);
    }

    // A verbatim card (from an import that kept its marks as text) accepts its text alone, as
    // written; the same text on an ordinary card reads the marks. The tolerance still counts.
    void verbatimCardsTakeTheirMarksAsText_data()
    {
        addColumns<QString, QString, bool, bool, bool>("expected", "input", "allowError", "verbatim", "right");

        // The dot belongs to the loanword here. Read as a mark it would split the name into two
        // answers, each accepted by itself.
        const QString creme = QStringLiteral("クレーム・ブリュレ");
        QTest::newRow("loanword, first half, marks read") << creme << "クレーム" << false << false << true;
        QTest::newRow("loanword, first half, verbatim") << creme << "クレーム" << false << true << false;
        QTest::newRow("loanword, second half, verbatim") << creme << "ブリュレ" << false << true << false;
        QTest::newRow("loanword whole, verbatim") << creme << creme << false << true << true;
        const QString blank = QStringLiteral("sie haben [einen Porsche] gekauft");
        // Leaving the group out keeps the blanks on both sides of it, which is why the input has
        // two spaces in a row.
        QTest::newRow("blank left out, marks read") << blank << "sie haben  gekauft" << false << false << true;
        QTest::newRow("blank left out, verbatim") << blank << "sie haben  gekauft" << false << true << false;
        // The whole text has 33 units and allows three differences, but the input is 15 units
        // shorter.
        QTest::newRow("blank left out, verbatim, tolerance") << blank << "sie haben  gekauft" << true << true << false;
        QTest::newRow("blank whole, verbatim") << blank << blank << false << true << true;
        QTest::newRow("blank, one typo, verbatim, tolerance")
            << blank << "sie haben [eimen Porsche] gekauft" << true << true << true;
        // The text is one optional group, so leaving it out accepts an empty input. The verbatim
        // rows after it must refuse that, even with the tolerance.
        QTest::newRow("brackets, empty input, marks read") << "[brackets]"
                                                           << "" << false << false << true;
        QTest::newRow("brackets, empty input, verbatim") << "[brackets]"
                                                         << "" << false << true << false;
        QTest::newRow("brackets, empty input, verbatim, tolerance") << "[brackets]"
                                                                    << "" << true << true << false;
        QTest::newRow("brackets, inner text, verbatim") << "[brackets]"
                                                        << "brackets" << false << true << false;
        QTest::newRow("brackets whole, verbatim") << "[brackets]"
                                                  << "[brackets]" << false << true << true;
        QTest::newRow("plain text, verbatim") << "apple"
                                              << "apple" << false << true << true;
        QTest::newRow("10 units, one changed, verbatim, tolerance") << "abcdefghij"
                                                                    << "abcdefghiX" << true << true << true;
    }

    void verbatimCardsTakeTheirMarksAsText()
    {
        QFETCH(QString, expected);
        QFETCH(QString, input);
        QFETCH(bool, allowError);
        QFETCH(bool, verbatim);
        QFETCH(bool, right);
        // Runs each row on both sides of a card, with the expected text placed on whichever side
        // is judged, so that the flag holds in both directions.
        for (bool flipTerms : {false, true}) {
            const QuestionPtr question
                = flipTerms ? card(expected, QStringLiteral("unused")) : card(QStringLiteral("unused"), expected);
            question->setVerbatim(verbatim);
            QCOMPARE(ExamMixin::isAnswerCorrect(*question, input, flipTerms, allowError), right);
        }
    }

    // What the learner sees beside a miss on a verbatim card is its whole text.
    void theNearestAnswerOfAVerbatimCardIsItsText()
    {
        const QuestionPtr question = card(QStringLiteral("q"), QStringLiteral("クレーム・ブリュレ"));
        // With the marks read, the input is itself an alternative and therefore its own nearest
        // answer.
        QCOMPARE(ExamMixin::nearestAnswer(*question, QStringLiteral("クレーム"), false).answer,
                 QStringLiteral("クレーム"));
        // The same card is switched over after a first call, so the second result has to follow
        // the flag as it stands now.
        question->setVerbatim(true);
        QCOMPARE(ExamMixin::nearestAnswer(*question, QStringLiteral("クレーム"), false).answer,
                 QStringLiteral("クレーム・ブリュレ"));
    }

    // A typed answer: white space at the end of either text never decides; at the start it
    // still does.
    void trailingWhiteSpaceNeverDecidesATypedAnswer_data()
    {
        // These rows go through isTypedAnswerCorrect, where white space at the end is dropped;
        // isAnswerCorrect is the method used in the tables above.
        addColumns<QString, QString, bool, bool, bool>("expected", "input", "allowError", "verbatim", "right");

        QTest::newRow("space typed after") << "brackets"
                                           << "brackets " << false << false << true;
        // The ideographic space U+3000 is what a Japanese keyboard often leaves behind, so it has
        // to count as white space too.
        QTest::newRow("ideographic space typed after") << "りんご"
                                                       << "りんご\u3000" << false << false << true;
        QTest::newRow("spaces and a tab typed after") << "brackets"
                                                      << "brackets \t " << false << false << true;
        QTest::newRow("space left on the card") << "brackets "
                                                << "brackets" << false << false << true;
        // The tolerance could not save this row: nine units allow no difference. It passes only
        // because the space on the card is dropped.
        QTest::newRow("space left on the card, tolerance") << "brackets "
                                                           << "brackets" << true << false << true;
        QTest::newRow("space on both") << "brackets "
                                       << "brackets " << false << false << true;
        QTest::newRow("on an alternative") << "りんご・林檎 "
                                           << "林檎" << false << false << true;
        QTest::newRow("on a verbatim card") << "[brackets] "
                                            << "[brackets]" << false << true << true;
        QTest::newRow("space typed before") << "りんご"
                                            << " りんご" << false << false << false;
        QTest::newRow("space typed inside") << "ice cream"
                                            << "icecream" << false << false << false;
        // The input shrinks to an empty text, which is right only where an empty entry exists.
        QTest::newRow("only spaces typed") << "a"
                                           << "  " << false << false << false;
        // With its space the input has as many units as the answer; without it the word is one
        // short. It is wrong either way.
        QTest::newRow("wrong word with a space") << "brackets"
                                                 << "bracket " << false << false << false;
    }

    void trailingWhiteSpaceNeverDecidesATypedAnswer()
    {
        QFETCH(QString, expected);
        QFETCH(QString, input);
        QFETCH(bool, allowError);
        QFETCH(bool, verbatim);
        QFETCH(bool, right);
        const QuestionPtr question = card(QStringLiteral("unused"), expected);
        question->setVerbatim(verbatim);
        QCOMPARE(ExamMixin::isTypedAnswerCorrect(*question, input, false, allowError), right);
    }

    void manyOptionalGroupsAreCheckedWithoutWritingThemOut_data()
    {
        addColumns<QString, bool, bool>("input", "allowError", "right");
        // Types the b of groups 0, 3, 6 and so on: 20 of 60, which makes 80 units. Picking groups
        // from the whole range shows that the choice at one group does not bind the next.
        QString mixed;
        for (int i = 0; i < 60; ++i)
            mixed += i % 3 == 0 ? "ab" : "a";
        QString sixChanged = repeated("a", 60), sevenChanged = repeated("a", 60);
        // Six units make way for six, so the length stays at 60 and only the changed places count
        // against the allowance of six.
        sixChanged.replace(0, 6, repeated("X", 6));
        sevenChanged.replace(0, 7, repeated("X", 7));

        QTest::newRow("no group") << repeated("a", 60) << false << true;
        QTest::newRow("every group") << repeated("ab", 60) << false << true;
        QTest::newRow("every third group") << mixed << false << true;
        QTest::newRow("the other alternative") << "x" << false << true;
        QTest::newRow("one unit short") << repeated("a", 59) << false << false;
        // A b can only follow its own a, so no entry starts with one, although the length would
        // fit.
        QTest::newRow("b first") << "b" + repeated("a", 59) << false << false;
        QTest::newRow("six changes of 60") << sixChanged << true << true;
        QTest::newRow("six changes, exact required") << sixChanged << false << false;
        // Longer entries do not help: each added b costs a unit of length and earns only a tenth
        // of a unit in allowance.
        QTest::newRow("seven changes of 60") << sevenChanged << true << false;
        QTest::newRow("unrelated") << repeated("z", 60) << true << false;
    }

    void manyOptionalGroupsAreCheckedWithoutWritingThemOut()
    {
        QFETCH(QString, input);
        QFETCH(bool, allowError);
        QFETCH(bool, right);
        // The first alternative alone stands for 2^60 entries, so a check that went through them
        // one by one would never finish.
        const QString expected = repeated("a[b]", 60) + "・x";
        QCOMPARE(isCorrect(expected, input, allowError), right);
        // Confirms that the text really is beyond writing out, so the verdict above cannot have
        // come from the list.
        QVERIFY(!ExamMixin::parseAnswer(expected).has_value());
    }

    void separatorsInsideOpenGroupsNeverBreakChecking()
    {
        // Every group left open and cut by a separator; 40 of them would be 2^40 entries
        // if each still doubled its alternative.
        const QString expected = repeated("[あ・い", 40);
        // The first group gives the empty text and あ. It is never closed, so the later "[" are
        // plain text, and the alternatives between two separators all read い[あ.
        QVERIFY(isCorrect(expected, "い[あ", false));
        QVERIFY(isCorrect(expected, "", false));
        QVERIFY(isCorrect(expected, "あ", false));
        // The bracket is text here and not a mark, so it cannot be left out of the input.
        QVERIFY(!isCorrect(expected, "いあ", false));
        QVERIFY(isCorrect(expected, expected, true));
    }

    void aSingleCardIsAlwaysDrawnAndStaysPut_data()
    {
        QTest::addColumn<TestMode>("mode");
        QTest::newRow("lives") << TestMode::lives;
        QTest::newRow("practice") << TestMode::practice;
    }

    void aSingleCardIsAlwaysDrawnAndStaysPut()
    {
        QFETCH(TestMode, mode);
        ExamMixin exam(RandomSource::seeded(1));
        QList<QuestionPtr> pool = cards(1);
        // Copied before the draws, since generateRandomQuestion works on the caller's list and may
        // reorder it.
        const QList<QuestionPtr> before = pool;
        // With one card there is nothing else to switch to, so the rule against repeats has to
        // give way and the same card comes back each time.
        for (int draw = 0; draw < 20; ++draw)
            QCOMPARE(exam.generateRandomQuestion(mode, pool), before.first());
        QCOMPARE(pool, before);
    }

    void repeatingRunsNeverDrawTheSameCardTwiceInARow_data()
    {
        addColumns<TestMode, int>("mode", "cards");
        QTest::newRow("lives, 2") << TestMode::lives << 2;
        QTest::newRow("practice, 2") << TestMode::practice << 2;
        QTest::newRow("lives, 5") << TestMode::lives << 5;
        QTest::newRow("practice, 9") << TestMode::practice << 9;
    }

    void repeatingRunsNeverDrawTheSameCardTwiceInARow()
    {
        QFETCH(TestMode, mode);
        QFETCH(int, cards);
        ExamMixin exam(RandomSource::seeded(7));
        // The column variable hides the helper of the same name, hence the leading "::".
        QList<QuestionPtr> pool = ::cards(cards);
        const QSet<QuestionPtr> all(pool.begin(), pool.end());
        QSet<QuestionPtr> seen;
        for (int draw = 0; draw < 500; ++draw) {
            // The last place in the pool marks the card drawn before. That also holds for the
            // first draw, where the last card of a fresh pool cannot come up.
            const QuestionPtr lastBefore = pool.last();
            const QuestionPtr drawn = exam.generateRandomQuestion(mode, pool);
            QVERIFY(drawn != lastBefore);
            QCOMPARE(pool.last(), drawn);
            seen.insert(drawn);
            // Reordering must not lose a card or bring in a foreign one; the pool holds the same
            // set after each draw.
            QCOMPARE(QSet<QuestionPtr>(pool.begin(), pool.end()), all);
        }
        // In 500 draws each card must have come up at least once, so none is shut out for good by
        // its place in the pool.
        QCOMPARE(seen, all);
    }

    void twoCardsAlternateStrictly()
    {
        ExamMixin exam(RandomSource::seeded(3));
        QList<QuestionPtr> pool = cards(2);
        // Excluding the last card leaves exactly one choice out of two, so after the first draw
        // the order is fixed whatever the random source gives.
        QuestionPtr previous = exam.generateRandomQuestion(TestMode::lives, pool);
        QVERIFY(previous);
        for (int draw = 0; draw < 20; ++draw) {
            const QuestionPtr next = exam.generateRandomQuestion(TestMode::lives, pool);
            QVERIFY(next != previous);
            previous = next;
        }
    }

    void aFullRunDrawsEveryCardOnce_data()
    {
        QTest::addColumn<int>("cards");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("13") << 13;
    }

    void aFullRunDrawsEveryCardOnce()
    {
        QFETCH(int, cards);
        ExamMixin exam(RandomSource::seeded(11));
        QList<QuestionPtr> pool = ::cards(cards);
        const QSet<QuestionPtr> all(pool.begin(), pool.end());
        QSet<QuestionPtr> drawn;
        for (int draw = 0; draw < cards; ++draw) {
            // In a full run the drawn card leaves the pool, which is what prevents repeats: with
            // 13 cards, 12 are left after the first draw.
            const QuestionPtr question = exam.generateRandomQuestion(TestMode::full, pool);
            QVERIFY(all.contains(question));
            QVERIFY(!drawn.contains(question));
            drawn.insert(question);
            QCOMPARE(pool.size(), cards - draw - 1);
        }
        QVERIFY(pool.isEmpty());
        // An empty pool yields a null pointer, which tells the caller that the run is over.
        QVERIFY(!exam.generateRandomQuestion(TestMode::full, pool));
    }

    void aFullRunOrderIsUniform()
    {
        ExamMixin exam(RandomSource::seeded(2024));
        const QList<QuestionPtr> deck = cards(3);
        QList<int> orderCounts(6, 0); // the 3! orders, keyed by the first two cards
        for (int run = 0; run < 6000; ++run) {
            // Each run starts from a fresh copy because full draws use up the pool, while the
            // random source carries on from run to run.
            QList<QuestionPtr> pool = deck;
            const auto first = deck.indexOf(exam.generateRandomQuestion(TestMode::full, pool));
            const auto second = deck.indexOf(exam.generateRandomQuestion(TestMode::full, pool));
            // Two cards settle the order of three. The second index skips the first, so it is 0 or
            // 1: first 2, second 0 gives 4; first 0, second 2 gives 1. The keys fill 0 to 5.
            ++orderCounts[first * 2 + (second > first ? second - 1 : second)];
        }
        // 6000 runs over six orders expect 1000 each. With a fixed seed the counts are the same on
        // every run, so the test does not fail by chance now and then.
        QVERIFY(chiSquare(orderCounts) < 20.5); // 5 degrees of freedom, p = 0.001
    }

    void aRepeatingDrawIsUniformOverTheOthers()
    {
        ExamMixin exam(RandomSource::seeded(99));
        const QList<QuestionPtr> deck = cards(4);
        QList<int> counts(3, 0);
        for (int run = 0; run < 6000; ++run) {
            // A fresh copy puts card 3 last before each draw, so only cards 0 to 2 may come up,
            // about 2000 times each.
            QList<QuestionPtr> pool = deck;
            const auto index = deck.indexOf(exam.generateRandomQuestion(TestMode::practice, pool));
            // Also keeps the index within the three counters, because a failed check leaves the
            // slot before the increment.
            QVERIFY(index < 3);
            ++counts[index];
        }
        QVERIFY(chiSquare(counts) < 13.8); // 2 degrees of freedom, p = 0.001
    }
};

// No test here needs a window, so the program runs without a GUI application and works on machines
// that have no display.
QTEST_GUILESS_MAIN(ExamMixinTest)
#include "tst_exam_mixin.moc"
