/*
 * Keeps one title listener on the test being followed, taking it off the old object before the new
 * one is stored. Following null only stops listening.
 */
#include "followed_test.h"

namespace rembrix {

FollowedTest::FollowedTest(std::function<void()> onTitleChanged) : onTitleChanged_(std::move(onTitleChanged))
{
}

FollowedTest::~FollowedTest()
{
    if (test_)
        test_->removeListener(listener_);
}

void FollowedTest::follow(TestPtr test)
{
    if (test == test_)
        return;
    if (test_)
        test_->removeListener(listener_);
    test_ = std::move(test);
    if (test_)
        listener_ = test_->addListener(onTitleChanged_);
}

} // namespace rembrix
