#pragma once

#include "transfer_card.h"
#include "transfer_failure.h"

#include <QList>

#include <optional>
#include <utility>
#include <variant>

namespace rembrix {

// A value or the failure that prevented it. Readers and writers of card files return
// this instead of throwing: a bad file is an ordinary event, not a fault of the program.
template <typename T>
class TransferResult {
public:
    TransferResult(T value) : state_(std::move(value)) { }
    TransferResult(TransferFailure failure) : state_(std::move(failure)) { }

    bool ok() const { return std::holds_alternative<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    T& value() { return std::get<T>(state_); }
    const TransferFailure& failure() const { return std::get<TransferFailure>(state_); }

private:
    std::variant<T, TransferFailure> state_;
};

// The cards of a file, in the file's order.
using ImportResult = TransferResult<QList<TransferCard>>;
// The path of the written file.
using ExportResult = TransferResult<QString>;

} // namespace rembrix
