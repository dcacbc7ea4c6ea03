#include "test_page_model.h"

#include "image_sources.h"
#include "marked_answer.h"
#include "model/store_error.h"
#include "navigator.h"

#include <QLoggingCategory>

#include <cmath>

namespace rembrix {

Q_LOGGING_CATEGORY(lcTestPage, "rembrix.testpage")

namespace {

const QString kNotRecorded = QStringLiteral(u"このテストは記録されません。");

} // namespace

TestPageModel::TestPageModel(QObject* parent) : TestPageModel(RandomSource(), parent)
{
}

TestPageModel::TestPageModel(RandomSource random, QObject* parent) : PageModel(parent), ExamMixin(std::move(random))
{
}

void TestPageModel::setArguments(const QVariantMap& arguments)
{
    // The mode and the cards belong to the run: once cards are drawn they stay.
    if (started() || arguments == arguments_)
        return;
    const std::optional<ExamRoute> route = routes::argumentsOf<ExamRoute>(arguments);
    if (!route)
        qCWarning(lcTestPage) << "a run page needs its route's arguments; got" << arguments;
    const TestMode oldMode = mode();
    arguments_ = arguments;
    route_ = route.value_or(ExamRoute{});
    emit argumentsChanged();
    if (mode() != oldMode)
        emit modeChanged();
}

void TestPageModel::onStart()
{
    test_ = appState().selectedTest();
    if (route_.cards) {
        _questions = *route_.cards;
    } else if (test_) {
        try {
            _questions = test_->questions().values();
        } catch (const StoreError& error) {
            // Without its cards the run cannot begin; the page says there is nothing to show.
            qCWarning(lcTestPage) << "cannot read the cards:" << error.what();
        }
    }
    _initialQuestionCount = int(_questions.size());
    drawQuestion();
    emit runChanged();
    emit focusRequested();
}

QString TestPageModel::testTitle() const
{
    const TestPtr test = currentTest();
    return test ? test->title() : QString();
}

QString TestPageModel::questionText() const
{
    const QuestionPtr question = currentQuestion();
    if (!question)
        return {};
    return currentTest()->flipTerms() ? question->answer() : question->question();
}

QString TestPageModel::expectedText() const
{
    const QuestionPtr question = currentQuestion();
    if (!question)
        return {};
    return currentTest()->flipTerms() ? question->question() : question->answer();
}

QStringList TestPageModel::imageSourcesOf(const QuestionPtr& question) const
{
    if (!question || question->images().isEmpty())
        return {};
    return ImageSources::of(appState().library().directory(), question->images());
}

QString TestPageModel::rateText() const
{
    if (_answers.size() < 2)
        return QStringLiteral("- %");
    // The card on screen counts only once it has been missed.
    const qsizetype settled = _answers.size() - (_isShowingAnswer ? 0 : 1);
    const qsizetype right = settled - _missCount;
    return QString::number(int(std::trunc(double(right) / double(settled) * 100.0))) + u'%';
}

QString TestPageModel::hint() const
{
    return _isShowingAnswer ? QStringLiteral(u"正しい答えを入力") : QStringLiteral(u"答えを入力");
}

void TestPageModel::_checkAnswer(const QString& input)
{
    const QuestionPtr question = currentQuestion();
    // An ended run takes no further answers: an Enter pressed while the result page slides
    // in must not hand over, and so store, the run a second time.
    if (!question || finished_ || _isPaused)
        return;
    const TestPtr test = currentTest();
    if (!isAnswerCorrect(*question, input, test->flipTerms(), test->allowError(), AnswerFolding::of(*test))) {
        announce(QStringLiteral("不正解：正解は ") + expectedText());
        const bool firstMiss = !_isShowingAnswer;
        if (firstMiss)
            ++_missCount;
        _isShowingAnswer = true;
        noteWrongAnswer(*question, input, *test, firstMiss);
        emit runChanged();
        raiseShake();
        emit focusRequested();
        return;
    }
    announce(QStringLiteral("正解"));
    _answers.last().right = !_isShowingAnswer;
    const bool fullRunDone = isFull() && _questions.isEmpty();
    const bool livesRunDone = isLives() && _isShowingAnswer && _missCount == 4;
    if (fullRunDone || livesRunDone)
        _showResults();
    else
        _showNextQuestion();
}

// Emptied first, so that the same words after the next answer are a change to be read out again.
void TestPageModel::announce(const QString& text)
{
    announcement_.clear();
    emit announcementChanged();
    announcement_ = text;
    emit announcementChanged();
}

void TestPageModel::noteWrongAnswer(const Question& question, const QString& input, const Test& test, bool firstMiss)
{
    typedText_ = input;
    // The result lists the answer that missed the card, not a retype that missed again.
    if (firstMiss)
        typedAnswers_.last() = input;
    // Worked out once per miss, not at every redraw.
    const NearestAnswer nearest = nearestAnswer(question, input, test.flipTerms(), AnswerFolding::of(test));
    typedPieces_ = MarkedAnswer::typedPieces(nearest);
    nearestPieces_ = MarkedAnswer::expectedPieces(nearest);
}

void TestPageModel::_showNextQuestion()
{
    drawQuestion();
    _isShowingAnswer = false;
    typedText_.clear();
    typedPieces_.clear();
    nearestPieces_.clear();
    emit runChanged();
    emit focusRequested();
}

void TestPageModel::_showResults()
{
    finished_ = true;
    emit runChanged();
    if (Navigator* pages = navigator())
        pages->push(routes::examResult({_answers, mode(), test_, typedAnswers_, isRecorded()}));
}

void TestPageModel::pause()
{
    if (_isPaused || isPractice() || finished_)
        return;
    _isPaused = true;
    emit isPausedChanged();
}

void TestPageModel::_unpause()
{
    if (!_isPaused)
        return;
    _isPaused = false;
    emit isPausedChanged();
    emit focusRequested();
}

void TestPageModel::leave()
{
    showConfirmationDialog(
        [self = QPointer(this)] {
            if (Navigator* navigator = self ? self->navigator() : nullptr)
                navigator->popUntil(routes::home());
        },
        {QStringLiteral(u"前の画面に戻りますか？"), kNotRecorded, QStringLiteral(u"戻る"), ConfirmationType::custom});
}

void TestPageModel::restart()
{
    showConfirmationDialog(
        [self = QPointer(this)] {
            // The same cards again: a run of missed cards stays one.
            if (Navigator* navigator = self ? self->navigator() : nullptr)
                navigator->replace(routes::exam(self->route_));
        },
        {QStringLiteral(u"テストをやり直しますか？"), kNotRecorded, QStringLiteral(u"やり直す"),
         ConfirmationType::custom});
}

void TestPageModel::exitPractice()
{
    if (Navigator* pages = navigator())
        pages->pop();
}

void TestPageModel::drawQuestion()
{
    const QuestionPtr question = generateRandomQuestion(mode(), _questions);
    if (question) {
        _answers.append({question, false});
        typedAnswers_.append(QString());
    }
    imageSources_ = imageSourcesOf(question);
}

void TestPageModel::raiseShake()
{
    // The field reads the flag as it rises; it drops at once so that the next miss raises it
    // again and each miss shakes exactly once.
    _shouldShake = true;
    emit shouldShakeChanged();
    _shouldShake = false;
    emit shouldShakeChanged();
}

QuestionPtr TestPageModel::currentQuestion() const
{
    return _answers.isEmpty() ? nullptr : _answers.last().question;
}

TestPtr TestPageModel::currentTest() const
{
    if (!started())
        return nullptr;
    // The switches are read again at every answer, as the selection holds them now.
    const TestPtr& selected = appState().selectedTest();
    return selected ? selected : test_;
}

} // namespace rembrix
