#pragma once

#include "cancel_check.h"
#include "transfer_failure.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace rembrix {

// A file that comes from outside the program (picked by the user, named by a document),
// opened only when it is a regular file once links are followed: a FIFO would hold the reader
// forever and a device such as /dev/zero never ends. The check is made on the open descriptor
// (opened without blocking), so the file cannot be swapped between the check and the read.
namespace OutsideFile {

enum class Problem { cannotOpen, notRegular, tooLarge, cannotRead, cancelled };

// An open descriptor of the regular file at `path` of at most `maxBytes`, for the caller to
// close or hand over, or why not.
std::variant<int, Problem> open(const QString& path, std::int64_t maxBytes);

// The whole file, refused when it holds more than `maxBytes` (even when it grows while read).
std::variant<QByteArray, Problem> readAll(const QString& path, std::int64_t maxBytes,
                                          const CancelCheck& cancelled = {});

// What the user is told, naming the file; `maxBytes` is the cap that was passed.
TransferFailure failureOf(Problem problem, const QString& path, std::int64_t maxBytes);

} // namespace OutsideFile

} // namespace rembrix
