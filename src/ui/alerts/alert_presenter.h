#pragma once

#include "alert_types.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace rembrix {

// The three alert dialogs, as a view model asks for them. Each call returns a future that
// finishes once the dialog has closed; the user's decision travels only through the callbacks.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // "キャンセル" closes and does nothing; the confirm button closes the dialog first and
    // then runs `onConfirm`.
    virtual QFuture<void> showConfirmationDialog(std::function<void()> onConfirm,
                                                 const ConfirmationOptions& options = {})
        = 0;
    virtual QFuture<void> showErrorDialog(ErrorType type) = 0;
    // The same dialog with a message of the caller's, such as why a file could not be read.
    virtual QFuture<void> showErrorMessage(const QString& message) = 0;
    // `onSubmit` receives the title exactly as typed; blank titles never reach it.
    virtual QFuture<void> showTitleEditDialog(std::function<void(const QString&)> onSubmit,
                                              const std::optional<QString>& currentTitle = std::nullopt)
        = 0;
};

} // namespace rembrix

#define RembrixAlertPresenter_iid "org.rembrix.AlertPresenter"
Q_DECLARE_INTERFACE(rembrix::AlertPresenter, RembrixAlertPresenter_iid)
