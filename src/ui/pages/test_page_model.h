#pragma once

#include "exam/exam_answers.h"
#include "exam/exam_mixin.h"
#include "page_model.h"
#include "routes.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace rembrix {

// The state of a run on the test page: the pool, the answers so far, the misses and what the
// page shows. The route's arguments (an ExamRoute) give the mode and, for a run of some cards
// only, those cards; such a run is not recorded. Both are set once, before the run starts.
class TestPageModel : public PageModel, public ExamMixin {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)
    Q_PROPERTY(bool isRecorded READ isRecorded NOTIFY argumentsChanged)
    Q_PROPERTY(QString modeLabel READ modeLabel NOTIFY modeChanged)
    Q_PROPERTY(bool isLives READ isLives NOTIFY modeChanged)
    Q_PROPERTY(bool isFull READ isFull NOTIFY modeChanged)
    Q_PROPERTY(bool isPractice READ isPractice NOTIFY modeChanged)
    Q_PROPERTY(QString testTitle READ testTitle NOTIFY runChanged)
    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY runChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY runChanged)
    Q_PROPERTY(QString expectedText READ expectedText NOTIFY runChanged)
    Q_PROPERTY(QStringList imageSources READ imageSources NOTIFY runChanged)
    Q_PROPERTY(int answerCount READ answerCount NOTIFY runChanged)
    Q_PROPERTY(int initialQuestionCount READ initialQuestionCount NOTIFY runChanged)
    Q_PROPERTY(int missCount READ missCount NOTIFY runChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY runChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY isPausedChanged)
    Q_PROPERTY(bool isShowingAnswer READ isShowingAnswer NOTIFY runChanged)
    Q_PROPERTY(QString hint READ hint NOTIFY runChanged)
    Q_PROPERTY(bool shouldShake READ shouldShake NOTIFY shouldShakeChanged)
    Q_PROPERTY(bool isFinished READ isFinished NOTIFY runChanged)
    // What screen readers say after an answer: "正解", or "不正解：正解は " and the card's answer.
    Q_PROPERTY(QString announcement READ announcement NOTIFY announcementChanged)
    // After a miss: the last wrong answer and the accepted answer nearest to it, in pieces.
    Q_PROPERTY(QString typedText READ typedText NOTIFY runChanged)
    Q_PROPERTY(QVariantList typedPieces READ typedPieces NOTIFY runChanged)
    Q_PROPERTY(QVariantList nearestPieces READ nearestPieces NOTIFY runChanged)

public:
    explicit TestPageModel(QObject* parent = nullptr);
    explicit TestPageModel(RandomSource random, QObject* parent = nullptr);

    TestMode mode() const { return route_.mode; }
    QVariantMap arguments() const { return arguments_; }
    void setArguments(const QVariantMap& arguments);
    // False for a run of some of the test's cards only.
    bool isRecorded() const { return route_.isRecorded(); }

    QString modeLabel() const { return label(mode()); }
    bool isLives() const { return mode() == TestMode::lives; }
    bool isFull() const { return mode() == TestMode::full; }
    bool isPractice() const { return mode() == TestMode::practice; }
    QString testTitle() const;
    bool hasQuestion() const { return currentQuestion() != nullptr; }
    QString questionText() const;
    QString expectedText() const;
    QStringList imageSources() const { return imageSources_; }
    int answerCount() const { return int(_answers.size()); }
    int initialQuestionCount() const { return _initialQuestionCount; }
    int missCount() const { return _missCount; }
    QString rateText() const;
    bool isPaused() const { return _isPaused; }
    bool isShowingAnswer() const { return _isShowingAnswer; }
    QString hint() const;
    bool shouldShake() const { return _shouldShake; }
    bool isFinished() const { return finished_; }
    QString announcement() const { return announcement_; }
    QString typedText() const { return typedText_; }
    QVariantList typedPieces() const { return typedPieces_; }
    QVariantList nearestPieces() const { return nearestPieces_; }

    const ExamAnswers& answers() const { return _answers; }
    const QList<QuestionPtr>& pool() const { return _questions; }
    // The first wrong answer typed for each entry of answers(); empty where none was.
    const QStringList& typedAnswers() const { return typedAnswers_; }

    // The answer field's submission.
    Q_INVOKABLE void _checkAnswer(const QString& input);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void _unpause();
    // The pause view's buttons, each behind its confirmation.
    Q_INVOKABLE void leave();
    Q_INVOKABLE void restart();
    // Practice runs end only here, at once and without a trace.
    Q_INVOKABLE void exitPractice();

signals:
    void modeChanged();
    void argumentsChanged();
    void runChanged();
    void isPausedChanged();
    void shouldShakeChanged();
    void announcementChanged();
    // The answer field should take the keyboard focus.
    void focusRequested();

protected:
    // Copies the selected test's cards (or the route's) into the pool and draws the first one.
    void onStart() override;

private:
    void _showNextQuestion();
    void _showResults();
    void drawQuestion();
    void raiseShake();
    void announce(const QString& text);
    void noteWrongAnswer(const Question& question, const QString& input, const Test& test, bool firstMiss);
    QStringList imageSourcesOf(const QuestionPtr& question) const;
    QuestionPtr currentQuestion() const;
    TestPtr currentTest() const;

    QString announcement_;
    QVariantMap arguments_;
    ExamRoute route_;
    TestPtr test_;
    bool finished_ = false;
    // Looked up once per card drawn, not at every redraw.
    QStringList imageSources_;
    // The card on screen's last wrong answer, and how it lines up with the nearest answer.
    QString typedText_;
    QVariantList typedPieces_;
    QVariantList nearestPieces_;
    QStringList typedAnswers_;

    QList<QuestionPtr> _questions;
    int _initialQuestionCount = 0;
    ExamAnswers _answers;
    int _missCount = 0;
    bool _isPaused = false;
    bool _isShowingAnswer = false;
    bool _shouldShake = false;
};

} // namespace rembrix
