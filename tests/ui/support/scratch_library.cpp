#include "support/scratch_library.h"

namespace rembrix::testing {

void ScratchLibrary::close()
{
    // Work still under way reports to the state through queued calls: it all ends first, or
    // a chain would be cut while its next step waits for the state that is gone.
    for (int round = 0; library && round < 4; ++round) {
        if (state)
            state->finishBackups();
        awaitResult(library->getAllTests());
        QCoreApplication::processEvents();
    }
    state.reset();
    library.reset();
}

TestPtr ScratchLibrary::addSelectedTest(const QString& title, const QList<Card>& cards, TestFlags flags)
{
    auto test = std::make_shared<Test>(state->allTests().size(), title, flags);
    if (!awaitResult(state->addTest(test)))
        return nullptr;
    QList<QuestionPtr> questions;
    for (const Card& card : cards)
        questions.append(std::make_shared<Question>(card.answer, card.images, questions.size(), card.question));
    if (!questions.isEmpty() && !awaitResult(library->upsertQuestions(questions, test)))
        return nullptr;
    state->setSelectedTest(test);
    return test;
}

bool ScratchLibrary::addRecord(const TestPtr& test, std::int64_t mode, const QDateTime& localTime,
                               const QList<QuestionPtr>& correct, const QList<QuestionPtr>& incorrect)
{
    auto record = std::make_shared<Record>(mode, instantFromMicroseconds(localTime.toMSecsSinceEpoch() * 1000));
    record->correctQuestions().addAll(correct);
    record->incorrectQuestions().addAll(incorrect);
    return awaitResult(library->upsertRecord(record, test));
}

} // namespace rembrix::testing
