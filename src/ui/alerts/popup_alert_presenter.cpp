/*
 * Runs dialogs as numbered requests. Each show call stores a promise and its callbacks under a new
 * number, emits a signal carrying that number and the texts, and returns a future that finishes
 * once the dialog is gone. The replies bring the number back, and finish() removes the entry, runs
 * the confirm callback if the user agreed, and completes the future. The overloads for QML convert
 * script values and then call the C++ ones.
 */
#include "popup_alert_presenter.h"

#include "alert_texts.h"

#include <QLoggingCategory>

namespace rembrix {

Q_LOGGING_CATEGORY(lcAlerts, "rembrix.alerts")

namespace {

void callScript(QJSValue callback, const QJSValueList& arguments)
{
    // A script caller may pass undefined or null for the callback; the dialog then simply has no
    // effect when answered.
    if (!callback.isCallable())
        return;
    const QJSValue result = callback.call(arguments);
    // A script exception comes back as an error value, not as a C++ exception, so it would pass
    // unnoticed without this check.
    if (result.isError())
        qCWarning(lcAlerts) << "dialog callback failed:" << result.toString();
}

} // namespace

PopupAlertPresenter::PopupAlertPresenter(QObject* parent) : QObject(parent)
{
}

PopupAlertPresenter::~PopupAlertPresenter()
{
    // Whoever waits for a dialog still open at exit learns that it is gone.
    for (auto& [request, pending] : pending_)
        pending.closed.finish();
}

std::pair<int, QFuture<void>> PopupAlertPresenter::open(Pending pending)
{
    // Numbers count up from 1 and are not reused, so a late reply to a closed dialog cannot reach
    // a newer one.
    const int request = nextRequest_++;
    pending.closed.start();
    // Taken before the move below, which leaves `pending` without its promise.
    QFuture<void> future = pending.closed.future();
    pending_.emplace(request, std::move(pending));
    return {request, future};
}

QFuture<void> PopupAlertPresenter::showConfirmationDialog(std::function<void()> onConfirm,
                                                          const ConfirmationOptions& options)
{
    // The entry is stored before the signal goes out, so a reply sent from inside a signal handler
    // already finds it.
    auto [request, future] = open(Pending{{}, std::move(onConfirm), {}});
    const ConfirmationTexts texts = confirmationTexts(options);
    emit confirmationRequested(request, texts.title, texts.description, texts.confirmText, cancelText());
    return future;
}

QFuture<void> PopupAlertPresenter::showErrorDialog(ErrorType type)
{
    auto [request, future] = open(Pending{});
    emit errorRequested(request, errorTitle(), errorMessage(type), errorAcknowledgeText());
    return future;
}

QFuture<void> PopupAlertPresenter::showErrorMessage(const QString& message)
{
    auto [request, future] = open(Pending{});
    emit errorRequested(request, errorTitle(), message, errorAcknowledgeText());
    return future;
}

QFuture<void> PopupAlertPresenter::showTitleEditDialog(std::function<void(const QString&)> onSubmit,
                                                       const std::optional<QString>& currentTitle)
{
    auto [request, future] = open(Pending{{}, {}, std::move(onSubmit)});
    // Presence decides the heading, not content: a current title that is set but empty still
    // counts as renaming.
    emit titleEditRequested(request, titleEditHeading(currentTitle.has_value()), currentTitle.value_or(QString()),
                            titleEditHint(), cancelText(), titleEditSubmitText());
    return future;
}

void PopupAlertPresenter::showConfirmationDialog(const QJSValue& onConfirm, const QVariantMap& options)
{
    ConfirmationOptions parsed;
    parsed.title = options.value(QStringLiteral("title")).toString();
    parsed.description = options.value(QStringLiteral("description")).toString();
    parsed.confirmText = options.value(QStringLiteral("confirmText")).toString();
    if (options.contains(QStringLiteral("type"))) {
        const QString name = options.value(QStringLiteral("type")).toString();
        // On an unknown name `parsed` keeps its default type, custom, so the caller's own texts
        // are shown.
        if (const auto type = confirmationTypeNamed(name))
            parsed.type = *type;
        else
            qCWarning(lcAlerts) << "unknown confirmation type" << name << "- showing it as custom";
    }
    showConfirmationDialog([onConfirm] { callScript(onConfirm, {}); }, parsed);
}

void PopupAlertPresenter::showErrorDialog(const QString& type)
{
    const auto parsed = errorTypeNamed(type);
    if (!parsed) {
        qCWarning(lcAlerts) << "unknown error type" << type;
        return;
    }
    showErrorDialog(*parsed);
}

void PopupAlertPresenter::showTitleEditDialog(const QJSValue& onSubmit, const QVariant& currentTitle)
{
    std::optional<QString> current;
    if (currentTitle.isValid() && !currentTitle.isNull())
        current = currentTitle.toString();
    showTitleEditDialog([onSubmit](const QString& title) { callScript(onSubmit, {QJSValue(title)}); }, current);
}

void PopupAlertPresenter::confirmationClosed(int request, bool confirmed)
{
    finish(request, confirmed);
}

bool PopupAlertPresenter::submitTitle(int request, const QString& title)
{
    if (isBlankTitle(title))
        return false;
    const auto found = pending_.find(request);
    if (found != pending_.end() && found->second.onSubmit) {
        // Copied out: the callback may open another dialog, and so reshape the map.
        const auto onSubmit = found->second.onSubmit;
        onSubmit(title);
    }
    // Tells only that the title was not blank, even for an unknown request. The entry stays in the
    // map until dialogClosed() arrives.
    return true;
}

void PopupAlertPresenter::dialogClosed(int request)
{
    finish(request, false);
}

void PopupAlertPresenter::finish(int request, bool confirmed)
{
    // A second reply for the same request, such as dialogClosed() after confirmationClosed(),
    // finds no entry and does nothing.
    auto found = pending_.find(request);
    if (found == pending_.end())
        return;
    // Taken out of the map before the callback runs, because the callback may open another dialog
    // or cause a further reply to this request.
    Pending pending = std::move(found->second);
    pending_.erase(found);
    if (confirmed && pending.onConfirm)
        pending.onConfirm();
    // Finished last, so that whoever waits on the future sees the callback's work already done.
    pending.closed.finish();
}

} // namespace rembrix
