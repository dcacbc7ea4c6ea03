/*
 * Collects the file side of an edit in three lists, for deleted cards, copied names and released
 * names, and touches picture files only through ImageFiles. While cards are edited the lists
 * mostly just grow. A save takes them with take, then has deleteImagesLetGo remove files, or gets
 * them back through takeBack. An abandoned edit goes through drop instead.
 */
#include "card_edit.h"

#include "image_files.h"

#include "model/object_id.h"

#include <utility>

namespace rembrix {

CardEdit::CardEdit(QString imageDirectory) : directory_(std::move(imageDirectory))
{
}

void CardEdit::deleteCard(const QuestionPtr& card)
{
    if (card)
        deleted_.append(card);
}

bool CardEdit::takeImage(const QuestionPtr& card, qsizetype index)
{
    if (!card || index < 0 || index >= card->images().size())
        return false;
    released_.append(card->images().takeAt(index));
    return true;
}

QFuture<std::optional<QString>> CardEdit::copyIn(const QString& picturePath) const
{
    return ImageFiles::copyIn(directory_, picturePath);
}

bool CardEdit::attachCopy(const QuestionPtr& card, const QString& name)
{
    if (!card) {
        discardCopy(directory_, name);
        return false;
    }
    copied_.append(name);
    card->images().append(name);
    return true;
}

QFuture<bool> CardEdit::discardCopy(const QString& directory, const QString& name)
{
    return ImageFiles::deleteIn(directory, {name});
}

QStringList CardEdit::imagesLetGo() const
{
    QStringList names = released_;
    for (const QuestionPtr& card : deleted_) {
        // Names that takeImage removed are no longer in images(), so released_ and this loop do
        // not list the same entry twice.
        if (!isStoredId(card->id()))
            names += card->images();
    }
    return names;
}

QFuture<bool> CardEdit::deleteImagesLetGo() const
{
    const QStringList names = imagesLetGo();
    if (names.isEmpty())
        return QtFuture::makeReadyFuture(true);
    return ImageFiles::deleteIn(directory_, names);
}

CardEdit CardEdit::take()
{
    // The replacement is built from directory_ before the exchange moves this object's fields out,
    // so the folder survives.
    return std::exchange(*this, CardEdit(directory_));
}

void CardEdit::takeBack(CardEdit earlier)
{
    deleted_ = earlier.deleted_ + deleted_;
    copied_ = earlier.copied_ + copied_;
    released_ = earlier.released_ + released_;
}

QFuture<bool> CardEdit::drop()
{
    // Emptying copied_ first means a second drop finds nothing to delete. A copy later taken off
    // its card is still in copied_ and goes too.
    const QStringList copies = std::exchange(copied_, {});
    deleted_ = {};
    released_ = {};
    if (copies.isEmpty())
        return QtFuture::makeReadyFuture(true);
    return ImageFiles::deleteIn(directory_, copies);
}

} // namespace rembrix
