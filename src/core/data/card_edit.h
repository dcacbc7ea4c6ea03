#pragma once

#include "model/question.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rembrix {

// The file work of one edit of a test's cards, beside the cards themselves: the cards deleted,
// the pictures copied into the image folder for it and the image names taken off cards.
// Files follow the edit: a save deletes those no kept card refers to any more, a dropped edit
// deletes the copies it made, and a stored card's file stays until the save that lets it go.
// A value: a save takes the edit it started with, and a failed save gives it back.
class CardEdit {
public:
    CardEdit() = default;
    explicit CardEdit(QString imageDirectory);

    const QString& imageDirectory() const { return directory_; }
    const QList<QuestionPtr>& deletedCards() const { return deleted_; }
    // Files copied in for this edit, whether or not a card still holds them.
    const QStringList& copiedImages() const { return copied_; }
    bool isEmpty() const { return deleted_.isEmpty() && copied_.isEmpty() && released_.isEmpty(); }

    void deleteCard(const QuestionPtr& card);
    // Takes the name off the working copy; its file goes with the save, for until then the
    // stored card still shows it. False when there is no such image.
    bool takeImage(const QuestionPtr& card, qsizetype index);
    // Copies a picked picture into the image folder under a new name: that name, or nothing.
    QFuture<std::optional<QString>> copyIn(const QString& picturePath) const;
    // A picture copied in for `card`, which goes at the end of its images. Without a card (the
    // card or its edit is gone meanwhile) the copy belongs to nothing and is deleted at once.
    bool attachCopy(const QuestionPtr& card, const QString& name);
    // A copy that arrived after its edit had gone: no card can hold it.
    static QFuture<bool> discardCopy(const QString& directory, const QString& name);

    // What the save deletes once the cards are written: the names taken off cards, and the
    // images of deleted cards that were never stored (the store deletes a stored card's own).
    QStringList imagesLetGo() const;
    QFuture<bool> deleteImagesLetGo() const;

    // Everything done so far, for a save to own; this edit goes on empty, in the same folder.
    CardEdit take();
    // An edit given back by a failed save comes before what was done since.
    void takeBack(CardEdit earlier);
    // The edit is dropped: its copies are deleted and the rest forgotten.
    QFuture<bool> drop();

private:
    QString directory_;
    QList<QuestionPtr> deleted_;
    QStringList copied_;
    QStringList released_;
};

} // namespace rembrix
