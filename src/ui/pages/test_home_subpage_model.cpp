#include "test_home_subpage_model.h"

#include "assign_if_changed.h"
#include "routes.h"
#include "future_watch.h"

#include "model/store_error.h"

#include <QPromise>

namespace rembrix {

using Type = AppState::EditingType;
using Action = AppState::EditingAction;
using State = AppState::EditingState;

namespace {

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

TestHomeSubpageModel::TestHomeSubpageModel(QObject* parent) : PageModel(parent), test_([this] { emit titleChanged(); })
{
}

TestHomeSubpageModel::~TestHomeSubpageModel()
{
    // Images copied in for an edit that was never saved belong to no card.
    edit_.drop();
}

void TestHomeSubpageModel::onStart()
{
    AppState& state = appState();
    test_.follow(state.selectedTest());
    edit_ = CardEdit(imageDirectory());
    questions_.resetEntries(entriesOfTest());
    refreshCanStart();
    wasEditing_ = isEditing();
    connect(&state, &AppState::selectedTestChanged, this, &TestHomeSubpageModel::_pushNewTestDetail);
    connect(&state, &AppState::cardsImported, this, [this](const TestPtr& test) {
        if (AppState::isSameTest(test, test_.get()) && !isEditing())
            showStoredCards();
    });
    connect(&state, &AppState::editingStateChanged, this, [this] {
        if (isEditing() == wasEditing_)
            return;
        wasEditing_ = !wasEditing_;
        // Editing ended from elsewhere (the listing confirmed dropping the edits): the list
        // shows what is stored again.
        if (!wasEditing_ && !savingEdit_)
            dropEdit();
        emit isEditingChanged();
    });
    emit titleChanged();
}

QString TestHomeSubpageModel::title() const
{
    return test_ ? test_->title() : QString();
}

bool TestHomeSubpageModel::isEditing() const
{
    return appState().isEditing(Type::test);
}

QString TestHomeSubpageModel::imageDirectory() const
{
    return appState().library().directory();
}

void TestHomeSubpageModel::setImagePicker(QObject* picker)
{
    if (assignIfChanged(imagePicker_, picker))
        emit imagePickerChanged();
}

void TestHomeSubpageModel::setSearchFieldText(const QString& text)
{
    if (assignIfChanged(searchFieldText_, text))
        emit searchFieldTextChanged();
}

QList<QuestionEntry> TestHomeSubpageModel::entriesOfTest() const
{
    QList<QuestionEntry> entries;
    const TestPtr& selected = appState().selectedTest();
    if (!selected)
        return entries;
    try {
        for (const QuestionPtr& question : selected->getOrderedQuestions())
            entries.append({question->workingCopy(), true});
    } catch (const StoreError&) {
        // An unreadable card set shows as empty rather than taking the page down.
        entries.clear();
    }
    return entries;
}

void TestHomeSubpageModel::showStoredCards()
{
    questions_.resetEntries(entriesOfTest());
    ++storedCardsShown_;
    refreshCanStart();
}

void TestHomeSubpageModel::setBusy(bool busy)
{
    const bool was = this->busy();
    busyCount_ += busy ? 1 : -1;
    if (this->busy() != was)
        emit busyChanged();
}

void TestHomeSubpageModel::refreshCanStart()
{
    bool can = false;
    if (const TestPtr& selected = appState().selectedTest()) {
        try {
            can = selected->questions().size() > 0;
        } catch (const StoreError&) {
            can = false;
        }
    }
    if (assignIfChanged(canStart_, can))
        emit canStartChanged();
}

void TestHomeSubpageModel::submitSearch(const QString& text)
{
    if (text == questions_.searchText())
        return;
    questions_.setSearchText(text);
    emit searchTextChanged();
}

void TestHomeSubpageModel::clearSearch()
{
    setSearchFieldText(QString());
    submitSearch(QString());
}

void TestHomeSubpageModel::toggleEditing()
{
    if (!test_ || busy())
        return;
    if (isEditing()) {
        _validateChanges();
        return;
    }
    clearSearch();
    appState().updateEditingState(Action::beginEditingTest);
}

void TestHomeSubpageModel::addQuestion()
{
    const int order = int(questions_.entries().size());
    questions_.append({std::make_shared<Question>(QString(), QStringList(), order, QString()), true});
    newQuestionIndex_ = order;
    emit scrollToEndRequested();
}

bool TestHomeSubpageModel::takeIsNew(int row)
{
    if (row < 0 || row != newQuestionIndex_)
        return false;
    newQuestionIndex_ = -1;
    return true;
}

void TestHomeSubpageModel::deleteQuestion(int row)
{
    const QuestionPtr question = questions_.questionAt(row);
    if (!question)
        return;
    edit_.deleteCard(question);
    questions_.removeAt(row);
    if (newQuestionIndex_ == row)
        newQuestionIndex_ = -1;
    else if (newQuestionIndex_ > row)
        --newQuestionIndex_;
}

void TestHomeSubpageModel::moveQuestion(int from, int gap)
{
    questions_.moveToGap(from, gap);
}

void TestHomeSubpageModel::setShowQuestion(int row, bool showQuestion)
{
    questions_.setShowQuestion(row, showQuestion);
}

// Typed text goes straight into the working copy; the row is not rebuilt under the user's cursor.
void TestHomeSubpageModel::setQuestionText(int row, const QString& text)
{
    if (const QuestionPtr question = questions_.questionAt(row))
        question->setQuestion(text);
}

void TestHomeSubpageModel::setAnswerText(int row, const QString& text)
{
    if (const QuestionPtr question = questions_.questionAt(row))
        question->setAnswer(text);
}

QFuture<bool> TestHomeSubpageModel::_selectNewImage(int row)
{
    auto* picker = qobject_cast<ImagePicker*>(imagePicker_.data());
    const QuestionPtr question = questions_.questionAt(row);
    if (!picker || !question)
        return QtFuture::makeReadyFuture(false);
    // The card, not its row, receives the image: rows may move while the dialog is open.
    auto added = std::make_shared<QPromise<bool>>();
    added->start();
    afterFinished(this, picker->pickImage(), [this, added, question](const QFuture<QString>& picked) {
        // An empty path is a cancelled dialog: nothing to add, and nothing went wrong.
        const QString path = picked.resultCount() > 0 ? picked.result() : QString();
        if (path.isEmpty()) {
            added->addResult(picked.resultCount() > 0);
            added->finish();
            return;
        }
        setBusy(true);
        const QPointer<TestHomeSubpageModel> self(this);
        whenFinishedEvenIfGone(
            edit_.copyIn(path),
            [self, added, question, directory = edit_.imageDirectory()](std::optional<QString> name) {
                if (self)
                    self->setBusy(false);
                if (self && name)
                    self->attachImage(question, *name);
                else if (name)
                    CardEdit::discardCopy(directory, *name); // the page and its edit are gone
                added->addResult(name.has_value());
                added->finish();
            });
    });
    return added->future();
}

void TestHomeSubpageModel::attachImage(const QuestionPtr& question, const QString& name)
{
    // The edit was dropped, or the card deleted, while the file was being copied: the copy
    // goes to no card.
    const int row = isEditing() ? questions_.rowOf(question) : -1;
    if (edit_.attachCopy(row >= 0 ? question : nullptr, name))
        questions_.refreshRow(row);
}

void TestHomeSubpageModel::selectNewImage(int row)
{
    whenFinished(this, _selectNewImage(row), [this](bool succeeded) {
        if (!succeeded)
            showErrorDialog(ErrorType::save);
    });
}

void TestHomeSubpageModel::deleteImage(int row, int imageIndex)
{
    // The stored card still shows it until the edit is saved; dropping the edit brings it back.
    if (edit_.takeImage(questions_.questionAt(row), imageIndex))
        questions_.refreshRow(row);
}

void TestHomeSubpageModel::_validateChanges()
{
    QList<QuestionPtr> checked;
    const QList<QuestionEntry>& entries = questions_.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QuestionPtr& question = entries.at(i).question;
        if (isBlank(question->question()) || isBlank(question->answer())) {
            showErrorDialog(ErrorType::emptyInput);
            return;
        }
        question->setOrder(i);
        checked.append(question);
    }
    // The save owns what it started with: leaving the page or editing again meanwhile must
    // not take its deletions from under it. Written to the test this page was built for: were
    // the selection to have moved on, the cards must not end up in another test.
    const QFuture<Library::CardSaveResult> saved = appState().library().saveCards(checked, test_.get(), edit_.take());
    savingEdit_ = true;
    appState().updateEditingState(Action::endEditingTest);
    savingEdit_ = false;
    setBusy(true);
    const QPointer<TestHomeSubpageModel> self(this);
    const QPointer<QObject> dialogs = alerts();
    whenFinishedEvenIfGone(saved, [self, dialogs, shown = storedCardsShown_](Library::CardSaveResult result) {
        if (result.outcome != Library::CardSave::saved)
            showErrorDialogOn(dialogs, ErrorType::save);
        if (self)
            self->finishSave(std::move(result), shown);
        else
            result.unsaved.drop(); // no card was stored with its copies, and no editor is left to try again
    });
}

void TestHomeSubpageModel::finishSave(Library::CardSaveResult result, std::uint64_t shownAtSave)
{
    setBusy(false);
    if (result.outcome == Library::CardSave::notWritten && storedCardsShown_ != shownAtSave) {
        // The user left the list meanwhile and it was built anew from the store: its cards are
        // not the ones the edit was made on, and its deletions would strike cards on screen.
        result.unsaved.drop();
    } else if (result.outcome == Library::CardSave::notWritten) {
        // Nothing was written: the edit comes back as it was, to be tried again or dropped.
        // The list still holds its cards, even were editing to have begun again meanwhile.
        edit_.takeBack(std::move(result.unsaved));
        if (!isEditing())
            appState().updateEditingState(Action::beginEditingTest);
    } else if (!isEditing()) {
        showStoredCards();
    }
    refreshCanStart();
    emit saveFinished(result.outcome == Library::CardSave::saved);
}

// Back to what is stored: the working copies go, and so do the files copied in for them.
void TestHomeSubpageModel::dropEdit()
{
    edit_.drop();
    showStoredCards();
}

void TestHomeSubpageModel::resetState()
{
    clearSearch();
    newQuestionIndex_ = -1;
    AppState& state = appState();
    // Ending the edit drops it (see onStart); otherwise the list is made anew here.
    const bool wasEditing = isEditing();
    state.updateEditingState(Action::endEditingTest);
    state.updateEditingState(Action::endEditingTestListing);
    if (!wasEditing)
        dropEdit();
}

void TestHomeSubpageModel::navigateWithEditConfirmation(const QString& route)
{
    withEditConfirmation([this, route] {
        resetState();
        if (Navigator* pages = navigator())
            pages->push(route);
    });
}

void TestHomeSubpageModel::_pushNewTestDetail()
{
    const TestPtr& selected = appState().selectedTest();
    if (AppState::isSameTest(test_.get(), selected)) {
        // A reload put a fresh object in its place: show and save that one.
        test_.follow(selected);
        if (!isEditing())
            showStoredCards();
        emit titleChanged();
        return;
    }
    withEditConfirmation([this] {
        resetState();
        // The whole stack starts again: this page may lie under the statistics or settings page.
        if (Navigator* pages = navigator())
            pages->reset(routes::testHome());
    });
}

} // namespace rembrix
