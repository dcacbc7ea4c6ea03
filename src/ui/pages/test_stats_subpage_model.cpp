#include "test_stats_subpage_model.h"

#include "assign_if_changed.h"
#include "model/store_error.h"
#include "navigator.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QPolygonF>

#include <cmath>

namespace rembrix {

Q_LOGGING_CATEGORY(lcStats, "rembrix.stats")

TestStatsSubpageModel::TestStatsSubpageModel(QObject* parent) : PageModel(parent)
{
}

void TestStatsSubpageModel::onStart()
{
    _test = appState().selectedTest();
    // Bound to this object, so the listening ends with the subpage.
    connect(&appState(), &AppState::selectedTestChanged, this, &TestStatsSubpageModel::_pushNewTestDetail);
    if (!_test)
        return;
    emit testChanged();
    // Continued on the application rather than on this subpage, which may be gone by the time
    // the records arrive: a continuation whose context has gone would never finish.
    // The runs' cards are counted by the store beside the records, rather than by loading
    // each run's two card sets: ten thousand runs would be twenty thousand reads.
    QFuture<std::optional<AnswerCounts>> counts = appState().library().getAnswerCounts(_test);
    appState().library().getAllRecords(_test).then(
        QCoreApplication::instance(), [self = QPointer(this), counts](std::optional<QList<RecordPtr>> records) mutable {
            counts.then(QCoreApplication::instance(),
                        [self, records = std::move(records)](std::optional<AnswerCounts> counts) {
                            // A failed read is not reported: the loader stays until the subpage
                            // is built again.
                            if (self && records && counts)
                                self->showRecords(*records, *counts);
                        });
        });
    // Counted by the store on its own thread, so that ten thousand runs keep the page quick.
    appState()
        .library()
        .getMostMissedQuestions(_test, kMostMissedShown)
        .then(QCoreApplication::instance(), [self = QPointer(this)](std::optional<std::vector<LinkCount>> counts) {
            if (self && counts)
                self->showMostMissed(*counts);
        });
}

void TestStatsSubpageModel::showMostMissed(const std::vector<LinkCount>& counts)
{
    QHash<ObjectId, QuestionPtr> cards;
    try {
        for (const QuestionPtr& card : _test->questions().values())
            cards.insert(card->id(), card);
    } catch (const StoreError& error) {
        qCWarning(lcStats) << "cannot read the cards:" << error.what();
        return;
    }
    mostMissedLines_.clear();
    for (const LinkCount& count : counts) {
        // A card deleted since is gone from the runs too; one not yet read here is skipped.
        const QuestionPtr card = cards.value(count.target);
        if (!card)
            continue;
        mostMissedLines_.append(QVariantMap{{QStringLiteral("question"), card->question()},
                                            {QStringLiteral("count"), QStringLiteral(u"%1回").arg(count.count)}});
    }
    isMissedLoaded_ = true;
    emit mostMissedChanged();
}

void TestStatsSubpageModel::_pushNewTestDetail()
{
    if (AppState::isSameTest(_test, appState().selectedTest()))
        return;
    if (Navigator* pages = navigator())
        pages->reset(routes::testHome());
}

void TestStatsSubpageModel::showRecords(const QList<RecordPtr>& records, const AnswerCounts& counts)
{
    const RecordMixin::RecordsByMode grouping = RecordMixin::sortRecordsByType(records);
    const std::vector<CountedRun> full = counted(grouping.full, counts);
    const std::vector<CountedRun> lives = counted(grouping.lives, counts);
    fullLines_ = linesOf(full);
    livesLines_ = linesOf(lives);
    progress_ = progressOf(full, lives);
    isLoaded_ = true;
    layOutProgress();
    emit recordsChanged();
}

std::vector<TestStatsSubpageModel::CountedRun> TestStatsSubpageModel::counted(const QList<RecordPtr>& records,
                                                                              const AnswerCounts& counts)
{
    std::vector<CountedRun> runs;
    runs.reserve(std::size_t(records.size()));
    for (const RecordPtr& record : records) {
        // A run without cards has no counts: none right of none.
        const LinkPairCount answers = counts.value(record->id());
        runs.push_back({record, qsizetype(answers.first), qsizetype(answers.first + answers.second)});
    }
    return runs;
}

QVariantList TestStatsSubpageModel::linesOf(const std::vector<CountedRun>& runs)
{
    QVariantList lines;
    lines.reserve(qsizetype(runs.size()));
    for (const CountedRun& run : runs)
        lines.append(QVariantMap{{QStringLiteral("date"), RecordMixin::getDate(*run.record)},
                                 {QStringLiteral("count"), countText(run.right, run.total)}});
    return lines;
}

ProgressSeries TestStatsSubpageModel::progressOf(const std::vector<CountedRun>& full,
                                                 const std::vector<CountedRun>& lives)
{
    std::vector<ProgressSeries::Run> runs;
    runs.reserve(full.size() + lives.size());
    for (const CountedRun& run : full)
        runs.push_back({TestMode::full, run.record->time(), run.right, run.total});
    for (const CountedRun& run : lives)
        runs.push_back({TestMode::lives, run.record->time(), run.right, run.total});
    return ProgressSeries(std::move(runs));
}

void TestStatsSubpageModel::setChartSize(const QSizeF& size)
{
    if (!assignIfChanged(chartSize_, size))
        return;
    emit chartSizeChanged();
    layOutProgress();
}

// The lines in the plot's pixels: x by the run's place in time order, the oldest at the left
// edge and the newest at the right (a lone run in the middle); y from 100% at the top to 0%
// at the bottom. At most about one point per pixel across.
void TestStatsSubpageModel::layOutProgress()
{
    const double width = chartSize_.width();
    const double height = chartSize_.height();
    const qsizetype lastOrder = progress_.runCount() - 1;
    const auto xOf
        = [&](qsizetype order) { return lastOrder > 0 ? width * double(order) / double(lastOrder) : width / 2; };
    const auto yOf = [&](double percent) { return height * (100.0 - percent) / 100.0; };
    progressLines_.clear();
    for (const ProgressSeries::Line& line : progress_.reduced(std::max(2, int(width)))) {
        QPolygonF points;
        points.reserve(qsizetype(line.points.size()));
        for (const ProgressSeries::Point& point : line.points)
            points.append({xOf(point.order), yOf(point.percent)});
        // The mean's line spans the runs it is taken over.
        progressLines_.append(QVariantMap{{QStringLiteral("mode"), name(line.mode)},
                                          {QStringLiteral("label"), label(line.mode)},
                                          {QStringLiteral("points"), QVariant::fromValue(points)},
                                          {QStringLiteral("meanText"), meanText(line)},
                                          {QStringLiteral("meanY"), yOf(line.recentMean)},
                                          {QStringLiteral("meanFromX"), xOf(line.recentFrom)},
                                          {QStringLiteral("meanToX"), xOf(line.points.back().order)},
                                          {QStringLiteral("lastX"), points.last().x()},
                                          {QStringLiteral("lastY"), points.last().y()}});
    }
    emit progressLinesChanged();
}

QString TestStatsSubpageModel::meanText(const ProgressSeries::Line& line)
{
    return QStringLiteral(u"直近%1回の平均 %2%").arg(line.recentCount).arg(std::lround(line.recentMean));
}

QString TestStatsSubpageModel::firstRunDate() const
{
    return progress_.isEmpty() ? QString() : axisDate(progress_.firstTime());
}

QString TestStatsSubpageModel::lastRunDate() const
{
    return progress_.isEmpty() ? QString() : axisDate(progress_.lastTime());
}

QString TestStatsSubpageModel::axisDate(Instant instant)
{
    return toLocalDateTime(instant).toString(QStringLiteral("yy.MM.dd"));
}

QString TestStatsSubpageModel::countText(qsizetype right, qsizetype total)
{
    return QStringLiteral(u"%1/%2問").arg(right).arg(total);
}

} // namespace rembrix
