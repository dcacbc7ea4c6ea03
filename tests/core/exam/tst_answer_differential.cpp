// isAnswerCorrect and parseAnswer against a reference that writes out every accepted
// answer the plain way and compares them one by one, over many generated texts.

#include "../support/random_units.h"

#include "exam/exam_mixin.h"
#include "model/question.h"

#include <QTest>

#include <cmath>
#include <cstdint>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

const QChar kSeparator(0x30FB);

// The accepted-answer list, unit by unit; a group of -1 inside brackets (after a
// separator within an open group) sends text to every entry of the alternative.
QStringList referenceList(const QString& expected)
{
    QStringList list{QString()};
    qsizetype start = 0;
    int group = -1;
    bool inGroup = false;
    const auto add = [&](QChar c) {
        const qsizetype from = inGroup && group >= 0 ? start + (qsizetype(1) << group) : start;
        for (qsizetype i = from; i < list.size(); ++i)
            list[i] += c;
    };
    for (QChar c : expected) {
        if (c == kSeparator) {
            start = list.size();
            list << QString();
            group = -1;
        } else if (c == u'[' && !inGroup) {
            const qsizetype end = list.size();
            for (qsizetype i = start; i < end; ++i)
                list << QString(list[i]);
            ++group;
            inGroup = true;
        } else if (c == u']' && inGroup) {
            inGroup = false;
        } else {
            add(c);
        }
    }
    list << expected;
    return list;
}

bool referenceWithinError(const QStringList& list, const QString& input)
{
    for (const QString& entry : list) {
        const auto allowed = qsizetype(std::floor(entry.size() * 0.1));
        qsizetype differences = 0;
        for (qsizetype j = 0; j < std::min(input.size(), entry.size()); ++j)
            differences += input[j] != entry[j] ? 1 : 0;
        differences += std::abs(input.size() - entry.size());
        if (differences <= allowed)
            return true;
    }
    return false;
}

bool referenceCheck(const QString& expected, const QString& input, bool allowError)
{
    const QStringList list = referenceList(expected);
    return allowError ? referenceWithinError(list, input) : list.contains(input);
}

class TextMaker {
public:
    // Weighted towards the marks so that groups, stray brackets and separators inside
    // open groups all turn up often.
    explicit TextMaker(std::uint32_t seed)
        : random_(seed, {"・", "・", "[", "[", "[", "]", "]", "a", "b", "A", " ", "あ", "ん", "林", "１", "1", "😀"})
    {
    }

    int below(int bound) { return random_.below(bound); }

    // At most maxGroups "[" so the reference list stays small enough to write out. One
    // text in four has none, as most real cards.
    QString expectedText(int maxGroups)
    {
        const bool withGroups = below(4) != 0;
        for (;;) {
            QString text = random_.text(33);
            if (!withGroups)
                text.remove(u'[');
            if (text.count(u'[') <= maxGroups)
                return text;
        }
    }

    // One to two edits of a text: changes, insertions, deletions of single units, which
    // may split a surrogate pair.
    QString nearMiss(QString text)
    {
        const int edits = 1 + below(2);
        for (int e = 0; e < edits; ++e) {
            const int at = below(int(text.size()) + 1);
            switch (below(3)) {
            case 0:
                if (at < text.size())
                    text[at] = random_.unit().front();
                break;
            case 1: text.insert(at, random_.unit().front()); break;
            default:
                if (at < text.size())
                    text.remove(at, 1);
            }
        }
        return text;
    }

    QString randomInput() { return random_.text(13); }

private:
    RandomUnits random_;
};

} // namespace

class AnswerDifferentialTest : public QObject {
    Q_OBJECT

private slots:
    void checkingAgreesWithTheWrittenOutList()
    {
        TextMaker maker(0x5EED);
        int accepted = 0, rejected = 0, acceptedOnlyWithinError = 0;
        for (int round = 0; round < 3000; ++round) {
            const QString answer = maker.expectedText(9);
            const QString question = maker.expectedText(9);
            const auto card = std::make_shared<Question>(answer, QStringList{}, 0, question);

            for (bool flipTerms : {false, true}) {
                const QString& expected = flipTerms ? question : answer;
                const QStringList list = referenceList(expected);
                QStringList inputs{QString(), maker.randomInput(), maker.randomInput()};
                for (int i = 0; i < 4; ++i) {
                    const QString& entry = list[maker.below(int(list.size()))];
                    inputs << entry << maker.nearMiss(entry) << maker.nearMiss(entry);
                }
                for (const QString& input : inputs) {
                    for (bool allowError : {false, true}) {
                        const bool reference = referenceCheck(expected, input, allowError);
                        const bool actual = ExamMixin::isAnswerCorrect(*card, input, flipTerms, allowError);
                        if (actual != reference) {
                            QFAIL(qPrintable(QStringLiteral("expected \"%1\", input \"%2\", "
                                                            "allowError %3: got %4")
                                                 .arg(expected, input)
                                                 .arg(allowError)
                                                 .arg(actual)));
                        }
                        (reference ? accepted : rejected)++;
                        if (allowError && reference && !referenceCheck(expected, input, false))
                            ++acceptedOnlyWithinError;
                    }
                }
            }
        }
        // Guards the generator: a comparison that never meets both verdicts, or never the
        // tolerance, would prove little.
        QVERIFY(accepted > 20000);
        QVERIFY(rejected > 20000);
        QVERIFY(acceptedOnlyWithinError > 1000);
    }

    void parseAnswerWritesTheSameList()
    {
        TextMaker maker(0xC0FFEE);
        for (int round = 0; round < 3000; ++round) {
            const QString expected = maker.expectedText(9);
            const std::optional<QStringList> parsed = ExamMixin::parseAnswer(expected);
            QVERIFY2(parsed.has_value(), qPrintable(expected));
            QCOMPARE(*parsed, referenceList(expected));
        }
    }

    void separatorsInsideOpenGroupsAreCovered()
    {
        // The generator must produce the case the rules leave open, and often.
        TextMaker maker(0x5EED);
        int withSeparatorInGroup = 0;
        for (int round = 0; round < 1000; ++round) {
            const QString text = maker.expectedText(9);
            const qsizetype open = text.indexOf(u'[');
            if (open >= 0 && text.indexOf(kSeparator, open) >= 0
                && (text.indexOf(u']', open) < 0 || text.indexOf(kSeparator, open) < text.indexOf(u']', open)))
                ++withSeparatorInGroup;
        }
        QVERIFY(withSeparatorInGroup > 100);
    }
};

QTEST_GUILESS_MAIN(AnswerDifferentialTest)
#include "tst_answer_differential.moc"
