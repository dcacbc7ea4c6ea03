#pragma once

#include "alert_mixin.h"
#include "app_state.h"
#include "exam/exam_answers.h"
#include "exam/exam_result_mixin.h"
#include "exam/missed_card.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace rembrix {

class Navigator;

// The outcome of a finished run. On setting up it reads the route's "questions", "mode" and,
// when given, "test" (the test the run was taken from), "typed" (the last wrong answer of each
// entry) and "recorded" (false for a run of some cards only), counts the score and starts
// storing a recorded run, once per page, without waiting for the store.
class TestResultPageModel : public QObject, public QQmlParserStatus, public AlertMixin {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariantMap arguments READ arguments WRITE setArguments NOTIFY argumentsChanged)
    Q_PROPERTY(QObject* navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    // The window's application state, whose library keeps the run; the process's own until
    // one is given.
    Q_PROPERTY(QObject* appState READ appStateObject WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QObject* alerts READ alerts WRITE setAlertsProperty NOTIFY alertsChanged)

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
    explicit TestResultPageModel(Library& library, QObject* parent = nullptr);

    QVariantMap arguments() const { return arguments_; }
    void setArguments(const QVariantMap& arguments);
    QObject* navigator() const { return navigator_; }
    void setNavigator(QObject* navigator);
    void setAlertsProperty(QObject* presenter);

    // Reads the arguments, counts and starts saving; later calls do nothing.
    void setUp();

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

    void classBegin() override {}
    void componentComplete() override { setUp(); }
    QObject* appStateObject() const { return appState_; }
    void setAppState(QObject* state);

signals:
    void argumentsChanged();
    void navigatorChanged();
    void appStateChanged();
    void alertsChanged();
    void resultsChanged();
    void saveFinished(bool stored);

private:
    void _initResults();
    void startSaving();
    Navigator* rootNavigator() const;

    Library* library_;
    QPointer<AppState> appState_;
    QVariantMap arguments_;
    QPointer<QObject> navigator_;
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
