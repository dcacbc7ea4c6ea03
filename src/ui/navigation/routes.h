#pragma once

#include "exam/exam_answers.h"
#include "model/test_mode.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace rembrix {

// What a run page is opened with: the mode and, for a run of some cards only, those cards.
struct ExamRoute {
    TestMode mode = TestMode::full;
    std::optional<ExamCards> cards;

    // A run of some cards only is not stored.
    bool isRecorded() const { return !cards.has_value(); }
};

// What the result page is opened with: the finished run as the run page saw it.
struct ExamResultRoute {
    ExamAnswers answers;
    TestMode mode = TestMode::full;
    // The test the run was taken from.
    TestPtr test;
    // The first wrong answer typed for each entry of `answers`; empty where none was.
    QStringList typed;
    bool recorded = true;
};

} // namespace rembrix

Q_DECLARE_METATYPE(rembrix::ExamRoute)
Q_DECLARE_METATYPE(rembrix::ExamResultRoute)

namespace rembrix::routes {

// A route name and the arguments its page is built with.
struct Route {
    QString name;
    QVariantMap arguments = {};
};

// Every route the C++ side pushes, in one place. The window's stack holds the home page, the
// runs and their result; the detail pane beside the test list holds the pages of one test.
// A page's arguments travel as one value of its own type under one key: a map crossing QML
// keeps such a value whole, where it would turn an enumeration into a bare number.
inline const QString kArgument = QStringLiteral("route");

inline Route home()
{
    return {QStringLiteral("/")};
}
inline Route testHome()
{
    return {QStringLiteral("test_detail/home")};
}

// "/exams/full", "/exams/lives" or "/exams/practice".
inline Route exam(const ExamRoute& run)
{
    return {QStringLiteral("/exams/") + name(run.mode), {{kArgument, QVariant::fromValue(run)}}};
}
inline Route exam(TestMode mode)
{
    return exam(ExamRoute{mode, std::nullopt});
}

inline Route examResult(const ExamResultRoute& result)
{
    return {QStringLiteral("/exams/result"), {{kArgument, QVariant::fromValue(result)}}};
}

// The typed arguments of a page, or none when the map holds no value of that type.
template <typename Arguments>
std::optional<Arguments> argumentsOf(const QVariantMap& arguments)
{
    const QVariant value = arguments.value(kArgument);
    if (value.metaType() != QMetaType::fromType<Arguments>())
        return std::nullopt;
    return value.value<Arguments>();
}

} // namespace rembrix::routes
