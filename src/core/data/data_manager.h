#pragma once

#include "library.h"

namespace rembrix {

// The one way into the user's library: the store in the documents directory under the
// instance name "default", opened on first use and kept open until the program ends.
class DataManager {
public:
    DataManager() = delete;

    static QFuture<std::shared_ptr<Store>> store();
    static QFuture<std::optional<QList<TestPtr>>> getAllTests();
    static QFuture<bool> upsertTest(TestPtr test);
    static QFuture<bool> upsertTests(QList<TestPtr> tests);
    static QFuture<bool> deleteTest(TestPtr test);
    static QFuture<bool> upsertQuestions(QList<QuestionPtr> questions, TestPtr test);
    static QFuture<bool> deleteQuestions(QList<QuestionPtr> questions);
    static QFuture<std::optional<QList<RecordPtr>>> getAllRecords(TestPtr test);
    static QFuture<bool> upsertRecord(RecordPtr record, TestPtr test);

    // The user's documents directory as the platform reports it; empty when unavailable.
    static QString _localPath();

    // The library behind these operations, for the application state to share.
    static Library& library();
};

} // namespace rembrix
