#pragma once

#include "alert_presenter.h"

#include <QJSValue>
#include <QObject>
#include <QPromise>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <map>

namespace rembrix {

// The window's alert presenter. It decides the texts and keeps each open dialog's callbacks;
// AlertLayer.qml turns every *Requested signal into a popup over the whole window and reports
// back through the Q_INVOKABLE replies.
class PopupAlertPresenter : public QObject, public AlertPresenter {
    Q_OBJECT
    Q_INTERFACES(rembrix::AlertPresenter)
    QML_ELEMENT

public:
    explicit PopupAlertPresenter(QObject* parent = nullptr);
    ~PopupAlertPresenter() override;

    QFuture<void> showConfirmationDialog(std::function<void()> onConfirm,
                                         const ConfirmationOptions& options = {}) override;
    QFuture<void> showErrorDialog(ErrorType type) override;
    QFuture<void> showErrorMessage(const QString& message) override;
    QFuture<void> showTitleEditDialog(std::function<void(const QString&)> onSubmit,
                                      const std::optional<QString>& currentTitle = std::nullopt) override;

    // The same dialogs for QML callers. `options` may hold title, description, confirmText
    // and type ("unsavedEdits", "deletion" or "custom"); a missing currentTitle means a new test.
    Q_INVOKABLE void showConfirmationDialog(const QJSValue& onConfirm, const QVariantMap& options = {});
    Q_INVOKABLE void showErrorDialog(const QString& type);
    Q_INVOKABLE void showTitleEditDialog(const QJSValue& onSubmit, const QVariant& currentTitle = {});

    // Replies from the dialogs.
    Q_INVOKABLE void confirmationClosed(int request, bool confirmed);
    // False when the title is blank: the dialog stays open and shakes its field.
    Q_INVOKABLE bool submitTitle(int request, const QString& title);
    Q_INVOKABLE void dialogClosed(int request);

signals:
    void confirmationRequested(int request, const QString& title, const QString& description,
                               const QString& confirmText, const QString& cancelText);
    void errorRequested(int request, const QString& title, const QString& message, const QString& acknowledgeText);
    void titleEditRequested(int request, const QString& heading, const QString& initialText, const QString& hint,
                            const QString& cancelText, const QString& submitText);

private:
    struct Pending {
        QPromise<void> closed;
        std::function<void()> onConfirm;
        std::function<void(const QString&)> onSubmit;
    };

    std::pair<int, QFuture<void>> open(Pending pending);
    void finish(int request, bool confirmed);

    int nextRequest_ = 1;
    std::map<int, Pending> pending_;
};

} // namespace rembrix
