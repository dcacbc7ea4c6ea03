#include "test_home_subpage_model.h"

#include "future_watch.h"

#include "data/file_utils.h"
#include "model/store_error.h"

#include <QPromise>

#include <uuid/uuid.h>

namespace rembrix {

using Type = AppState::EditingType;
using Action = AppState::EditingAction;
using State = AppState::EditingState;

namespace {

// A time-based (version 1) UUID in its text form: the name of a copied image file.
QString newImageName()
{
    uuid_t id;
    uuid_generate_time(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return QString::fromLatin1(text);
}

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

TestHomeSubpageModel::TestHomeSubpageModel(QObject* parent) : PageModel(parent) {}

TestHomeSubpageModel::~TestHomeSubpageModel()
{
    if (test_)
        test_->removeListener(titleListener_);
}

void TestHomeSubpageModel::onStart()
{
    AppState& state = appState();
    test_ = state.selectedTest();
    if (test_)
        titleListener_ = test_->addListener([this] { emit titleChanged(); });
    questions_.resetEntries(entriesOfTest());
    refreshCanStart();
    wasEditing_ = isEditing();
    connect(&state, &AppState::selectedTestChanged, this, &TestHomeSubpageModel::_pushNewTestDetail);
    connect(&state, &AppState::editingStateChanged, this, [this] {
        if (isEditing() != wasEditing_) {
            wasEditing_ = !wasEditing_;
            emit isEditingChanged();
        }
    });
    emit titleChanged();
}

QString TestHomeSubpageModel::title() const { return test_ ? test_->title() : QString(); }

bool TestHomeSubpageModel::isEditing() const { return appState().isEditing(Type::test); }

QString TestHomeSubpageModel::imageDirectory() const { return appState().library().directory(); }

void TestHomeSubpageModel::setImagePicker(QObject* picker)
{
    if (picker == imagePicker_)
        return;
    imagePicker_ = picker;
    emit imagePickerChanged();
}

void TestHomeSubpageModel::setSearchFieldText(const QString& text)
{
    if (text == searchFieldText_)
        return;
    searchFieldText_ = text;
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
            entries.append({question, true});
    } catch (const StoreError&) {
        // An unreadable card set shows as empty rather than taking the page down.
        entries.clear();
    }
    return entries;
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
    if (can == canStart_)
        return;
    canStart_ = can;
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
    if (!test_)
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
    // The test's own card set keeps the card, so that dropping the edits brings it back.
    deletedQuestions_.append(question);
    questions_.removeAt(row);
    if (newQuestionIndex_ == row)
        newQuestionIndex_ = -1;
    else if (newQuestionIndex_ > row)
        --newQuestionIndex_;
}

void TestHomeSubpageModel::moveQuestion(int from, int gap) { questions_.moveToGap(from, gap); }

void TestHomeSubpageModel::setShowQuestion(int row, bool showQuestion)
{
    questions_.setShowQuestion(row, showQuestion);
}

// Typed text goes straight into the card; the row is not rebuilt under the user's cursor.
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
    const QString directory = imageDirectory();
    // The card, not its row, receives the image: rows may move while the dialog is open.
    auto added = std::make_shared<QPromise<bool>>();
    added->start();
    afterFinished(this, picker->pickImage(), [this, added, question, directory](const QFuture<QString>& picked) {
        added->addResult(picked.resultCount() > 0 && addImage(question, directory, picked.result()));
        added->finish();
    });
    return added->future();
}

// An empty path is a cancelled dialog: nothing to add, and nothing went wrong.
bool TestHomeSubpageModel::addImage(const QuestionPtr& question, const QString& directory, const QString& path)
{
    if (path.isEmpty())
        return true;
    const QString name = newImageName();
    if (!FileUtils::copyFileIn(directory, path, name))
        return false;
    question->images().append(name);
    questions_.refreshRow(questions_.rowOf(question));
    return true;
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
    const QuestionPtr question = questions_.questionAt(row);
    if (!question || imageIndex < 0 || imageIndex >= question->images().size())
        return;
    const QString directory = imageDirectory();
    const QString name = question->images().at(imageIndex);
    // A name whose file is already gone, or that could never be one of our files, is only
    // dropped: there is nothing left to delete, and keeping it would make the image undeletable.
    const bool alreadyGone = !directory.isEmpty() && !FileUtils::readImageFileIn(directory, name);
    if (!alreadyGone && !FileUtils::deleteFileIn(directory, name)) {
        showErrorDialog(ErrorType::save);
        return;
    }
    question->images().removeAt(imageIndex);
    questions_.refreshRow(row);
}

void TestHomeSubpageModel::_validateChanges()
{
    QList<QuestionPtr> checked;
    const QList<QuestionEntry>& entries = questions_.entries();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QuestionPtr& question = entries.at(i).a;
        if (isBlank(question->question()) || isBlank(question->answer())) {
            showErrorDialog(ErrorType::emptyInput);
            return;
        }
        question->setOrder(i);
        checked.append(question);
    }
    // Written to the test this page was built for: were the selection to have moved on, the
    // cards must not end up in another test.
    whenFinished(this, appState().library().upsertQuestions(checked, test_), [this](bool written) { finishSave(written); });
    appState().updateEditingState(Action::endEditingTest);
}

void TestHomeSubpageModel::finishSave(bool written)
{
    if (!written) {
        showErrorDialog(ErrorType::save);
        emit saveFinished(false);
        return;
    }
    refreshCanStart();
    if (deletedQuestions_.isEmpty()) {
        emit saveFinished(true);
        return;
    }
    deleteQueuedQuestions();
}

void TestHomeSubpageModel::deleteQueuedQuestions()
{
    const QString directory = imageDirectory();
    for (const QuestionPtr& question : deletedQuestions_) {
        // A file already gone cannot be deleted again; it must not keep its card in the store.
        question->images().removeIf([&](const QString& name) {
            return !directory.isEmpty() && !FileUtils::readImageFileIn(directory, name);
        });
    }
    whenFinished(this, appState().library().deleteQuestions(deletedQuestions_), [this](bool deleted) {
        deletedQuestions_ = {};
        if (!deleted) {
            showErrorDialog(ErrorType::save);
            emit saveFinished(false);
            return;
        }
        try {
            test_->questions().load();
        } catch (const StoreError&) {
            // The set loads itself again the next time it is read.
        }
        refreshCanStart();
        emit saveFinished(true);
    });
}

void TestHomeSubpageModel::resetState()
{
    clearSearch();
    newQuestionIndex_ = -1;
    AppState& state = appState();
    state.updateEditingState(Action::endEditingTest);
    state.updateEditingState(Action::endEditingTestListing);
    questions_.resetEntries(entriesOfTest());
    deletedQuestions_ = {};
    refreshCanStart();
}

void TestHomeSubpageModel::withEditConfirmation(std::function<void()> action)
{
    if (appState().editingState() == State::notEditing) {
        action();
        return;
    }
    showConfirmationDialog(std::move(action), confirmationOf(ConfirmationType::unsavedEdits));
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
    const bool same = test_ && selected ? *test_ == *selected : test_ == selected;
    if (same)
        return;
    withEditConfirmation([this] {
        resetState();
        // The whole stack starts again: this page may lie under the statistics or settings page.
        if (Navigator* pages = navigator())
            pages->reset(QStringLiteral("test_detail/home"));
    });
}

} // namespace rembrix
