// Renders the main screens, every dialog and a sheet of the shared controls to PNG files, for
// people who review the look. Usage: rembrix_screenshots <output folder> <gallery qml>
#include "alert_texts.h"
#include "app_setup.h"
#include "popup_alert_presenter.h"
#include "stack_navigator.h"
#include "support/ui_harness.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;

namespace {

bool save(QQuickWindow* window, const QDir& folder, const QString& name)
{
    // Lets animations and deferred layouts settle before the picture is taken.
    QTest::qWait(400);
    const QImage image = window->grabWindow();
    const QString path = folder.filePath(name + QStringLiteral(".png"));
    if (image.isNull() || !image.save(path)) {
        qWarning() << "could not write" << path;
        return false;
    }
    qInfo().noquote() << "wrote" << path;
    return true;
}

void closeDialogs(testing::MainWindowHarness& app)
{
    QTest::keyClick(app.window(), Qt::Key_Escape);
    for (const auto* name : {"cancelButton", "acknowledgeButton"})
        if (QQuickItem* button = app.find(QString::fromLatin1(name)))
            testing::click(button);
    QTest::qWait(200);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication application(argc, argv);
    prepareApplication();
    if (argc < 3) {
        qWarning("usage: rembrix_screenshots <output folder> <gallery qml>");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));
    bool ok = true;

    testing::MainWindowHarness app;
    if (!app.loaded())
        return 1;
    auto* alerts = app.object<PopupAlertPresenter>(QStringLiteral("alerts"));
    ok &= save(app.window(), folder, QStringLiteral("main_home"));

    auto* detail = app.find(QStringLiteral("testDetailNavigator"));
    auto* detailNavigator = detail ? detail->property("navigator").value<StackNavigator*>() : nullptr;
    if (detailNavigator) {
        detailNavigator->push(QStringLiteral("test_detail/stats"));
        ok &= save(app.window(), folder, QStringLiteral("main_stats"));
        detailNavigator->reset(QStringLiteral("test_detail/settings"));
        ok &= save(app.window(), folder, QStringLiteral("main_settings"));
        detailNavigator->reset(QStringLiteral("test_detail/home"));
    }

    const std::pair<QString, ConfirmationOptions> confirmations[] = {
        {QStringLiteral("dialog_confirm_unsaved_edits"), {.type = ConfirmationType::unsavedEdits}},
        {QStringLiteral("dialog_confirm_deletion"), {.type = ConfirmationType::deletion}},
        {QStringLiteral("dialog_confirm_restart"),
         {QStringLiteral(u"テストをやり直しますか？"), QStringLiteral(u"このテストは記録されません。"),
          QStringLiteral(u"やり直す"), ConfirmationType::custom}},
    };
    for (const auto& [name, options] : confirmations) {
        alerts->showConfirmationDialog([] {}, options);
        ok &= save(app.window(), folder, name);
        closeDialogs(app);
    }
    const std::pair<QString, ErrorType> errors[] = {
        {QStringLiteral("dialog_error_fetch"), ErrorType::fetch},
        {QStringLiteral("dialog_error_save"), ErrorType::save},
        {QStringLiteral("dialog_error_empty_input"), ErrorType::emptyInput},
    };
    for (const auto& [name, type] : errors) {
        alerts->showErrorDialog(type);
        ok &= save(app.window(), folder, name);
        closeDialogs(app);
    }
    alerts->showTitleEditDialog([](const QString&) {});
    ok &= save(app.window(), folder, QStringLiteral("dialog_title_new"));
    closeDialogs(app);
    alerts->showTitleEditDialog([](const QString&) {}, QStringLiteral(u"英単語 第一章"));
    ok &= save(app.window(), folder, QStringLiteral("dialog_title_rename"));
    closeDialogs(app);

    QQuickView gallery;
    prepareEngine(*gallery.engine());
    gallery.setResizeMode(QQuickView::SizeViewToRootObject);
    gallery.setSource(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    if (gallery.status() != QQuickView::Ready)
        return 1;
    gallery.show();
    if (!QTest::qWaitForWindowExposed(&gallery))
        return 1;
    ok &= save(&gallery, folder, QStringLiteral("controls"));

    return ok ? 0 : 1;
}
