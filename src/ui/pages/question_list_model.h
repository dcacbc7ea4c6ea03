#pragma once

#include "model/question.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace rembrix {

// One entry of a card list being edited: the card and whether it shows its question side.
// A row of the card list: the card, and whether it shows its question side.
struct QuestionEntry {
    QuestionPtr question;
    bool showQuestion = true;
};

// The rows of a test's card list, in display order. It holds the working list itself; the
// cards are the test's own objects, so what is typed into them is seen at once. With a search
// text, rows whose texts do not contain it stay in place but are marked as not matching.
class QuestionListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by its page")

public:
    enum Role { QuestionRole = Qt::UserRole + 1, AnswerRole, ImagesRole, ShowQuestionRole, MatchesSearchRole };

    explicit QuestionListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QuestionEntry>& entries() const { return entries_; }
    QuestionPtr questionAt(int row) const;
    int rowOf(const QuestionPtr& question) const;

    void resetEntries(QList<QuestionEntry> entries);
    void append(QuestionEntry entry);
    void removeAt(int row);
    // Moves the row at `from` into the gap `gap`, counted before the row was taken out.
    void moveToGap(int from, int gap);
    void setShowQuestion(int row, bool showQuestion);
    // The card of that row changed in a way its row must show again (its images).
    void refreshRow(int row);

    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    bool matchesSearch(const Question& question) const;

private:
    QList<QuestionEntry> entries_;
    QString searchText_;
};

} // namespace rembrix
