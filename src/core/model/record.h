/*
 * Ties a run's time and mode position to one test and two separate sets of questions, through
 * links that hold unsaved changes until a save commits.
 */
#pragma once

#include "instant.h"
#include "object_id.h"
#include "to_many_link.h"
#include "to_one_link.h"

#include <cstdint>
#include <memory>

namespace rembrix {

class Question;
class Test;

// One finished run of a test. Compared by identity.
class Record {
public:
    Record(std::int64_t testMode, Instant time);
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    ObjectId id() const { return id_; }
    void setId(ObjectId id) { id_ = id; }

    // The position of the run's TestMode.
    std::int64_t testMode() const { return testMode_; }
    Instant time() const { return time_; }

    // The links are handed out as mutable references because reading one may load it from the
    // store first, which can throw StoreError.
    ToOneLink<Test>& test() { return test_; }
    ToManyLink<Question>& correctQuestions() { return correctQuestions_; }
    ToManyLink<Question>& incorrectQuestions() { return incorrectQuestions_; }

private:
    ObjectId id_ = kUnassignedId;
    Instant time_;
    // Kept as given, with no range check; testModeAt returns nothing for a value outside 0 to 2.
    std::int64_t testMode_;
    ToOneLink<Test> test_;
    ToManyLink<Question> correctQuestions_;
    ToManyLink<Question> incorrectQuestions_;
};

using RecordPtr = std::shared_ptr<Record>;

} // namespace rembrix
