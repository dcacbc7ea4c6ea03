#pragma once

#include <QString>

namespace rembrix {

// The common confirmations; their texts are fixed. `custom` shows the caller's own texts.
enum class ConfirmationType { unsavedEdits, deletion, custom };

// What went wrong, for the error dialog. Each kind has one fixed message.
enum class ErrorType { fetch, save, emptyInput };

// The named arguments of a confirmation. The texts count only for `custom`.
struct ConfirmationOptions {
    QString title;
    QString description;
    QString confirmText;
    ConfirmationType type = ConfirmationType::custom;
};

} // namespace rembrix
