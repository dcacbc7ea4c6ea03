/*
 * Forwards static calls to one Library shared by the whole process, which the first call creates
 * and the end of the application destroys. The forwarding methods add no checks of their own and
 * return the library's futures unchanged.
 */
#include "data_manager.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace rembrix {

namespace {

// Null until library() is first called, and again once the post routine has run.
std::unique_ptr<Library> processLibrary;

} // namespace

QString DataManager::_localPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

Library& DataManager::library()
{
    if (!processLibrary) {
        processLibrary = std::make_unique<Library>(&DataManager::_localPath, QStringLiteral("default"));
        // Closed with the application, while its event loop objects still exist.
        qAddPostRoutine([] { processLibrary.reset(); });
    }
    // The reference holds only until the post routine resets the pointer, so it must not be kept
    // beyond the application's end.
    return *processLibrary;
}

QFuture<std::shared_ptr<Store>> DataManager::store()
{
    return library().store();
}
QFuture<std::optional<QList<TestPtr>>> DataManager::getAllTests()
{
    return library().getAllTests();
}
QFuture<bool> DataManager::upsertTest(TestPtr test)
{
    return library().upsertTest(std::move(test));
}
QFuture<bool> DataManager::upsertTests(QList<TestPtr> tests)
{
    return library().upsertTests(std::move(tests));
}
QFuture<bool> DataManager::deleteTest(TestPtr test)
{
    return library().deleteTest(std::move(test));
}

QFuture<bool> DataManager::upsertQuestions(QList<QuestionPtr> questions, TestPtr test)
{
    return library().upsertQuestions(std::move(questions), std::move(test));
}

QFuture<bool> DataManager::deleteQuestions(QList<QuestionPtr> questions)
{
    return library().deleteQuestions(std::move(questions));
}

QFuture<std::optional<QList<RecordPtr>>> DataManager::getAllRecords(TestPtr test)
{
    return library().getAllRecords(std::move(test));
}

QFuture<bool> DataManager::upsertRecord(RecordPtr record, TestPtr test)
{
    // Both parameters are this call's own shared pointers, so moving them on leaves a caller's
    // copies intact.
    return library().upsertRecord(std::move(record), std::move(test));
}

} // namespace rembrix
