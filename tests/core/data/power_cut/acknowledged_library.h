#pragma once

#include "model/object_id.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace rembrix::testing {

// What the session had shown the user as stored when it wrote an "ack" mark (see
// power_cut_session.cpp): the tests, and each card with its test and pictures.
struct AcknowledgedLibrary {
    struct Card {
        ObjectId test = 0;
        QStringList pictures;
        bool operator==(const Card&) const = default;
    };
    QString step;
    QSet<ObjectId> tests;
    QMap<ObjectId, Card> cards;

    // From the text of an "ack" mark; nothing when it is not one.
    static std::optional<AcknowledgedLibrary> fromMark(const QString& text)
    {
        QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2 || words.takeFirst() != QLatin1String("ack"))
            return std::nullopt;
        AcknowledgedLibrary library;
        library.step = words.takeFirst();
        for (const QString& word : std::as_const(words)) {
            if (word.startsWith(QLatin1Char('t'))) {
                library.tests.insert(word.mid(1).toLongLong());
                continue;
            }
            const qsizetype at = word.indexOf(QLatin1Char('@'));
            const qsizetype is = word.indexOf(QLatin1Char('='));
            if (!word.startsWith(QLatin1Char('c')) || at < 0 || is < at)
                return std::nullopt;
            const QString pictures = word.mid(is + 1);
            library.cards.insert(word.mid(1, at - 1).toLongLong(),
                                 {word.mid(at + 1, is - at - 1).toLongLong(),
                                  pictures.isEmpty() ? QStringList() : pictures.split(QLatin1Char(','))});
        }
        return library;
    }

    // What both hold: the tests and cards a step that goes from one to the other keeps (with
    // the pictures of `after`'s cards, which may change on the way).
    static AcknowledgedLibrary common(const AcknowledgedLibrary& before, const AcknowledgedLibrary& after)
    {
        AcknowledgedLibrary kept;
        kept.step = after.step;
        kept.tests = before.tests & after.tests;
        for (auto it = after.cards.cbegin(); it != after.cards.cend(); ++it)
            if (before.cards.contains(it.key()))
                kept.cards.insert(it.key(), it.value());
        return kept;
    }
};

} // namespace rembrix::testing
