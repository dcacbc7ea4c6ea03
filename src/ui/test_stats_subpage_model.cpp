#include "test_stats_subpage_model.h"

#include "app_state_access.h"
#include "model/store_error.h"
#include "navigator.h"

#include <QCoreApplication>
#include <QHash>
#include <QLoggingCategory>

namespace rembrix {

Q_LOGGING_CATEGORY(lcStats, "rembrix.stats")

TestStatsSubpageModel::TestStatsSubpageModel(QObject* parent) : TestStatsSubpageModel(processAppState(), parent) {}

TestStatsSubpageModel::TestStatsSubpageModel(AppState& appState, QObject* parent)
    : QObject(parent), appState_(appState), _test(appState.selectedTest())
{
}

void TestStatsSubpageModel::setNavigator(QObject* navigator)
{
    if (navigator == navigator_)
        return;
    navigator_ = navigator;
    emit navigatorChanged();
}

void TestStatsSubpageModel::setAlertsProperty(QObject* presenter)
{
    if (setAlerts(presenter))
        emit alertsChanged();
}

void TestStatsSubpageModel::start()
{
    if (started_)
        return;
    started_ = true;
    // Bound to this object, so the listening ends with the subpage.
    connect(&appState_, &AppState::selectedTestChanged, this, &TestStatsSubpageModel::_pushNewTestDetail);
    if (!_test)
        return;
    // Continued on the application rather than on this subpage, which may be gone by the time
    // the records arrive: a continuation whose context has gone would never finish.
    appState_.library().getAllRecords(_test).then(
        QCoreApplication::instance(), [self = QPointer(this)](std::optional<QList<RecordPtr>> records) {
            // A failed read is not reported: the loader stays until the subpage is built again.
            if (self && records)
                self->showRecords(*records);
        });
    // Counted by the store on its own thread, so that ten thousand runs keep the page quick.
    appState_.library().getMostMissedQuestions(_test, kMostMissedShown).then(
        QCoreApplication::instance(), [self = QPointer(this)](std::optional<std::vector<LinkCount>> counts) {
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
    const TestPtr& selected = appState_.selectedTest();
    const bool same = selected && _test ? *selected == *_test : selected == _test;
    if (same)
        return;
    if (auto* navigator = qobject_cast<Navigator*>(navigator_.data()))
        navigator->reset(QStringLiteral("test_detail/home"));
}

void TestStatsSubpageModel::showRecords(const QList<RecordPtr>& records)
{
    const RecordMixin::RecordsByMode grouping = RecordMixin::sortRecordsByType(records);
    try {
        fullLines_ = linesOf(grouping.full);
        livesLines_ = linesOf(grouping.lives);
    } catch (const StoreError& error) {
        // Counts that cannot be read are a failed read like any other.
        qCWarning(lcStats) << "cannot count the runs' cards:" << error.what();
        fullLines_.clear();
        livesLines_.clear();
        return;
    }
    isLoaded_ = true;
    emit recordsChanged();
}

QVariantList TestStatsSubpageModel::linesOf(const QList<RecordPtr>& records)
{
    QVariantList lines;
    lines.reserve(records.size());
    for (const RecordPtr& record : records)
        lines.append(QVariantMap{{QStringLiteral("date"), RecordMixin::getDate(*record)},
                                 {QStringLiteral("count"), countText(*record)}});
    return lines;
}

QString TestStatsSubpageModel::countText(Record& record)
{
    const qsizetype correct = record.correctQuestions().size();
    const qsizetype incorrect = record.incorrectQuestions().size();
    return QStringLiteral(u"%1/%2問").arg(correct).arg(correct + incorrect);
}

} // namespace rembrix
