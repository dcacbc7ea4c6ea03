#pragma once

#include "transfer/skipped_entry.h"
#include "transfer/transfer_card.h"

#include <QTest>

namespace rembrix {

// Lets QCOMPARE show which texts of two cards differ.
inline char* toString(const TransferCard& card)
{
    return QTest::toString(QStringLiteral("{%1 | %2 | %3}").arg(card.question, card.answer, card.imagePath));
}

inline char* toString(const SkippedEntry& skipped)
{
    return QTest::toString(QStringLiteral("{%1 | %2 | %3}").arg(skipped.entry).arg(skipped.name, skipped.reason));
}

} // namespace rembrix
