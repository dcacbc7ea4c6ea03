#pragma once

#include "model/test.h"

#include <functional>

namespace rembrix {

// The test a page shows, with a listener on its title. When a reload replaces the object
// by a fresh one with the same id, the page follows the fresh object, so that it shows and
// writes the same object as every other screen. The listener goes with the page.
class FollowedTest {
public:
    explicit FollowedTest(std::function<void()> onTitleChanged);
    ~FollowedTest();
    FollowedTest(const FollowedTest&) = delete;
    FollowedTest& operator=(const FollowedTest&) = delete;

    const TestPtr& get() const { return test_; }
    explicit operator bool() const { return test_ != nullptr; }
    Test* operator->() const { return test_.get(); }

    void follow(TestPtr test);

private:
    TestPtr test_;
    Test::ListenerId listener_ = 0;
    std::function<void()> onTitleChanged_;
};

} // namespace rembrix
