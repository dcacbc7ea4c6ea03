// Answer checking as shipped against the straightforward way of writing out every
// accepted answer and comparing one by one, on a typical card and on texts with many
// optional groups; and marking where a wrong answer differs (what the answer view shows)
// against checking that same answer.

#include "exam/exam_mixin.h"
#include "model/question.h"
#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <QStringList>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace rembrix;

namespace {

QStringList writtenOutList(const QString& expected)
{
    QStringList list{QString()};
    qsizetype start = 0;
    int group = -1;
    bool inGroup = false;
    for (QChar c : expected) {
        if (c == u'・') {
            start = list.size();
            list << QString();
            group = -1;
        } else if (c == u'[' && !inGroup) {
            list.append(list.sliced(start));
            ++group;
            inGroup = true;
        } else if (c == u']' && inGroup) {
            inGroup = false;
        } else {
            const qsizetype from = inGroup && group >= 0 ? start + (qsizetype(1) << group) : start;
            for (qsizetype i = from; i < list.size(); ++i)
                list[i] += c;
        }
    }
    list << expected;
    return list;
}

bool writtenOutCheck(const QString& expected, const QString& input, bool allowError)
{
    const QStringList list = writtenOutList(expected);
    if (!allowError)
        return list.contains(input);
    for (const QString& entry : list) {
        const auto allowed = qsizetype(std::floor(entry.size() * 0.1));
        qsizetype differences = std::abs(input.size() - entry.size());
        for (qsizetype j = 0; j < std::min(input.size(), entry.size()); ++j)
            differences += input[j] != entry[j] ? 1 : 0;
        if (differences <= allowed)
            return true;
    }
    return false;
}

struct Card {
    QString expected;
    QStringList inputs; // one right, one near miss, one wrong
};

Card typicalPlainCard()
{
    return {"りんごの木になる赤くて甘い果実・林檎の木の実",
            {"林檎の木の実", "りんごの木になる赤くて甘い果物", "みかん"}};
}

Card typicalGroupedCard()
{
    return {"[お]茶を[一杯]飲みます・[御]茶を頂きます", {"茶を頂きます", "お茶を一杯飲ます", "コーヒー"}};
}

Card groupedCard(int groups)
{
    QString expected, right, nearMiss;
    for (int i = 0; i < groups; ++i) {
        expected += "単語[の]";
        right += i % 2 == 0 ? "単語の" : "単語";
    }
    nearMiss = right;
    nearMiss[nearMiss.size() / 2] = u'X';
    return {expected + "・別解", {right, nearMiss, "まったく違う答え"}};
}

using Checker = std::function<bool(const QString&, const QString&, bool)>;

bool shippedCheck(const QuestionPtr& question, const QString& input, bool allowError)
{
    return ExamMixin::isAnswerCorrect(*question, input, false, allowError);
}

// Registers the shipped check and, where it finishes in reasonable time, the written-out
// one. False when the two disagree on any input: their timings would mean nothing.
bool registerCase(const QString& name, const Card& card, bool allowError, bool withWrittenOut)
{
    const auto question = std::make_shared<Question>(card.expected, QStringList{}, 0, "q");
    if (withWrittenOut) {
        for (const QString& input : card.inputs) {
            if (shippedCheck(question, input, allowError) != writtenOutCheck(card.expected, input, allowError))
                return false;
        }
    }
    const std::string suffix = (name + (allowError ? "/tolerant" : "/exact")).toStdString();
    benchmark::RegisterBenchmark(("shipped/" + suffix).c_str(), [question, card, allowError](benchmark::State& state) {
        for (auto _ : state) {
            for (const QString& input : card.inputs)
                benchmark::DoNotOptimize(shippedCheck(question, input, allowError));
        }
    });
    if (!withWrittenOut)
        return true;
    benchmark::RegisterBenchmark(("written_out/" + suffix).c_str(), [card, allowError](benchmark::State& state) {
        for (auto _ : state) {
            for (const QString& input : card.inputs)
                benchmark::DoNotOptimize(writtenOutCheck(card.expected, input, allowError));
        }
    });
    return true;
}

// The answer view checks a typed answer and, when it is wrong, marks where it differs from
// the nearest accepted answer. The check is the baseline: marking should cost no more than
// about twice as much.
void registerMarking(const std::string& name, const Card& card, const QString& wrongInput)
{
    const auto question = std::make_shared<Question>(card.expected, QStringList{}, 0, QStringLiteral("q"));
    benchmark::RegisterBenchmark((name + "/check").c_str(), [question, wrongInput](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(ExamMixin::isAnswerCorrect(*question, wrongInput, false, false));
    });
    benchmark::RegisterBenchmark((name + "/mark").c_str(), [question, wrongInput](benchmark::State& state) {
        for (auto _ : state)
            benchmark::DoNotOptimize(ExamMixin::nearestAnswer(*question, wrongInput, false));
    });
}

} // namespace

int main(int argc, char** argv)
{
    bool agree = true;
    for (bool allowError : {false, true}) {
        agree &= registerCase("typical_plain", typicalPlainCard(), allowError, true);
        agree &= registerCase("typical_grouped", typicalGroupedCard(), allowError, true);
        agree &= registerCase("groups_10", groupedCard(10), allowError, true);
        agree &= registerCase("groups_20", groupedCard(20), allowError, true);
        agree &= registerCase("groups_40", groupedCard(40), allowError, false);
    }
    const Card forty = groupedCard(40);
    registerMarking("marking_40_groups_near_miss", forty, forty.inputs[1]);
    registerMarking("marking_40_groups_wrong", forty, forty.inputs[2]);
    if (!agree) {
        std::fputs("the shipped and written-out checks disagree\n", stderr);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Only the marking cases name a baseline; the others are read side by side as before.
    RatioReporter reporter(std::map<std::string, std::string>{{"marking_40_groups_near_miss", "check"},
                                                              {"marking_40_groups_wrong", "check"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
