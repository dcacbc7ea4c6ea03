#pragma once

#include "alert_mixin.h"
#include "app_state.h"
#include "navigator.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace rembrix {

// The options of one of the fixed confirmations.
inline ConfirmationOptions confirmationOf(ConfirmationType type)
{
    ConfirmationOptions options;
    options.type = type;
    return options;
}

// What every page's view model is handed: the application state, the window's dialogs and
// the navigators that show the page. QML sets them as it builds the page (a test sets them
// itself); the page starts once they are set, when QML completes it or a test calls start().
// A page given no application state does not start.
class PageModel : public QObject, public AlertMixin, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS
    Q_PROPERTY(QObject* alerts READ alerts WRITE setAlertsProperty NOTIFY alertsChanged)
    Q_PROPERTY(QObject* appState READ appStateObject WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QObject* navigator READ navigatorObject WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(QObject* rootNavigator READ rootNavigatorObject WRITE setRootNavigator NOTIFY rootNavigatorChanged)

public:
    explicit PageModel(QObject* parent = nullptr);

    // Only once the page has one: every page reads it after start().
    AppState& appState() const { return *appState_; }
    QObject* appStateObject() const { return appState_; }
    void setAppState(QObject* state);

    void setAlertsProperty(QObject* presenter);

    QObject* navigatorObject() const { return navigator_; }
    void setNavigator(QObject* navigator);
    QObject* rootNavigatorObject() const { return rootNavigator_; }
    void setRootNavigator(QObject* navigator);

    void classBegin() override { }
    void componentComplete() override { start(); }
    // Runs once; later calls do nothing.
    void start();
    bool started() const { return started_; }

signals:
    void alertsChanged();
    void appStateChanged();
    void navigatorChanged();
    void rootNavigatorChanged();

protected:
    virtual void onStart() = 0;
    // Runs `action` at once, or after the user has confirmed that unsaved edits may go.
    void withEditConfirmation(std::function<void()> action);
    // Null (with a warning) when the page was given none.
    Navigator* navigator() const;
    Navigator* rootNavigator() const;

private:
    QPointer<AppState> appState_;
    QPointer<QObject> navigator_;
    QPointer<QObject> rootNavigator_;
    bool started_ = false;
};

} // namespace rembrix
