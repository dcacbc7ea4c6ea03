#pragma once

#include "followed_test.h"
#include "image_picker.h"
#include "page_model.h"
#include "question_list_model.h"

#include "data/card_edit.h"

namespace rembrix {

// The selected test's card list and its editor. It works on a list of its own, of working
// copies of the cards: texts, images, new cards, deletions and the order reach the store only
// when the user saves; every way out of the page with edits under way asks first and then
// drops them, and the stored cards are shown again.
class TestHomeSubpageModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasTest READ hasTest NOTIFY titleChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged)
    Q_PROPERTY(QuestionListModel* questions READ questions CONSTANT)
    Q_PROPERTY(QString searchFieldText READ searchFieldText WRITE setSearchFieldText NOTIFY searchFieldTextChanged)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString imageDirectory READ imageDirectory NOTIFY titleChanged)
    Q_PROPERTY(QObject* imagePicker READ imagePickerObject WRITE setImagePicker NOTIFY imagePickerChanged)
    // A save or an image copy is under way: the editor waits for it.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit TestHomeSubpageModel(QObject* parent = nullptr);
    ~TestHomeSubpageModel() override;

    bool hasTest() const { return bool(test_); }
    bool busy() const { return busyCount_ > 0; }
    QString title() const;
    bool isEditing() const;
    // The selected test holds saved cards: the options menu may start it.
    bool canStart() const { return canStart_; }
    QuestionListModel* questions() { return &questions_; }
    const QList<QuestionPtr>& deletedQuestions() const { return edit_.deletedCards(); }

    QString searchFieldText() const { return searchFieldText_; }
    void setSearchFieldText(const QString& text);
    QString searchText() const { return questions_.searchText(); }
    QString imageDirectory() const;

    QObject* imagePickerObject() const { return imagePicker_; }
    void setImagePicker(QObject* picker);

    // The search field's Enter.
    Q_INVOKABLE void submitSearch(const QString& text);
    // The edit/save button.
    Q_INVOKABLE void toggleEditing();
    Q_INVOKABLE void addQuestion();
    Q_INVOKABLE void deleteQuestion(int row);
    Q_INVOKABLE void moveQuestion(int from, int gap);
    Q_INVOKABLE void setShowQuestion(int row, bool showQuestion);
    Q_INVOKABLE void setQuestionText(int row, const QString& text);
    Q_INVOKABLE void setAnswerText(int row, const QString& text);
    Q_INVOKABLE void selectNewImage(int row);
    // Takes the name off the card; its file goes when the edit is saved.
    Q_INVOKABLE void deleteImage(int row, int imageIndex);
    // True once for the row of the card just added, which then slides in.
    Q_INVOKABLE bool takeIsNew(int row);
    Q_INVOKABLE void resetState();
    Q_INVOKABLE void navigateWithEditConfirmation(const QString& route);

    // Yields true when an image was added or the user cancelled, false on failure.
    QFuture<bool> _selectNewImage(int row);
    void _validateChanges();

signals:
    void titleChanged();
    void isEditingChanged();
    void canStartChanged();
    void searchFieldTextChanged();
    void searchTextChanged();
    void imagePickerChanged();
    void busyChanged();
    // A card was added at the end: the list scrolls down to it.
    void scrollToEndRequested();
    // A save finished, whatever its outcome (for whoever waits on it).
    void saveFinished(bool saved);

protected:
    void onStart() override;

private:
    QList<QuestionEntry> entriesOfTest() const;
    void showStoredCards();
    void attachImage(const QuestionPtr& question, const QString& name);
    void refreshCanStart();
    void finishSave(Library::CardSaveResult result, std::uint64_t shownAtSave);
    void dropEdit();
    void _pushNewTestDetail();
    void clearSearch();
    void setBusy(bool busy);

    FollowedTest test_;
    QuestionListModel questions_;
    // The deletions and image files of the edit under way.
    CardEdit edit_;
    // How often the list was built anew from the store: an edit whose save failed may only
    // come back to the cards it was made on.
    std::uint64_t storedCardsShown_ = 0;
    int busyCount_ = 0;
    bool savingEdit_ = false;
    int newQuestionIndex_ = -1;
    QString searchFieldText_;
    QPointer<QObject> imagePicker_;
    bool canStart_ = false;
    bool wasEditing_ = false;
};

} // namespace rembrix
