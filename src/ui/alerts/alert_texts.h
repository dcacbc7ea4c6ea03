#pragma once

#include "alert_types.h"

#include <QString>

#include <optional>

namespace rembrix {

// The texts of the shared confirmation, error and title dialogs, so that callers name a
// case instead of repeating wording. Dialogs that belong to one page (the test page's
// pause and end dialogs, the import and restore dialogs) keep their texts with that page.

struct ConfirmationTexts {
    QString title;
    QString description;
    QString confirmText;
};

ConfirmationTexts confirmationTexts(const ConfirmationOptions& options);
QString cancelText();

QString errorTitle();
QString errorMessage(ErrorType type);
QString errorAcknowledgeText();

// "テスト改名" when a test is renamed, "新テスト作成" when a new one is named.
QString titleEditHeading(bool renaming);
QString titleEditHint();
QString titleEditSubmitText();

// A title counts as blank when nothing but white space is left after trimming both ends.
bool isBlankTitle(const QString& title);

// "ConfirmationType.deletion", "ErrorType.save" and so on.
QString toString(ConfirmationType type);
QString toString(ErrorType type);

// Reads the bare value names ("deletion", "save") used by QML callers.
std::optional<ConfirmationType> confirmationTypeNamed(const QString& name);
std::optional<ErrorType> errorTypeNamed(const QString& name);

} // namespace rembrix
