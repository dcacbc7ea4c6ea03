#pragma once

#include "instant.h"
#include "object_id.h"
#include "to_many_link.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace rembrix {

class Question;
class Record;

struct TestFlags {
    bool allowError = false;
    bool flipTerms = false;
    bool ignoreWidth = false;
    bool ignoreKana = false;
};

// A named set of cards. Every screen shows the same Test objects, so identity matters:
// tests are shared, never copied, and tell their listeners when their title is assigned.
class Test {
public:
    using ListenerId = std::uint64_t;

    Test(std::int64_t order, QString title, TestFlags flags = {});
    Test(const Test&) = delete;
    Test& operator=(const Test&) = delete;

    ObjectId id() const { return id_; }
    void setId(ObjectId id) { id_ = id; }

    const QString& title() const { return title_; }
    // Notifies every listener, in registration order, even when the title is unchanged.
    void setTitle(const QString& title);

    std::int64_t order() const { return order_; }
    void setOrder(std::int64_t order) { order_ = order; }

    bool flipTerms() const { return flipTerms_; }
    void setFlipTerms(bool flipTerms) { flipTerms_ = flipTerms; }

    bool allowError() const { return allowError_; }
    void setAllowError(bool allowError) { allowError_ = allowError; }

    // Answers are checked with full-width and half-width forms taken as equal.
    bool ignoreWidth() const { return ignoreWidth_; }
    void setIgnoreWidth(bool ignoreWidth) { ignoreWidth_ = ignoreWidth; }

    // Answers are checked with hiragana and katakana taken as equal.
    bool ignoreKana() const { return ignoreKana_; }
    void setIgnoreKana(bool ignoreKana) { ignoreKana_ = ignoreKana; }

    const std::optional<Instant>& lastTestDate() const { return lastTestDate_; }
    void setLastTestDate(std::optional<Instant> date) { lastTestDate_ = date; }

    ToManyLink<Question>& questions() { return questions_; }
    ToManyLink<Record>& records() { return records_; }

    // Listeners added or removed while a notification runs take effect from the next one.
    ListenerId addListener(std::function<void()> listener);
    void removeListener(ListenerId id);

    // Fixed for the object's lifetime and unrelated to its fields; two tests with the
    // same id generally differ here.
    std::int64_t identityHash() const;

    // Equal exactly when the ids are equal: two tests that were never stored are equal.
    bool operator==(const Test& other) const { return id_ == other.id_; }

    // The test's cards by ascending order, as a new list; loads the cards first when needed.
    std::vector<std::shared_ptr<Question>> getOrderedQuestions();

private:
    ObjectId id_ = kUnassignedId;
    QString title_;
    std::int64_t order_;
    bool flipTerms_;
    bool allowError_;
    bool ignoreWidth_;
    bool ignoreKana_;
    std::optional<Instant> lastTestDate_;
    ToManyLink<Question> questions_;
    ToManyLink<Record> records_;
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextListenerId_ = 1;
    mutable std::int64_t identityHash_ = 0;
};

using TestPtr = std::shared_ptr<Test>;

} // namespace rembrix
