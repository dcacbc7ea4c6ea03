// Renders the main screens, every dialog and a sheet of the shared controls to PNG files, for
// people who review the look. Usage: rembrix_screenshots <output folder> <gallery qml>
#include "alert_texts.h"
#include "app_setup.h"
#include "popup_alert_presenter.h"
#include "stack_navigator.h"
#include "support/home_fixture.h"
#include "support/ui_harness.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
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

QList<testing::SeedTest> sampleLibrary()
{
    return {
        {QStringLiteral(u"英単語 第一章"),
         {{QStringLiteral("apple"), QStringLiteral(u"りんご")},
          {QStringLiteral("dog"), QStringLiteral(u"犬・イヌ")},
          {QStringLiteral("library"), QStringLiteral(u"図書館")},
          {QStringLiteral("to look [for]"), QStringLiteral(u"探す")}}},
        {QStringLiteral(u"日本史 鎌倉時代から室町時代までの重要な出来事と人物のまとめ（期末試験対策）")},
        {QStringLiteral(u"化学 元素記号")},
        {QStringLiteral(u"地理")},
    };
}

// The first card of the first test shows a picture.
void addSampleImage(testing::HomeWindow& window)
{
    const QString name = QStringLiteral("5a6e4c3e-0000-1000-8000-000000000001");
    QImage image(360, 200, QImage::Format_RGB32);
    image.fill(QColor("#F6E8EA"));
    for (int x = 0; x < 360; x += 40)
        for (int y = 0; y < 200; y += 40)
            if ((x + y) / 40 % 2 == 0)
                image.setPixelColor(x + 10, y + 10, QColor("#EF626C"));
    QPainter painter(&image);
    painter.setBrush(QColor("#EF626C"));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(180, 110), 70, 70);
    painter.setBrush(QColor("#312F2F"));
    painter.drawRect(176, 20, 8, 30);
    painter.end();
    image.save(window.library.filePath(name), "PNG");
    auto tests = testing::awaitResult(window.library.library->getAllTests()).value_or(QList<TestPtr>());
    if (tests.isEmpty())
        return;
    auto cards = tests.first()->getOrderedQuestions();
    if (cards.empty())
        return;
    cards.front()->images().append(name);
    testing::awaitResult(window.library.library->upsertQuestions({cards.front()}, tests.first()));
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

    // A library of its own, never the documents folder of whoever renders the pictures.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    testing::HomeWindow window(sampleLibrary());
    addSampleImage(window);
    if (!window.open())
        return 1;
    testing::MainWindowHarness& app = *window.app;
    auto* alerts = app.object<PopupAlertPresenter>(QStringLiteral("alerts"));
    ok &= save(app.window(), folder, QStringLiteral("main_home"));

    window.clickItem(QStringLiteral("editQuestionsButton"));
    window.clickItem(QStringLiteral("addQuestionButton"));
    ok &= save(app.window(), folder, QStringLiteral("main_cards_editing"));
    window.clickItem(QStringLiteral("settingsButton"));
    window.clickItem(QStringLiteral("confirmButton"));
    ok &= save(app.window(), folder, QStringLiteral("main_settings"));
    window.clickItem(QStringLiteral("backButton"));
    window.clickItem(QStringLiteral("editTestsButton"));
    ok &= save(app.window(), folder, QStringLiteral("main_listing_editing"));
    window.clickItem(QStringLiteral("editTestsButton"));

    auto* detail = app.find(QStringLiteral("testDetailNavigator"));
    auto* detailNavigator = detail ? detail->property("navigator").value<StackNavigator*>() : nullptr;
    if (detailNavigator) {
        detailNavigator->push(QStringLiteral("test_detail/stats"));
        ok &= save(app.window(), folder, QStringLiteral("main_stats"));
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
