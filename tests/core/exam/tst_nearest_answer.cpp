// Finding the accepted answer nearest to a wrong one and lining the two up character by
// character.

#include "../support/columns.h"
#include "../support/random_units.h"

#include "exam/exam_mixin.h"
#include "model/question.h"

#include <QTest>
#include <QTextBoundaryFinder>

#include <climits>
#include <thread>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// The text goes on the answer side of a throwaway card and the search runs with the terms not
// flipped, so the question side, "unused", plays no part in the result.
NearestAnswer nearest(const QString& expected, const QString& input, AnswerFolding folding = {})
{
    const Question card(expected, QStringList{}, 0, QStringLiteral("unused"));
    return ExamMixin::nearestAnswer(card, input, false, folding);
}

// "=" same, "~" changed (expected>typed), "-" missing, "+" added; one word per segment.
QString render(const QList<AnswerSegment>& segments)
{
    QStringList words;
    for (const AnswerSegment& segment : segments) {
        switch (segment.kind) {
        // Only the card's own spelling is shown for characters that count as the same. With
        // folding on, "ガス" typed for "ｶﾞｽ" gives "=ｶﾞｽ", so what was typed has to be checked
        // separately.
        case AnswerSegment::Kind::same: words << "=" + segment.expected; break;
        case AnswerSegment::Kind::changed: words << "~" + segment.expected + ">" + segment.typed; break;
        case AnswerSegment::Kind::missing: words << "-" + segment.expected; break;
        case AnswerSegment::Kind::added: words << "+" + segment.typed; break;
        }
    }
    return words.join(u' ');
}

// Edit distance between two texts of single code units, the plain way.
int editDistance(const QString& a, const QString& b)
{
    // A single row stands in for the whole table: after i rounds, row[j] is the distance between
    // the first i units of a and the first j of b. It starts as 0, 1, 2 and so on, since reaching
    // j units from nothing takes j insertions. For "ab" against "a" the row goes 0 1, then 1 0,
    // then 2 1, and the last cell gives 1.
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // The cell up and to the left must be saved before it is overwritten, here for the first
        // column and through "above" for the others. Otherwise the substitution step would read a
        // value of the current row.
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)]
                = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// The characters of a text as the answer view counts them: grapheme clusters.
QStringList charactersOf(const QString& text)
{
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder returns -1 once the text is used up, which ends the loop; an empty text gives an
    // empty list. For "a😀b" the boundaries are 1, 3 and 4, so the surrogate pair stays together as
    // one of three characters.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        characters << text.sliced(start, end - start);
        start = end;
    }
    return characters;
}

// How near an entry is: the fewest differences, and with those the most characters in common.
struct Nearness {
    int differences = 0;
    int same = 0;

    bool operator==(const Nearness&) const = default;
    // A strict comparison: two equal results are not nearer than each other, so a caller that
    // replaces its best only when this is true keeps the earlier one. For "a" typed, "ab" gives 1
    // difference and 1 in common, "c" gives 1 and 0, so "ab" is nearer.
    bool nearerThan(const Nearness& other) const
    {
        return differences != other.differences ? differences < other.differences : same > other.same;
    }
};

// The whole table of one entry against the input, character by character.
Nearness nearness(const QString& entry, const QString& input, AnswerFolding folding)
{
    // Both texts are split into characters first, so an emoji or a kana with a combining mark
    // costs one difference however many code units it takes.
    const QStringList a = charactersOf(entry), b = charactersOf(input);
    std::vector<std::vector<Nearness>> table(std::size_t(a.size()) + 1,
                                             std::vector<Nearness>(std::size_t(b.size()) + 1));
    for (qsizetype i = 0; i <= a.size(); ++i) {
        for (qsizetype j = 0; j <= b.size(); ++j) {
            Nearness& cell = table[std::size_t(i)][std::size_t(j)];
            if (i == 0 || j == 0) {
                // On the border one side is empty, so all i characters are missing or all j are
                // added, and nothing is in common.
                cell = {int(i + j), 0};
                continue;
            }
            // Folding is applied to single characters here, after splitting. It decides only
            // whether two characters are equal, never how many there are.
            const bool equal = folding.apply(a[i - 1]) == folding.apply(b[j - 1]);
            const Nearness diagonal = table[std::size_t(i - 1)][std::size_t(j - 1)];
            cell = equal ? Nearness{diagonal.differences, diagonal.same + 1}
                         : Nearness{diagonal.differences + 1, diagonal.same};
            // The two neighbours are copied, so adding the cost of a missing or an added character
            // leaves the table itself unchanged.
            for (Nearness other :
                 {table[std::size_t(i - 1)][std::size_t(j)], table[std::size_t(i)][std::size_t(j - 1)]}) {
                ++other.differences;
                if (other.nearerThan(cell))
                    cell = other;
            }
        }
    }
    return table.back().back();
}

// The accepted answers written out the plain way, each with the number of its alternative;
// the whole text, last, counts as one of its own.
QList<std::pair<QString, int>> acceptedAnswers(const QString& expected)
{
    // The list starts with one empty entry that characters are added to, so even an empty text has
    // an accepted answer. "[お]茶" grows from "" to "" and "" at the bracket, then "" and "お", then
    // "茶" and "お茶", and last comes the whole text "[お]茶" as number 1.
    QList<std::pair<QString, int>> list{{QString(), 0}};
    qsizetype start = 0;
    int group = -1, alternative = 0;
    bool inGroup = false;
    for (QChar c : expected) {
        if (c == QChar(0x30FB)) {
            // Entries before start belong to finished alternatives and get no more characters. The
            // group count begins again because it is used as an offset from start.
            start = list.size();
            list.append({QString(), ++alternative});
            group = -1;
        } else if (c == u'[' && !inGroup) {
            // Each group doubles the entries of the current alternative: the originals pass over
            // the optional part, the copies appended behind them keep it. A "[" inside an open
            // group does not come here and is added as plain text.
            list.append(list.sliced(start));
            ++group;
            inGroup = true;
        } else if (c == u']' && inGroup) {
            // Only a bracket that closes a group is dropped. A "]" with no open group falls
            // through to the last branch and becomes part of the answer, so "aa][a" has the
            // entries "aa]" and "aa]a".
            inGroup = false;
        } else {
            // Inside group number g the copies begin 2^g entries after start: 1 for the first
            // group, 2 for the second. A group still open at a separator has no copies in the new
            // alternative, where group is -1, so its characters go to all entries there.
            const qsizetype from = inGroup && group >= 0 ? start + (qsizetype(1) << group) : start;
            for (qsizetype i = from; i < list.size(); ++i)
                list[i].first += c;
        }
    }
    // The number is one past the last alternative, so on a tie the whole text loses to any of
    // them. A plain "ab" is listed twice, as number 0 and as number 1.
    list.append({expected, alternative + 1});
    return list;
}


// One search: the card's text, what was typed and how it is folded.
struct Search {
    QString expected;
    QString input;
    AnswerFolding folding;
};

// Searches of every size one after the other: long cards and short ones, many alternatives and
// one, plain texts and folded or emoji ones, one past the room a thread keeps between searches,
// and random cards with groups and separators.
QList<Search> searchesOfEverySize()
{
    // Forty optional parts stand for 2^40 combinations and 1500 for far more, so these searches
    // can finish only if the entries are not tried one by one.
    QString forty, fortyNearMiss, long1500, long1500NearMiss;
    for (int i = 0; i < 40; ++i) {
        forty += "単語[の]";
        fortyNearMiss += i % 2 == 0 ? "単語の" : "単語";
    }
    // With an X in the middle, a character the card does not have, no accepted answer fits exactly
    // and the search has to weigh near ones.
    fortyNearMiss[fortyNearMiss.size() / 2] = u'X';
    for (int i = 0; i < 1500; ++i) {
        long1500 += "語[の]";
        long1500NearMiss += i % 3 == 0 ? "語の" : "語";
    }
    long1500NearMiss[long1500NearMiss.size() / 3] = u'X';
    QList<Search> searches{
        {forty + "・別解", fortyNearMiss, {}},
        {"[お]茶", "茶わ", {}},
        {forty + "・別解", "まったく違う答え", {}},
        {"a・b・c・d・e・f・g・h", "h", {}},
        {"cat・dog・bird", "dot", {}},
        {long1500 + "・別", long1500NearMiss, {}},
        {"ab・ac", "a", {}},
        {"リンゴ", "りんこ", {.ignoreKana = true}},
        {"[ご]飯[を食べる]", "ご飯食べる", {}},
        {"😀🍎・[a]😀b", "😀🍏", {}},
        {"a・b", "a・b", {}},
        {"りんご", "", {}},
        {"ｶﾞｽ・[ガ]ス", "ガス", {.ignoreWidth = true}},
        {QString("a[b]・").repeated(100) + "xyz", "xy", {}},
    };
    RandomUnits random(5, {"・", "[", "[", "]", "a", "b", "あ", "ア", "😀"});
    // Braces evaluate their elements from left to right, so the card text, the input and the
    // folding are drawn in a fixed order whichever compiler is used.
    for (int i = 0; i < 150; ++i)
        searches.append({random.text(30), random.text(12), {.ignoreKana = random.below(2) == 0}});
    return searches;
}

NearestAnswer nearest(const Search& search)
{
    return nearest(search.expected, search.input, search.folding);
}

// On a thread of its own, which has kept nothing from searches before.
NearestAnswer nearestOnANewThread(const Search& search)
{
    // The result is written through a reference from the other thread. Joining before the return
    // makes sure the write is finished and the variable still exists.
    NearestAnswer found;
    std::thread([&] { found = nearest(search); }).join();
    return found;
}

// The segments are compared too, because two searches can agree on answer and distance and still
// place the marks differently.
bool sameAnswer(const NearestAnswer& a, const NearestAnswer& b)
{
    return a.answer == b.answer && a.differences == b.differences && a.segments == b.segments;
}
} // namespace

// The table-driven tests fix exact answers and marks. The two random tests compare with slower,
// plainer calculations over written-out entries. The tests with searches in a row and on two
// threads compare the search only with itself, so they show that results do not depend on earlier
// or parallel searches, not that they are right.
class NearestAnswerTest : public QObject {
    Q_OBJECT

private slots:
    void linesUpTheNearestAnswer_data()
    {
        // The rows below give their values in exactly this order and with these types, and the
        // test fetches them by these names. A new column has to be added in all three places.
        addColumns<QString, QString, bool, bool, QString, int, QString>(
            "expected", "input", "ignoreWidth", "ignoreKana", "answer", "differences", "segments");

        QTest::newRow("kana changed") << "りんご"
                                      << "りんこ" << false << false << "りんご" << 1 << "=りん ~ご>こ";
        QTest::newRow("kanji left out") << "林檎"
                                        << "林" << false << false << "林檎" << 1 << "=林 -檎";
        QTest::newRow("kanji added") << "東京"
                                     << "東京都" << false << false << "東京" << 1 << "=東京 +都";
        // One extra character at the front must cost one difference. Comparing position by
        // position would find all eleven typed characters wrong.
        QTest::newRow("one inserted near the start")
            << "abcdefghij"
            << "xabcdefghij" << false << false << "abcdefghij" << 1 << "+x =abcdefghij";
        QTest::newRow("nothing typed") << "りんご"
                                       << "" << false << false << "りんご" << 3 << "-りんご";
        QTest::newRow("right answer") << "りんご"
                                      << "りんご" << false << false << "りんご" << 0 << "=りんご";

        // A surrogate pair, an emoji with its skin tone and a kana with a combining voiced
        // mark are one character each.
        QTest::newRow("emoji changed") << "😀🍎"
                                       << "😀🍏" << false << false << "😀🍎" << 1 << "=😀 ~🍎>🍏";
        QTest::newRow("emoji left out") << "a😀b"
                                        << "ab" << false << false << "a😀b" << 1 << "=a -😀 =b";
        // Hand and skin tone are two code points but one character, so leaving out the tone counts
        // as a change of that character and not as something missing after it.
        QTest::newRow("skin tone") << "👍🏽OK"
                                   << "👍OK" << false << false << "👍🏽OK" << 1 << "~👍🏽>👍 =OK";
        QTest::newRow("combining voiced mark") << "か\u3099き"
                                               << "かき" << false << false << "か\u3099き" << 1 << "~か\u3099>か =き";

        // "茶" needs one added character, "お茶" would need a missing one as well, so the entry
        // without the optional part is nearer.
        QTest::newRow("optional part left out") << "[お]茶"
                                                << "茶わ" << false << false << "茶" << 1 << "=茶 +わ";
        QTest::newRow("optional part typed wrong") << "[お]茶"
                                                   << "お茶わ" << false << false << "お茶" << 1 << "=お茶 +わ";
        QTest::newRow("middle of two optional parts")
            << "[ご]飯[を食べる]"
            << "ご飯食べる" << false << false << "ご飯を食べる" << 1 << "=ご飯 -を =食べる";
        // Adding x to "茶" and changing お to x in "お茶" both cost one difference and leave 茶 in
        // common. This row fixes the choice between the two.
        QTest::newRow("extra character or changed optional part") << "[お]茶"
                                                                  << "x茶" << false << false << "茶" << 1 << "+x =茶";
        QTest::newRow("all optional parts passed over")
            << "[とても]大きい[です]"
            << "大きいい" << false << false << "大きい" << 1 << "=大きい +い";

        QTest::newRow("nearest of three alternatives") << "cat・dog・bird"
                                                       << "dot" << false << false << "dog" << 1 << "=do ~g>t";
        QTest::newRow("last alternative") << "りんご・林檎・アップル"
                                          << "アップノレ" << false << false << "アップル" << 2 << "=アップ ~ル>ノ +レ";
        // Both alternatives miss one character and share the a, so only their order on the card
        // decides.
        QTest::newRow("earliest of equally near alternatives") << "ab・ac"
                                                               << "a" << false << false << "ab" << 1 << "=a -b";
        QTest::newRow("alternative with optional part") << "りんご・[お]茶"
                                                        << "お茶" << false << false << "お茶" << 0 << "=お茶";
        // Someone who types the separator as well has written the whole text, which is accepted: 0
        // differences, where "a" or "b" alone would be 2 away.
        QTest::newRow("whole text nearest") << "a・b"
                                            << "a・b" << false << false << "a・b" << 0 << "=a・b";

        // Folding makes リン and りん equal but does not remove the voiced mark, so ゴ against こ is
        // still a change. The segment keeps the card's katakana.
        QTest::newRow("kana folded") << "リンゴ"
                                     << "りんこ" << false << true << "リンゴ" << 1 << "=リン ~ゴ>こ";
        QTest::newRow("kana not folded") << "リンゴ"
                                         << "りんご" << false << false << "リンゴ" << 3 << "~リンゴ>りんご";
        QTest::newRow("width folded") << "ｶﾀｶﾅ"
                                      << "カタカナ" << true << false << "ｶﾀｶﾅ" << 0 << "=ｶﾀｶﾅ";
        // ｶ and its half-width voiced mark are two code units on one side and ガ is one on the
        // other. They count as one character each, so nothing is marked as missing.
        QTest::newRow("half-width voiced kana is one") << "ｶﾞｽ"
                                                       << "ガス" << true << false << "ｶﾞｽ" << 0 << "=ｶﾞｽ";
        QTest::newRow("kana folding picks the alternative") << "林檎・リンゴ"
                                                            << "りんご" << false << true << "リンゴ" << 0 << "=リンゴ";
    }

    void linesUpTheNearestAnswer()
    {
        QFETCH(QString, expected);
        QFETCH(QString, input);
        QFETCH(bool, ignoreWidth);
        QFETCH(bool, ignoreKana);
        QFETCH(QString, answer);
        QFETCH(int, differences);
        QFETCH(QString, segments);
        const NearestAnswer found = nearest(expected, input, {.ignoreWidth = ignoreWidth, .ignoreKana = ignoreKana});
        QCOMPARE(found.answer, answer);
        QCOMPARE(found.differences, differences);
        QCOMPARE(render(found.segments), segments);

        // The segments hold the answer and the input, in order, and no half of a pair.
        QString expectedSide, typedSide;
        for (const AnswerSegment& segment : found.segments) {
            QVERIFY(QStringView(segment.expected).isValidUtf16() && QStringView(segment.typed).isValidUtf16());
            expectedSide += segment.expected;
            typedSide += segment.typed;
        }
        // Joining both sides also checks the typed text of segments marked as same, which the
        // rendered form leaves out. No character may be lost, doubled or replaced by its folded
        // form.
        QCOMPARE(expectedSide, found.answer);
        QCOMPARE(typedSide, input);
    }

    // A search after others of every size, long and short, in either order, finds what it
    // finds on a thread of its own.
    void searchesInARowFindWhatEachFindsAlone()
    {
        const QList<Search> searches = searchesOfEverySize();
        // The expected results are all collected before the first search on this thread, each on a
        // new thread, so nothing kept from one search can reach another's.
        QList<NearestAnswer> alone;
        for (const Search& search : searches)
            alone.append(nearestOnANewThread(search));
        // The second pass runs backwards, so a search that came after a longer one now comes after
        // a shorter one, and the other way round.
        for (int pass = 0; pass < 2; ++pass) {
            for (qsizetype k = 0; k < searches.size(); ++k) {
                const qsizetype i = pass == 0 ? k : searches.size() - 1 - k;
                const NearestAnswer found = nearest(searches[i]);
                QVERIFY2(sameAnswer(found, alone[i]),
                         qPrintable(searches[i].expected.left(40) + " / " + searches[i].input.left(40) + " -> "
                                    + found.answer.left(40) + ", alone " + alone[i].answer.left(40)));
            }
        }
    }

    // Two threads searching at once, each through the searches in its own order.
    void searchesOnTwoThreadsAtOnce()
    {
        const QList<Search> searches = searchesOfEverySize();
        QList<NearestAnswer> alone;
        for (const Search& search : searches)
            alone.append(nearestOnANewThread(search));
        // Each thread adds to its own slot, so the counters need no lock. The comparing macros,
        // which leave the enclosing function on failure, run only after both threads have ended.
        std::array<int, 2> mismatches{};
        const auto run = [&](int thread) {
            for (int round = 0; round < 3; ++round) {
                for (qsizetype k = 0; k < searches.size(); ++k) {
                    const qsizetype i = thread == 0 ? k : searches.size() - 1 - k;
                    mismatches[std::size_t(thread)] += sameAnswer(nearest(searches[i]), alone[i]) ? 0 : 1;
                }
            }
        };
        std::thread first(run, 0), second(run, 1);
        // Both joins must come before the counters are read and before this function returns,
        // because the threads use its local variables by reference.
        first.join();
        second.join();
        QCOMPARE(mismatches[0], 0);
        QCOMPARE(mismatches[1], 0);
    }

    void flipTermsLooksAtTheQuestionSide()
    {
        // The first text is the answer side and the last the question side. Flipped, the search
        // must find "りんご", otherwise "apple"; each typed text is a near miss of the side it is
        // meant for.
        const Question card(QStringLiteral("apple"), QStringList{}, 0, QStringLiteral("りんご"));
        QCOMPARE(ExamMixin::nearestAnswer(card, "りんこ", true).answer, "りんご");
        QCOMPARE(ExamMixin::nearestAnswer(card, "appel", false).answer, "apple");
    }

    // Against every accepted answer written out: the one found is on the list, and none is
    // nearer. Texts of single code units, so the plain edit distance counts the same
    // characters.
    void noAcceptedAnswerIsNearer()
    {
        RandomUnits random(7, {"・", "[", "[", "]", "a", "b", "c", "あ", "ア"});
        for (int round = 0; round < 2000; ++round) {
            QString expected = random.text(14);
            // Every "[" can double the number of entries, so at most five are left, which keeps an
            // alternative to 32 entries. Removing them from the end may leave a "]" without its
            // partner, which is then plain text.
            while (expected.count(u'[') > 5)
                expected.remove(expected.lastIndexOf(u'['), 1);
            const QString input = random.text(8);
            const AnswerFolding folding{.ignoreKana = random.below(2) == 0};
            const NearestAnswer found = nearest(expected, input, folding);
            // The entries come from the exam code's own parser here, while
            // agreesWithEveryEntryLinedUpOnItsOwn uses the separate acceptedAnswers above.
            const QStringList entries = ExamMixin::parseAnswer(expected).value();
            int fewest = INT_MAX;
            for (const QString& entry : entries)
                fewest = std::min(fewest, editDistance(folding.apply(entry), folding.apply(input)));
            const QString context = expected + " / " + input;
            QVERIFY2(entries.contains(found.answer), qPrintable(context + " -> " + found.answer));
            // Equality checks both directions: a higher number means a nearer entry was missed, a
            // lower one that the search counted too little.
            QVERIFY2(found.differences == fewest, qPrintable(context));
            // The shown answer must itself have that distance; a right number beside the wrong
            // entry would pass the two checks before.
            QCOMPARE(editDistance(folding.apply(found.answer), folding.apply(input)), fewest);
        }
    }

    // Where several entries or alignments are equally near, which one is shown and where its
    // marks stand is settled by the order of the steps in the table; these are the choices
    // the answer view has always made, kept as they are.
    void placesTiedMarksAsBefore_data()
    {
        addColumns<QString, QString, QString, int, QString>("expected", "input", "answer", "differences", "segments");
        // "ac" and "aca" are both two differences from "]a" with one a in common, and the entry
        // with the optional part is expected. Within "aca", changing a and leaving out c costs the
        // same as leaving out a and changing c; the change comes first.
        QTest::newRow("optional part kept, change before") << "ac[a"
                                                           << "]a"
                                                           << "aca" << 2 << "~a>] -c =a";
        // The "]" after the first group is plain text, so the entries include "c]" and "]c". Each
        // is one missing bracket away from "c", and the second is expected.
        QTest::newRow("optional part kept, left out first") << "[c]][c]"
                                                            << "c"
                                                            << "]c" << 1 << "-] =c";
        QTest::newRow("optional parts kept in a run") << "aa][a"
                                                      << "cba"
                                                      << "aa]a" << 3 << "~aa>cb -] =a";
        // The group is never closed, so it runs to the end and the entries are "" and "cbb". The
        // whole text "[cbb" can also be lined up with three differences and one match, but it
        // ranks after the alternative.
        QTest::newRow("open group to the end") << "[cbb"
                                               << "bc["
                                               << "cbb" << 3 << "-c =b ~b>c +[";
        // The single a fits the first typed letter as well as the last. It is matched with the
        // first, so the rest stands as one added run.
        QTest::newRow("extra typed after the run") << "・a"
                                                   << "abca"
                                                   << "a" << 3 << "=a +bca";
        // The empty entry, "b" and "]" are all two away with nothing in common. The empty one is
        // expected, so an answer can be empty and have only an added segment.
        QTest::newRow("empty entry, all typed extra") << "[b]・]"
                                                      << "ca"
                                                      << "" << 2 << "+ca";
        // The whole text "ab[a]" has two brackets in common with the input but four differences,
        // so it loses to "ab" with three and none. Matches count only between entries with equal
        // differences.
        QTest::newRow("optional part passed over, extra at the end") << "ab[a]"
                                                                     << "[]c"
                                                                     << "ab" << 3 << "~ab>[] +c";
    }

    void placesTiedMarksAsBefore()
    {
        QFETCH(QString, expected);
        QFETCH(QString, input);
        QFETCH(QString, answer);
        QFETCH(int, differences);
        QFETCH(QString, segments);
        const NearestAnswer found = nearest(expected, input);
        QCOMPARE(found.answer, answer);
        QCOMPARE(found.differences, differences);
        QCOMPARE(render(found.segments), segments);
    }

    // Against every accepted answer written out and lined up on its own, over texts with
    // emoji, kana and kanji: the answer found is as near as the nearest, has as many
    // characters in common as the best of those, comes from the earliest alternative that
    // has such an entry, and its segments say so character by character.
    void agreesWithEveryEntryLinedUpOnItsOwn()
    {
        // Units are picked by index, so listing "[" twice makes it twice as likely as any other
        // and optional parts more frequent.
        static const QStringList kUnits{"・", "[", "[", "]", "a", "b", "あ", "ア", "林", "😀", "🍎"};
        // The seed is fixed and the standard defines this generator's numbers exactly. Taking the
        // remainder, rather than a library distribution, keeps the draws the same on every
        // platform.
        std::mt19937 random(11);
        const auto below = [&](int bound) { return int(random() % std::uint32_t(bound)); };
        const auto text = [&](int maxUnits) {
            QString result;
            for (int i = below(maxUnits + 1); i > 0; --i)
                result += kUnits[below(int(kUnits.size()))];
            return result;
        };
        int wrong = 0, tiedAlternatives = 0;
        for (int round = 0; round < 1500; ++round) {
            QString expected = text(16);
            while (expected.count(u'[') > 5)
                expected.remove(expected.lastIndexOf(u'['), 1);
            const QList<std::pair<QString, int>> entries = acceptedAnswers(expected);
            // Half of the inputs start from an accepted answer and add up to two units, so close
            // and exact hits turn up as well as unrelated text. There is always an entry to pick
            // from.
            const QString input = below(2) == 0 ? text(10) : entries[below(int(entries.size()))].first + text(2);
            const AnswerFolding folding{.ignoreKana = below(2) == 0};
            const QString context = expected + " / " + input;

            const NearestAnswer found = nearest(expected, input, folding);
            std::optional<Nearness> best;
            int bestAlternative = -1, alternativesAsNear = 0;
            for (const auto& [entry, alternative] : entries) {
                const Nearness here = nearness(entry, input, folding);
                // Entries come in order of their alternative and only a strictly nearer one
                // replaces the best, so this number belongs to the earliest alternative that has
                // the best result.
                if (!best || here.nearerThan(*best)) {
                    best = here;
                    bestAlternative = alternative;
                    alternativesAsNear = 1;
                } else if (here == *best && alternative != bestAlternative) {
                    ++alternativesAsNear;
                }
            }
            const auto sameEntry = [&](const std::pair<QString, int>& entry) {
                // The result carries no alternative number, so its text is looked up among the
                // entries of the earliest best alternative. The last condition rules out an entry
                // of that alternative that is less near.
                return entry.second == bestAlternative && entry.first == found.answer
                    && nearness(entry.first, input, folding) == *best;
            };
            QVERIFY2(std::any_of(entries.begin(), entries.end(), sameEntry),
                     qPrintable(context + " -> " + found.answer));
            QCOMPARE(found.differences, best->differences);

            Nearness marked;
            QString expectedSide, typedSide;
            for (const AnswerSegment& segment : found.segments) {
                const QStringList expectedCharacters = charactersOf(segment.expected);
                const QStringList typedCharacters = charactersOf(segment.typed);
                expectedSide += segment.expected;
                typedSide += segment.typed;
                switch (segment.kind) {
                case AnswerSegment::Kind::same:
                case AnswerSegment::Kind::changed:
                    // Segments of these two kinds pair their characters one to one, so the loop
                    // below can compare them by index. A "same" run may hold no differing pair,
                    // and a "changed" run no equal one.
                    QCOMPARE(expectedCharacters.size(), typedCharacters.size());
                    for (qsizetype i = 0; i < expectedCharacters.size(); ++i) {
                        const bool equal = folding.apply(expectedCharacters[i]) == folding.apply(typedCharacters[i]);
                        QVERIFY2(equal == (segment.kind == AnswerSegment::Kind::same), qPrintable(context));
                    }
                    (segment.kind == AnswerSegment::Kind::same ? marked.same : marked.differences)
                        += int(expectedCharacters.size());
                    break;
                case AnswerSegment::Kind::missing:
                    QVERIFY(segment.typed.isEmpty());
                    marked.differences += int(expectedCharacters.size());
                    break;
                case AnswerSegment::Kind::added:
                    QVERIFY(segment.expected.isEmpty());
                    marked.differences += int(typedCharacters.size());
                    break;
                }
            }
            QCOMPARE(expectedSide, found.answer);
            QCOMPARE(typedSide, input);
            // The marks must add up to both numbers, not just the differences. "=do ~g>t" gives 1
            // difference and 2 in common, and an alignment with fewer matches at the same distance
            // would fail here.
            QVERIFY2(marked == *best, qPrintable(context));
            wrong += best->differences > 0 ? 1 : 0;
            tiedAlternatives += alternativesAsNear > 1 ? 1 : 0;
        }
        // Guards the generator: wrong answers, and ties between alternatives, must be common.
        QVERIFY(wrong > 700);
        QVERIFY(tiedAlternatives > 50);
    }
};

QTEST_GUILESS_MAIN(NearestAnswerTest)
#include "tst_nearest_answer.moc"
