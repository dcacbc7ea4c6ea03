/*
 * Points the process's HOME at a temporary folder and fills the program's own library there,
 * through the process-wide state and DataManager. The constructor changes the environment, so it
 * has to run before the library's path is first used; isValid() checks that the path was taken up.
 */
#include "temporary_library.h"

#include "../../core/support/await.h"

#include "app_state_access.h"
#include "data/data_manager.h"

#include <QDir>

namespace rembrix::testing {

TemporaryLibrary::TemporaryLibrary()
{
    qputenv("HOME", home_.path().toLocal8Bit());
    // The documents folder must follow HOME, not a user-dirs file elsewhere.
    qputenv("XDG_CONFIG_HOME", home_.filePath(QStringLiteral(".config")).toLocal8Bit());
}

bool TemporaryLibrary::isValid() const
{
    // Comparing the paths catches a documents folder that did not follow HOME.
    return home_.isValid() && DataManager::_localPath() == documents();
}

QString TemporaryLibrary::documents() const
{
    return QDir(home_.path()).filePath(QStringLiteral("Documents"));
}

TestPtr TemporaryLibrary::addSelectedTest(const QString& title, const QList<Card>& cards, TestFlags flags)
{
    AppState& state = processAppState();
    // The count before adding is the new test's index: with two tests present, it gets 2.
    auto test = std::make_shared<Test>(state.allTests().size(), title, flags);
    if (!await(state.addTest(test)))
        return nullptr;
    QList<QuestionPtr> questions;
    // The size is read before the append, so cards are numbered 0, 1, 2.
    for (const Card& card : cards)
        questions.append(std::make_shared<Question>(card.answer, card.images, questions.size(), card.question));
    // On failure here the test itself is already stored, but not selected.
    if (!questions.isEmpty() && !await(DataManager::upsertQuestions(questions, test)))
        return nullptr;
    state.setSelectedTest(test);
    return test;
}

bool TemporaryLibrary::addRecord(const TestPtr& test, std::int64_t mode, const QDateTime& localTime,
                                 const QList<QuestionPtr>& correct, const QList<QuestionPtr>& incorrect)
{
    // Milliseconds become microseconds: 1500 turns into 1500000.
    auto record = std::make_shared<Record>(mode, instantFromMicroseconds(localTime.toMSecsSinceEpoch() * 1000));
    record->correctQuestions().addAll(correct);
    record->incorrectQuestions().addAll(incorrect);
    return await(DataManager::upsertRecord(record, test));
}

} // namespace rembrix::testing
