#pragma once

#include "alert_presenter.h"

#include <QPointer>

namespace rembrix {

// The dialogs for a view model: it inherits this, exposes `alerts` as a property, and QML
// hands it the window's presenter (tests hand it a fake). Without a presenter the dialogs are
// skipped with a warning and the returned futures are already finished.
class AlertMixin {
public:
    QObject* alerts() const { return alerts_; }
    // Takes any QObject that implements AlertPresenter; returns whether anything changed.
    bool setAlerts(QObject* presenter);

    // The error dialog over whatever screen is current, through the presenter a page had: an
    // answer may arrive after the page that asked has gone, and a failed write must still be
    // told. Nothing when the window itself is gone.
    static void showErrorDialogOn(const QPointer<QObject>& presenter, ErrorType type);

protected:
    QFuture<void> showConfirmationDialog(std::function<void()> onConfirm,
                                         const ConfirmationOptions& options = {}) const;
    QFuture<void> showErrorDialog(ErrorType type) const;
    QFuture<void> showErrorMessage(const QString& message) const;
    QFuture<void> showTitleEditDialog(std::function<void(const QString&)> onSubmit,
                                      const std::optional<QString>& currentTitle = std::nullopt) const;

private:
    AlertPresenter* presenter() const;

    QPointer<QObject> alerts_;
};

} // namespace rembrix
