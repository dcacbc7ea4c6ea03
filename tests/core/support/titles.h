#pragma once

#include "model/test.h"

#include <QList>
#include <QStringList>

namespace rembrix::testing {

// The titles of tests in their order, for comparing lists of tests in one line.
inline QStringList titlesOf(const QList<TestPtr>& tests)
{
    QStringList titles;
    for (const TestPtr& test : tests)
        titles << test->title();
    return titles;
}

} // namespace rembrix::testing
