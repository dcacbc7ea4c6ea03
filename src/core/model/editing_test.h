#pragma once

#include "test.h"

namespace rembrix {

// A working copy of a test's title and position while the list of tests is edited;
// the test itself changes only when the edit is saved.
struct EditingTest {
    explicit EditingTest(TestPtr test);

    TestPtr test;
    QString title;
    std::int64_t order;
};

} // namespace rembrix
