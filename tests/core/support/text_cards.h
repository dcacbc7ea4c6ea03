#pragma once

#include "transfer/transfer_card.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <utility>

namespace rembrix::testing {

// Cards of a question and an answer each, without a picture, in the order given.
inline QList<TransferCard> textCards(std::initializer_list<std::pair<QString, QString>> texts)
{
    QList<TransferCard> list;
    for (const auto& [question, answer] : texts)
        list.append({question, answer, {}});
    return list;
}

} // namespace rembrix::testing
