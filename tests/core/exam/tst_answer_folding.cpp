// Checking answers with a test's matching switches: full-width and half-width forms,
// hiragana and katakana taken as equal, and the answer marks kept meaningful.

#include "../support/columns.h"
#include "../support/random_units.h"

#include "exam/answer_folding.h"
#include "exam/exam_mixin.h"
#include "model/question.h"
#include "model/test.h"

#include <QTest>

#include <cmath>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Judges the answer side of a throwaway card: flipTerms is false, so the question text "unused"
// takes no part in the verdict.
bool isCorrect(const QString& expected, const QString& input, AnswerFolding folding, bool allowError)
{
    const Question card(expected, QStringList{}, 0, QStringLiteral("unused"));
    return ExamMixin::isAnswerCorrect(card, input, false, allowError, folding);
}

// The accepted answers written out and folded one by one, the plain way.
bool referenceCheck(const QString& expected, const QString& input, AnswerFolding folding, bool allowError)
{
    // The input is folded once, but the expected text goes to parseAnswer unfolded. Folding it
    // first would turn ［ and ］ into marks, and "［お］茶" would wrongly gain an optional part.
    const QString typed = folding.apply(input);
    const QStringList list = ExamMixin::parseAnswer(expected).value();
    for (const QString& written : list) {
        const QString entry = folding.apply(written);
        // The allowance is taken from the folded length: ten units give floor(1.0) = 1, nine give
        // floor(0.9) = 0. Without allowError it is 0, which leaves only equal texts.
        const auto allowed = allowError ? qsizetype(std::floor(double(entry.size()) * 0.1)) : 0;
        // Units are compared place by place with no alignment, and a difference in length is added
        // on top. An extra unit at the front therefore shifts all that follows it.
        qsizetype differences = std::abs(typed.size() - entry.size());
        for (qsizetype j = 0; j < std::min(typed.size(), entry.size()); ++j)
            differences += typed[j] != entry[j] ? 1 : 0;
        if (differences <= allowed)
            return true;
    }
    return false;
}

} // namespace

// Hand-written rows pin down what each switch does alone and together. The generated run at the
// end then mixes switches, marks and tolerance and compares the verdicts with referenceCheck.
class AnswerFoldingTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this first and then runs the slot of the same name without _data once per row.
    void foldingDecidesWhichFormsAreEqual_data()
    {
        // Values in a row are streamed in this column order, so the first bool is ignoreWidth, the
        // second ignoreKana and the last the wanted verdict.
        addColumns<QString, QString, bool, bool, bool>("expected", "input", "ignoreWidth", "ignoreKana", "right");

        // Off, every verdict is the one of a plain comparison.
        QTest::newRow("off: full-width digits") << "12"
                                                << "１２" << false << false << false;
        QTest::newRow("off: katakana for hiragana") << "かたかな"
                                                    << "カタカナ" << false << false << false;
        QTest::newRow("off: half-width katakana") << "カタカナ"
                                                  << "ｶﾀｶﾅ" << false << false << false;
        QTest::newRow("off: same text") << "カタカナ"
                                        << "カタカナ" << false << false << true;

        QTest::newRow("width: full-width digits typed") << "12"
                                                        << "１２" << true << false << true;
        QTest::newRow("width: full-width digits expected") << "１２"
                                                           << "12" << true << false << true;
        QTest::newRow("width: full-width latin") << "ABC"
                                                 << "ＡＢＣ" << true << false << true;
        // ＡＢＣ folds to ABC, which still differs from abc: the width switch changes the form of a
        // letter and leaves its case alone.
        QTest::newRow("width: case still counts") << "abc"
                                                  << "ＡＢＣ" << true << false << false;
        QTest::newRow("width: half-width katakana") << "カタカナ"
                                                    << "ｶﾀｶﾅ" << true << false << true;
        // Folding may shorten a text. The three units of ｶﾞｽ become the two of ガス, because the
        // voiced mark merges with the kana before it.
        QTest::newRow("width: half-width voiced mark joins its kana") << "ガス"
                                                                      << "ｶﾞｽ" << true << false << true;
        QTest::newRow("width: ideographic space") << "a b"
                                                  << "a　b" << true << false << true;
        // Folding may also lengthen a text: the single unit ㍿ becomes the four of 株式会社. Lengths
        // may only be compared after folding.
        QTest::newRow("width: square word") << "株式会社"
                                            << "㍿" << true << false << true;
        QTest::newRow("width: kana stay apart") << "かたかな"
                                                << "カタカナ" << true << false << false;

        QTest::newRow("kana: katakana typed") << "かたかな"
                                              << "カタカナ" << false << true << true;
        QTest::newRow("kana: hiragana typed") << "カタカナ"
                                              << "かたかな" << false << true << true;
        QTest::newRow("kana: small and voiced") << "ヴァイオリン"
                                                << "ゔぁいおりん" << false << true << true;
        // The small ke sits near the end of the kana blocks, so this row fails if the folded range
        // stops at the common letters.
        QTest::newRow("kana: small ke") << "ヶ月"
                                        << "ゖ月" << false << true << true;
        QTest::newRow("kana: iteration marks") << "いすゞ"
                                               << "イスヾ" << false << true << true;
        // The mark ー is written the same in both scripts, so it must come through kana folding
        // equal to itself.
        QTest::newRow("kana: long vowel mark is shared") << "コーヒー"
                                                         << "こーひー" << false << true << true;
        QTest::newRow("kana: different sounds") << "カタカナ"
                                                << "かたかに" << false << true << false;
        // With the width switch off ｶﾅ stays half-width, and kana folding alone must not reach it.
        // The first row with both switches on accepts the same pair.
        QTest::newRow("kana: half-width apart") << "かな"
                                                << "ｶﾅ" << false << true << false;
        QTest::newRow("kana: kanji untouched") << "林檎"
                                               << "りんご" << false << true << false;

        QTest::newRow("both: half-width katakana for hiragana") << "かな"
                                                                << "ｶﾅ" << true << true << true;
        // Needs both switches: ｶﾞｯｺｳ first becomes ガッコウ by width, and only then can it equal がっこう
        // by kana.
        QTest::newRow("both: half-width expected") << "ｶﾞｯｺｳ"
                                                   << "がっこう" << true << true << true;
        QTest::newRow("both: digits and kana") << "１ばん"
                                               << "1バン" << true << true << true;

        // The marks are read in the text as written, then each part is folded.
        QTest::newRow("kana: alternative") << "りんご・林檎"
                                           << "リンゴ" << false << true << true;
        // The entries are ちゃ, おちゃ and the whole text with its brackets. The typed チャ meets the
        // first, and the next two rows meet the other two.
        QTest::newRow("kana: optional left out") << "[お]ちゃ"
                                                 << "チャ" << false << true << true;
        QTest::newRow("kana: optional typed") << "[お]ちゃ"
                                              << "オチャ" << false << true << true;
        QTest::newRow("kana: whole text") << "[お]ちゃ"
                                          << "[オ]チャ" << false << true << true;
        // Full-width brackets open no group even with the width switch on, so the only accepted
        // text still contains them and お茶 alone is wrong.
        QTest::newRow("width: full-width brackets are text") << "［お］茶"
                                                             << "お茶" << true << false << false;
        // Once parsed, the full-width brackets fold to [ and ], so typing the ASCII ones gives the
        // same text.
        QTest::newRow("width: full-width brackets typed as ASCII") << "［お］茶"
                                                                   << "[お]茶" << true << false << true;
        // The half-width dot does not split the expected text, so トム is no alternative of its own.
        // The next row shows that it still folds to the full dot when texts are compared.
        QTest::newRow("width: half-width dot is text") << "ﾄﾑ･ｸﾙｰｽﾞ"
                                                       << "トム" << true << false << false;
        QTest::newRow("width: half-width dot matches the dot") << "ﾄﾑ･ｸﾙｰｽﾞ"
                                                               << "トム・クルーズ" << true << false << true;
        QTest::newRow("off: half-width dot") << "ﾄﾑ･ｸﾙｰｽﾞ"
                                             << "トム・クルーズ" << false << false << false;
        // The typed a･b folds to a・b and meets the whole text, which is an accepted entry beside a
        // and b.
        QTest::newRow("width: half-width dot typed for a separator") << "a・b"
                                                                     << "a･b" << true << false << true;
        QTest::newRow("off: half-width dot typed for a separator") << "a・b"
                                                                   << "a･b" << false << false << false;
        // Text inside a group is folded too: the entry with the group is １2, which becomes 12.
        QTest::newRow("width: optional full-width digit") << "[１]2"
                                                          << "12" << true << false << true;
    }

    void foldingDecidesWhichFormsAreEqual()
    {
        QFETCH(QString, expected);
        QFETCH(QString, input);
        QFETCH(bool, ignoreWidth);
        QFETCH(bool, ignoreKana);
        QFETCH(bool, right);
        const AnswerFolding folding{.ignoreWidth = ignoreWidth, .ignoreKana = ignoreKana};
        // The tolerance stays off, so nothing but folding can make two differently written texts
        // equal here.
        QCOMPARE(isCorrect(expected, input, folding, false), right);
    }

    void toleranceCountsTheFoldedText_data()
    {
        addColumns<QString, QString, bool>("expected", "input", "right");
        // Ten half-width units fold to ten: one may differ.
        QTest::newRow("one of ten") << "ｱｲｳｴｵｶｷｸｹｺ"
                                    << "アイウエオカキクケX" << true;
        // Two differences against the one that ten folded units allow.
        QTest::newRow("two of ten") << "ｱｲｳｴｵｶｷｸｹｺ"
                                    << "アイウエオカキクXX" << false;
        // Nine units with voiced marks fold to six: none may differ.
        QTest::newRow("voiced marks fold away") << "ｶﾞｷﾞｸﾞｹﾞｺﾞｻﾞ"
                                                << "ガギグゲゴX" << false;
        // With the group the entry has 3 + 7 = 10 units and allows one change, which the X uses
        // up. Without it only seven units are left, and those allow none.
        QTest::newRow("with an optional part") << "[ｱｲｳ]ｴｵｶｷｸｹｺ"
                                               << "あいうえおかきくけX" << true;
    }

    void toleranceCountsTheFoldedText()
    {
        QFETCH(QString, expected);
        QFETCH(QString, input);
        QFETCH(bool, right);
        QCOMPARE(isCorrect(expected, input, {.ignoreWidth = true, .ignoreKana = true}, true), right);
    }

    // The kana stand on the question side only. The same input is accepted when flipped with
    // folding, and refused against "apple" or without folding, so both settings are shown to
    // matter.
    void flipTermsFoldsTheQuestionSide()
    {
        const Question card(QStringLiteral("apple"), QStringList{}, 0, QStringLiteral("リンゴ"));
        const AnswerFolding kana{.ignoreKana = true};
        QVERIFY(ExamMixin::isAnswerCorrect(card, "りんご", true, false, kana));
        QVERIFY(!ExamMixin::isAnswerCorrect(card, "りんご", false, false, kana));
        QVERIFY(!ExamMixin::isAnswerCorrect(card, "りんご", true, false, {}));
    }

    void theSwitchesComeFromTheTest()
    {
        // A test built without matching switches must give a folding that changes nothing.
        const Test plain(0, "t");
        const Test both(0, "t", {.ignoreWidth = true, .ignoreKana = true});
        QVERIFY(!AnswerFolding::of(plain).foldsAnything());
        const AnswerFolding folding = AnswerFolding::of(both);
        QVERIFY(folding.ignoreWidth && folding.ignoreKana);
        // One switch alone shows that the two are not mixed up; with both set, swapped fields
        // would go unnoticed.
        const Test kanaOnly(0, "t", {.ignoreKana = true});
        QVERIFY(!AnswerFolding::of(kanaOnly).ignoreWidth && AnswerFolding::of(kanaOnly).ignoreKana);
    }

    // Every optional part and alternative is folded where it stands, so the matcher must
    // agree with folding each written-out entry. The units compose with nothing, where
    // folding a part and folding an entry could differ.
    void foldedMatchingAgreesWithTheWrittenOutList()
    {
        // The seed is fixed, so a failing round comes back on the next run. Marks are listed twice
        // to turn up more often, and several forms of one character stand side by side so that the
        // switches matter.
        RandomUnits random(
            20240611,
            {"・", "・", "[", "[", "]", "カ", "か", "ｶ", "ヽ", "ゝ", "1", "１", "A", "ａ", "ｰ", "ー", "･", "［", "😀"});
        for (int round = 0; round < 3000; ++round) {
            QString expected = random.text(16);
            // Drops the last "[" until six are left. An alternative then has at most 2^6 = 64
            // entries, far below the size parseAnswer refuses, so value() has a list to return.
            while (expected.count(u'[') > 6)
                expected.remove(expected.lastIndexOf(u'['), 1);
            const QStringList entries = ExamMixin::parseAnswer(expected).value();
            // Inputs that are entries with other forms, or anything short.
            QString input = random.below(2) ? entries[random.below(int(entries.size()))] : random.text(6);
            // Rewrites about a third of the か and 1 units as カ and １, so that an input taken from
            // the list often matches only under the right switch.
            for (QChar& c : input) {
                if (random.below(3) == 0)
                    c = c == u'か' ? u'カ' : c == u'1' ? u'１' : c;
            }
            const AnswerFolding folding{.ignoreWidth = random.below(2) == 0, .ignoreKana = random.below(2) == 0};
            const bool allowError = random.below(2) == 0;
            // The expected text, the input and all three settings go into the message, which is
            // enough to turn a failing round into a row of its own.
            QVERIFY2(isCorrect(expected, input, folding, allowError)
                         == referenceCheck(expected, input, folding, allowError),
                     qPrintable(QStringLiteral("%1 / %2 / width %3 kana %4 error %5")
                                    .arg(expected, input)
                                    .arg(folding.ignoreWidth)
                                    .arg(folding.ignoreKana)
                                    .arg(allowError)));
        }
    }
};

// The class is declared in a .cpp file, so its moc output has to be included after it; without
// that the Q_OBJECT members would have no definitions at link time.
QTEST_GUILESS_MAIN(AnswerFoldingTest)
#include "tst_answer_folding.moc"
