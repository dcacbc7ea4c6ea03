/*
 * Serves a list of cards to Qt views as a flat model. Changes to the list are bracketed by Qt's
 * begin and end calls, so that views follow them row by row. Changes inside a card are not noticed
 * here: views read it again only after a data change is emitted for its row. The search text
 * removes no rows; it feeds a role that is worked out each time a view asks for it.
 */
#include "question_list_model.h"

#include "assign_if_changed.h"

namespace rembrix {

QuestionListModel::QuestionListModel(QObject* parent) : QAbstractListModel(parent)
{
}

int QuestionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(entries_.size());
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const
{
    // Turns away child, foreign and out-of-range indexes, which keeps the unguarded at() below
    // within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QuestionEntry& entry = entries_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case QuestionRole: return entry.question->question();
    case AnswerRole: return entry.question->answer();
    case ImagesRole: return entry.question->images();
    case ShowQuestionRole: return entry.showQuestion;
    case MatchesSearchRole: return matchesSearch(*entry.question);
    }
    return {};
}

QHash<int, QByteArray> QuestionListModel::roleNames() const
{
    return {{QuestionRole, "question"},
            {AnswerRole, "answer"},
            {ImagesRole, "images"},
            {ShowQuestionRole, "showQuestion"},
            {MatchesSearchRole, "matchesSearch"}};
}

QuestionPtr QuestionListModel::questionAt(int row) const
{
    return row >= 0 && row < entries_.size() ? entries_.at(row).question : nullptr;
}

int QuestionListModel::rowOf(const QuestionPtr& question) const
{
    // Compares pointers, so another object with the same texts is not found.
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_.at(i).question == question)
            return int(i);
    return -1;
}

void QuestionListModel::resetEntries(QList<QuestionEntry> entries)
{
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void QuestionListModel::append(QuestionEntry entry)
{
    const int row = int(entries_.size());
    beginInsertRows({}, row, row);
    entries_.append(std::move(entry));
    endInsertRows();
}

void QuestionListModel::removeAt(int row)
{
    if (row < 0 || row >= entries_.size())
        return;
    beginRemoveRows({}, row, row);
    entries_.removeAt(row);
    endRemoveRows();
}

void QuestionListModel::moveToGap(int from, int gap)
{
    const int count = int(entries_.size());
    if (from < 0 || from >= count || gap < 0 || gap > count)
        return;
    // Taking out a row above the gap shifts the gap up by one: row 1 into gap 3 lands at 2, row 3
    // into gap 1 lands at 1. Gaps 1 and 2 both leave row 1 in place.
    const int to = from < gap ? gap - 1 : gap;
    if (to == from)
        return;
    // Qt wants the gap here, not the final index, and refuses a move that changes nothing, so that
    // case has to return first.
    beginMoveRows({}, from, from, {}, gap);
    entries_.move(from, to);
    endMoveRows();
}

void QuestionListModel::setShowQuestion(int row, bool showQuestion)
{
    if (row < 0 || row >= entries_.size() || entries_[row].showQuestion == showQuestion)
        return;
    entries_[row].showQuestion = showQuestion;
    // The texts typed since the row was made are shown again from the card.
    emit dataChanged(index(row), index(row));
}

void QuestionListModel::refreshRow(int row)
{
    // Only the images role is announced, so bound texts are not read again.
    if (row >= 0 && row < entries_.size())
        emit dataChanged(index(row), index(row), {ImagesRole});
}

void QuestionListModel::setSearchText(const QString& text)
{
    if (!assignIfChanged(searchText_, text))
        return;
    // An empty list has no last row to name, as its index would be -1.
    if (!entries_.isEmpty())
        emit dataChanged(index(0), index(int(entries_.size()) - 1), {MatchesSearchRole});
}

bool QuestionListModel::matchesSearch(const Question& question) const
{
    if (searchText_.isEmpty())
        return true;
    // Lowercased on both sides but not trimmed: "PAR" finds "compare", while a trailing space has
    // to match too.
    const QString needle = searchText_.toLower();
    return question.question().toLower().contains(needle) || question.answer().toLower().contains(needle);
}

} // namespace rembrix
