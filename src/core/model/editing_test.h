#pragma once

#include "test.h"

namespace rembrix {

// A working copy of a test's title and position while the list of tests is edited;
// the test itself changes only when the edit is saved.
struct EditingTest {
    explicit EditingTest(TestPtr test);

    // The working title when the user changed it here, otherwise the test's own title, so that
    // a rename made elsewhere while the list was being edited is not undone.
    QString currentTitle() const;

    TestPtr test;
    QString title;
    std::int64_t order;

private:
    QString copiedTitle_;
};

} // namespace rembrix
