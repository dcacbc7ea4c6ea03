#include "test_result_page_model.h"

#include "routes.h"
#include "alert_presenter.h"
#include "app_state_access.h"
#include "navigator.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

namespace rembrix {

Q_LOGGING_CATEGORY(lcResultPage, "rembrix.resultpage")

namespace {

std::optional<TestMode> modeOf(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<TestMode>())
        return value.value<TestMode>();
    // The map crosses QML on its way from the test page, which turns the enumeration into
    // its number.
    if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double) {
        const double number = value.toDouble();
        if (number == std::trunc(number))
            return testModeAt(std::int64_t(number));
    }
    return std::nullopt;
}

} // namespace

TestResultPageModel::TestResultPageModel(QObject* parent)
    : TestResultPageModel(processAppState().library(), parent)
{
}

TestResultPageModel::TestResultPageModel(Library& library, QObject* parent)
    : QObject(parent), library_(&library)
{
}

// Set from QML before the page is complete, so before anything is saved.
void TestResultPageModel::setAppState(QObject* state)
{
    auto* given = qobject_cast<AppState*>(state);
    if (!given || given == appState_)
        return;
    appState_ = given;
    library_ = &given->library();
    emit appStateChanged();
}

void TestResultPageModel::setArguments(const QVariantMap& arguments)
{
    // Read once, when the page is first built; later arguments change nothing.
    if (isReady() || arguments == arguments_)
        return;
    arguments_ = arguments;
    emit argumentsChanged();
}

void TestResultPageModel::setNavigator(QObject* navigator)
{
    if (navigator == navigator_)
        return;
    navigator_ = navigator;
    emit navigatorChanged();
}

void TestResultPageModel::setAlertsProperty(QObject* presenter)
{
    if (setAlerts(presenter))
        emit alertsChanged();
}

void TestResultPageModel::setUp()
{
    if (isReady())
        return;
    const QVariant questions = arguments_.value(QStringLiteral("questions"));
    const std::optional<TestMode> mode = modeOf(arguments_.value(QStringLiteral("mode")));
    if (questions.metaType() != QMetaType::fromType<ExamAnswers>() || !mode
        || questions.value<ExamAnswers>().isEmpty()) {
        qCWarning(lcResultPage) << "the result page needs \"questions\" and \"mode\"; got" << arguments_;
        return;
    }
    _questions = questions.value<ExamAnswers>();
    _mode = *mode;
    // The test the run was taken from, as the test page passed it on.
    test_ = arguments_.value(QStringLiteral("test")).value<TestPtr>();
    recorded_ = arguments_.value(QStringLiteral("recorded"), true).toBool();
    missed_ = MissedCard::of(_questions, arguments_.value(QStringLiteral("typed")).toStringList());
    _initResults();
}

void TestResultPageModel::_initResults()
{
    _correctCount = int(std::count_if(_questions.begin(), _questions.end(),
                                      [](const ExamAnswer& answer) { return answer.right; }));
    _score = ExamResultMixin::getPercentageScore(_questions);
    emit resultsChanged();

    if (recorded_)
        startSaving();
}

void TestResultPageModel::startSaving()
{
    // The save outlives the page: it reports to the window's dialogs, not to this page, so a
    // failure that arrives after the user has moved on is still shown over whatever screen is
    // current. Losing a run silently would let the user believe it was kept.
    const QPointer<QObject> presenter = alerts();
    const QPointer<TestResultPageModel> self(this);
    // Continued on the application, which outlives every window: a continuation whose context
    // has gone would never finish.
    (test_ ? ExamResultMixin::saveResult(_questions, test_, _mode, *library_)
           : ExamResultMixin::saveResult(_questions, _mode, *library_))
        .then(QCoreApplication::instance(), [presenter, self](bool stored) {
            if (self) {
                self->saveOutcome_ = stored;
                emit self->saveFinished(stored);
            }
            if (stored)
                return;
            if (auto* dialogs = qobject_cast<AlertPresenter*>(presenter.data()))
                dialogs->showErrorDialog(ErrorType::save);
            else
                qCWarning(lcResultPage) << "the run could not be stored, and no dialog can say so";
        });
}

QString TestResultPageModel::scoreText() const
{
    return isReady() ? QStringLiteral(u"正解率 %1%").arg(*_score) : QString();
}

QVariantList TestResultPageModel::missedCards() const
{
    // Shown as the run asked them: a flipped test asks the answer side.
    const bool flipped = test_ && test_->flipTerms();
    QVariantList cards;
    for (const MissedCard& missed : missed_) {
        const Question& card = *missed.card;
        cards.append(QVariantMap{{QStringLiteral("question"), flipped ? card.answer() : card.question()},
                                 {QStringLiteral("answer"), flipped ? card.question() : card.answer()},
                                 {QStringLiteral("typed"), missed.typed}});
    }
    return cards;
}

void TestResultPageModel::again()
{
    Navigator* navigator = rootNavigator();
    if (!navigator)
        return;
    if (recorded_) {
        navigator->replace(routes::exam(_mode));
        return;
    }
    // A run of some cards goes again over the same cards.
    ExamCards cards;
    for (const ExamAnswer& answer : _questions) {
        if (!cards.contains(answer.question))
            cards.append(answer.question);
    }
    navigator->replace(routes::exam(_mode), {{QStringLiteral("cards"), QVariant::fromValue(cards)}});
}

void TestResultPageModel::repeatMissed()
{
    Navigator* navigator = rootNavigator();
    if (!navigator || missed_.isEmpty())
        return;
    ExamCards cards;
    for (const MissedCard& missed : missed_)
        cards.append(missed.card);
    navigator->replace(routes::exam(TestMode::full),
                       {{QStringLiteral("cards"), QVariant::fromValue(cards)}});
}

void TestResultPageModel::close()
{
    // One fresh home page and nothing under it: the pages of the run must not stay behind,
    // still listening to the state.
    if (Navigator* navigator = rootNavigator())
        navigator->reset(routes::home());
}

Navigator* TestResultPageModel::rootNavigator() const
{
    return qobject_cast<Navigator*>(navigator_.data());
}

} // namespace rembrix
