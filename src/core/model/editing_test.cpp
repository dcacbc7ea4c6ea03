/*
 * Copies the title twice, one to edit and one to tell whether it was edited.
 */
#include "editing_test.h"

namespace rembrix {

EditingTest::EditingTest(TestPtr source)
    : test(std::move(source)), title(test->title()), order(test->order()), copiedTitle_(title)
{
}

QString EditingTest::currentTitle() const
{
    return title != copiedTitle_ ? title : test->title();
}

} // namespace rembrix
