#pragma once

#include "alert_presenter.h"
#include "alert_texts.h"

#include <QObject>

#include <optional>
#include <vector>

namespace rembrix::testing {

// Stands in for the window's dialogs in view-model tests. Every dialog is recorded with the
// texts the user would read, answered at once as told, and reported closed.
class FakeAlertPresenter : public QObject, public AlertPresenter {
    Q_OBJECT
    Q_INTERFACES(rembrix::AlertPresenter)

public:
    enum class Dialog { confirmation, error, titleEdit };

    struct Call {
        Dialog dialog;
        QString title;
        QString text; // description, error message or starting title
        QString confirmText; // confirmations only
        std::optional<ConfirmationType> confirmationType;
        std::optional<ErrorType> errorType;
    };

    // How the next dialogs are answered.
    bool confirms = true; // confirm button (true) or "キャンセル" (false)
    std::optional<QString> submittedTitle; // a title to submit, or none for cancel

    std::vector<Call> calls;

    QFuture<void> showConfirmationDialog(std::function<void()> onConfirm,
                                         const ConfirmationOptions& options = {}) override
    {
        const ConfirmationTexts texts = confirmationTexts(options);
        calls.push_back(
            {Dialog::confirmation, texts.title, texts.description, texts.confirmText, options.type, std::nullopt});
        if (confirms && onConfirm)
            onConfirm();
        return QtFuture::makeReadyFuture();
    }

    QFuture<void> showErrorDialog(ErrorType type) override
    {
        calls.push_back({Dialog::error, errorTitle(), errorMessage(type), {}, std::nullopt, type});
        return QtFuture::makeReadyFuture();
    }

    QFuture<void> showErrorMessage(const QString& message) override
    {
        calls.push_back({Dialog::error, errorTitle(), message, {}, std::nullopt, std::nullopt});
        return QtFuture::makeReadyFuture();
    }

    QFuture<void> showTitleEditDialog(std::function<void(const QString&)> onSubmit,
                                      const std::optional<QString>& currentTitle = std::nullopt) override
    {
        calls.push_back({Dialog::titleEdit,
                         titleEditHeading(currentTitle.has_value()),
                         currentTitle.value_or(QString()),
                         {},
                         std::nullopt,
                         std::nullopt});
        // Like the real dialog, a blank title never reaches the caller.
        if (submittedTitle && !isBlankTitle(*submittedTitle) && onSubmit)
            onSubmit(*submittedTitle);
        return QtFuture::makeReadyFuture();
    }
};

} // namespace rembrix::testing
