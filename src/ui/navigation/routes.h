#pragma once

#include "model/test_mode.h"

#include <QString>

namespace rembrix::routes {

// Every route the C++ side pushes, in one place. The window's stack holds the home page, the
// runs and their result; the detail pane beside the test list holds the pages of one test.
inline QString home() { return QStringLiteral("/"); }
// A run of `mode`: "/exams/full", "/exams/lives" or "/exams/practice".
inline QString exam(TestMode mode) { return QStringLiteral("/exams/") + name(mode); }
inline QString examResult() { return QStringLiteral("/exams/result"); }

inline QString testHome() { return QStringLiteral("test_detail/home"); }

} // namespace rembrix::routes
