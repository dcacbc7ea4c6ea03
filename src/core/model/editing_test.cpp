#include "editing_test.h"

namespace rembrix {

EditingTest::EditingTest(TestPtr source)
    : test(std::move(source)), title(test->title()), order(test->order())
{
}

} // namespace rembrix
