#pragma once

#include "transfer/transfer_card.h"

#include <QTest>

namespace rembrix {

// Lets QCOMPARE show which texts of two cards differ.
inline char* toString(const TransferCard& card)
{
    return QTest::toString(QStringLiteral("{%1 | %2 | %3}").arg(card.question, card.answer, card.imagePath));
}

} // namespace rembrix
