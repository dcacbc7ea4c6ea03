/*
 * Passes a view model's dialog requests on to the presenter it was given. The presenter is held as
 * a guarded QObject pointer and cast to the interface at each call, so one that was destroyed or
 * never set leads to a logged warning instead of a dialog.
 */
#include "alert_mixin.h"

#include <QLoggingCategory>

namespace rembrix {

Q_LOGGING_CATEGORY(lcAlertMixin, "rembrix.alerts")

namespace {

// The finished future lets a caller that waits for the dialog go on. The callbacks are not run, so
// a skipped confirmation counts as not confirmed.
QFuture<void> skipped(const char* dialog)
{
    qCWarning(lcAlertMixin) << dialog << "skipped: no alert presenter";
    return QtFuture::makeReadyFuture();
}

} // namespace

bool AlertMixin::setAlerts(QObject* presenter)
{
    // A destroyed presenter already reads as null here, so setting null after it is gone reports
    // no change.
    if (presenter == alerts_)
        return false;
    if (presenter && !qobject_cast<AlertPresenter*>(presenter))
        qCWarning(lcAlertMixin) << presenter << "is not an alert presenter";
    // An object of the wrong kind is stored all the same: alerts() returns it and the change is
    // reported, but presenter() gives null and the dialogs are skipped.
    alerts_ = presenter;
    return true;
}

AlertPresenter* AlertMixin::presenter() const
{
    return qobject_cast<AlertPresenter*>(alerts_.data());
}

// Static, with the pointer passed in, so a callback can keep its own copy and call this after the
// view model is gone.
void AlertMixin::showErrorDialogOn(const QPointer<QObject>& presenter, ErrorType type)
{
    if (auto* target = qobject_cast<AlertPresenter*>(presenter.data()))
        target->showErrorDialog(type);
    else
        qCWarning(lcAlertMixin) << "a failure could not be shown: no alert presenter";
}

QFuture<void> AlertMixin::showConfirmationDialog(std::function<void()> onConfirm,
                                                 const ConfirmationOptions& options) const
{
    if (auto* target = presenter())
        return target->showConfirmationDialog(std::move(onConfirm), options);
    return skipped("confirmation");
}

QFuture<void> AlertMixin::showErrorDialog(ErrorType type) const
{
    if (auto* target = presenter())
        return target->showErrorDialog(type);
    return skipped("error dialog");
}

QFuture<void> AlertMixin::showErrorMessage(const QString& message) const
{
    if (auto* target = presenter())
        return target->showErrorMessage(message);
    return skipped("error dialog");
}

QFuture<void> AlertMixin::showTitleEditDialog(std::function<void(const QString&)> onSubmit,
                                              const std::optional<QString>& currentTitle) const
{
    if (auto* target = presenter())
        return target->showTitleEditDialog(std::move(onSubmit), currentTitle);
    return skipped("title dialog");
}

} // namespace rembrix
