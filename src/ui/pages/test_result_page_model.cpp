#include "test_result_page_model.h"

#include "alert_presenter.h"
#include "navigator.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

namespace rembrix {

Q_LOGGING_CATEGORY(lcResultPage, "rembrix.resultpage")

TestResultPageModel::TestResultPageModel(QObject* parent) : PageModel(parent)
{
}

void TestResultPageModel::setArguments(const QVariantMap& arguments)
{
    // Read once, when the page is first built; later arguments change nothing.
    if (started() || arguments == arguments_)
        return;
    arguments_ = arguments;
    emit argumentsChanged();
}

void TestResultPageModel::onStart()
{
    const std::optional<ExamResultRoute> result = routes::argumentsOf<ExamResultRoute>(arguments_);
    if (!result || result->answers.isEmpty()) {
        qCWarning(lcResultPage) << "the result page needs a finished run; got" << arguments_;
        return;
    }
    _questions = result->answers;
    _mode = result->mode;
    test_ = result->test;
    recorded_ = result->recorded;
    missed_ = MissedCard::of(_questions, result->typed);
    _initResults();
}

void TestResultPageModel::_initResults()
{
    _correctCount = int(
        std::count_if(_questions.begin(), _questions.end(), [](const ExamAnswer& answer) { return answer.right; }));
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
    (test_ ? ExamResultMixin::saveResult(_questions, test_, _mode, appState().library())
           : ExamResultMixin::saveResult(_questions, _mode, appState().library()))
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
    Navigator* pages = navigator();
    if (!pages)
        return;
    if (recorded_) {
        startRun(*pages, routes::exam(_mode));
        return;
    }
    // A run of some cards goes again over the same cards.
    ExamCards cards;
    for (const ExamAnswer& answer : _questions) {
        if (!cards.contains(answer.question))
            cards.append(answer.question);
    }
    startRun(*pages, routes::exam({_mode, cards}));
}

void TestResultPageModel::repeatMissed()
{
    Navigator* pages = navigator();
    if (!pages || missed_.isEmpty())
        return;
    ExamCards cards;
    for (const MissedCard& missed : missed_)
        cards.append(missed.card);
    startRun(*pages, routes::exam({TestMode::full, cards}));
}

// The new run takes the place of the finished one and of this page: kept below it, the finished
// run's page would stay alive, and one more with every repeat.
void TestResultPageModel::startRun(Navigator& pages, const routes::Route& run)
{
    pages.popUntil(routes::home());
    pages.push(run);
}

void TestResultPageModel::close()
{
    // One fresh home page and nothing under it: the pages of the run must not stay behind,
    // still listening to the state.
    if (Navigator* pages = navigator())
        pages->reset(routes::home());
}

} // namespace rembrix
