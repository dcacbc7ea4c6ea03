#pragma once

#include "exam/exam_answers.h"
#include "exam/exam_result_mixin.h"
#include "exam/missed_card.h"
#include "page_model.h"
#include "routes.h"

#include <QVariantList>
#include <QVariantMap>

namespace rembrix {

// The outcome of a finished run. On starting it reads the route's arguments (an
// ExamResultRoute), counts the score and starts storing a recorded run, once per page,
// without waiting for the store.
class TestResultPageModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)
    Q_PROPERTY(bool isReady READ isReady NOTIFY resultsChanged)
    Q_PROPERTY(bool isFull READ isFull NOTIFY resultsChanged)
    Q_PROPERTY(int correctCount READ correctCount NOTIFY resultsChanged)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY resultsChanged)
    Q_PROPERTY(int score READ score NOTIFY resultsChanged)
    Q_PROPERTY(QString scoreText READ scoreText NOTIFY resultsChanged)
    Q_PROPERTY(bool isRecorded READ isRecorded NOTIFY resultsChanged)
    // Maps {question, answer, typed}: each card missed in the run, as the run showed it.
    Q_PROPERTY(QVariantList missedCards READ missedCards NOTIFY resultsChanged)

public:
    explicit TestResultPageModel(QObject* parent = nullptr);

    QVariantMap arguments() const { return arguments_; }
    void setArguments(const QVariantMap& arguments);

    bool isReady() const { return _score.has_value(); }
    bool isFull() const { return _mode == TestMode::full; }
    int correctCount() const { return _correctCount; }
    int questionCount() const { return int(_questions.size()); }
    // -1 until set up.
    int score() const { return _score.value_or(-1); }
    QString scoreText() const;
    TestMode mode() const { return _mode; }
    bool isRecorded() const { return recorded_; }
    QVariantList missedCards() const;

    // What the save reported, once it has: for the tests and nothing else.
    std::optional<bool> saveOutcome() const { return saveOutcome_; }

    // Again: a fresh run of the selected test in the same mode, replacing this page.
    Q_INVOKABLE void again();
    // Close: a new home page on top of everything.
    Q_INVOKABLE void close();
    // A full run of the missed cards alone, unrecorded, replacing this page.
    Q_INVOKABLE void repeatMissed();

signals:
    void argumentsChanged();
    void resultsChanged();
    void saveFinished(bool stored);

protected:
    // Reads the arguments, counts and starts saving.
    void onStart() override;

private:
    static void startRun(Navigator& pages, const routes::Route& run);
    void _initResults();
    void startSaving();

    QVariantMap arguments_;
    std::optional<bool> saveOutcome_;
    bool recorded_ = true;
    TestPtr test_;
    QList<MissedCard> missed_;

    ExamAnswers _questions;
    TestMode _mode = TestMode::lives;
    int _correctCount = 0;
    std::optional<int> _score;
};

} // namespace rembrix
