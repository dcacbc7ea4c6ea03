// Renders the main screens, every dialog and a sheet of the shared controls to PNG files, for
// people who review the look. Usage: rembrix_screenshots <output folder> <gallery qml>
#include "alert_texts.h"
#include "app_setup.h"
#include "popup_alert_presenter.h"
#include "stack_navigator.h"
#include "support/scratch_library.h"
#include "support/home_fixture.h"
#include "support/ui_harness.h"
#include "test_page_model.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the module's plugin by symbol, so that a static link keeps it and the QML import finds
// its types.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;

namespace {

// Writes the window as it now looks to name.png in the folder. A null grab or a failed write is
// logged and returned as false. Callers join the result with &=, which does not short-circuit, so
// one failure still lets the later pictures be taken.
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

// Tries Escape, then clicks whichever of the two buttons can still be found. A missing button is
// skipped, so one call serves confirmations, errors and title dialogs alike. The wait at the end
// gives the dialog time to leave before the next one is shown.
void closeDialogs(testing::MainWindowHarness& app)
{
    QTest::keyClick(app.window(), Qt::Key_Escape);
    for (const auto* name : {"cancelButton", "acknowledgeButton"})
        if (QQuickItem* button = app.find(QString::fromLatin1(name)))
            testing::click(button);
    QTest::qWait(200);
}

// A picture for a card, drawn here so that the strip has something to show.
QString drawCardImage(const QString& documents)
{
    QImage image(360, 240, QImage::Format_RGB32);
    image.fill(QColor(QStringLiteral("#F6E8EA")));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(QStringLiteral("#EF626C")));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(180, 120), 80, 80);
    painter.setBrush(QColor(QStringLiteral("#312F2F")));
    painter.drawRect(40, 200, 280, 12);
    // Painting has to end before the image is saved, while the painter is still in scope.
    painter.end();
    const QString name = QStringLiteral("6c0e6a3e-0d3b-11ef-9262-0242ac120002");
    QDir().mkpath(documents);
    // The name has no suffix to tell the format by, so PNG is given outright. The card refers to
    // the picture by this bare name.
    image.save(QDir(documents).filePath(name), "PNG");
    return name;
}

QQuickItem* currentPage(testing::MainWindowHarness& app)
{
    return app.currentPage();
}

// Answers the card on screen right or wrong, as a user would type it.
void answer(testing::MainWindowHarness& app, bool right)
{
    // Looked up on each call, because replacing the route puts another page, with a model of its
    // own, on top. An exam page must be there, as the model is used at once.
    auto* run = currentPage(app)->findChild<TestPageModel*>();
    testing::typeText(app.window(), right ? run->expectedText() : QStringLiteral(u"わからない"));
    QTest::keyClick(app.window(), Qt::Key_Return);
}

// Takes one window through the runs, their results and the statistics. The order matters: the
// statistics pictures show what has been stored by then, so the sixty runs of practice are added
// only after the first of them. Returns false at once if the sample test cannot be stored,
// otherwise goes on to the end and tells whether every picture was saved.
bool saveExamScreens(testing::MainWindowHarness& app, testing::ScratchLibrary& library, const QDir& folder)
{
    bool ok = true;
    const QString image = drawCardImage(library.documents.path());
    const TestPtr test = library.addSelectedTest(QStringLiteral(u"英単語 第一章"),
                                                 {{QStringLiteral(u"りんご"), QStringLiteral(u"apple")},
                                                  {QStringLiteral(u"ご飯"), QStringLiteral(u"[お・ご]飯・ライス")},
                                                  {QStringLiteral(u"犬"), QStringLiteral(u"dog")},
                                                  {QStringLiteral(u"この図形は？"), QStringLiteral(u"円"), {image}},
                                                  {QStringLiteral(u"猫"), QStringLiteral(u"cat")}});
    if (!test) {
        qWarning() << "could not store the sample test for the runs";
        return false;
    }
    StackNavigator* root = app.rootNavigator();

    root->push(routes::exam(TestMode::full));
    QTest::qWait(600);
    answer(app, true);
    // A wrong answer leaves its card on screen with the right answer shown, which is the state
    // this picture needs.
    answer(app, false);
    ok &= save(app.window(), folder, QStringLiteral("exam_full_answer_shown"));

    root->replace(routes::exam(TestMode::lives));
    QTest::qWait(600);
    for (bool right : {false, true, true, false, true})
        answer(app, right);
    ok &= save(app.window(), folder, QStringLiteral("exam_lives"));
    // Searched for in the top page only, since the pages below it stay in the window.
    testing::click(testing::findItem(currentPage(app), QStringLiteral("pauseButton")));
    ok &= save(app.window(), folder, QStringLiteral("exam_lives_paused"));

    root->replace(routes::exam(TestMode::practice));
    QTest::qWait(600);
    // Until the card with the picture comes up, as it will in an endless run.
    for (int tries = 0; tries < 50 && currentPage(app)->findChild<TestPageModel*>()->imageSources().isEmpty(); ++tries)
        answer(app, true);
    // The loop gives up after fifty answers, and then the card on screen is saved whether or not
    // it has a picture.
    ok &= save(app.window(), folder, QStringLiteral("exam_practice_image"));

    const std::vector<QuestionPtr> cards = test->getOrderedQuestions();
    // Every card is right except the one at index 1, which makes 4 of 5 for the sample test.
    ExamAnswers fullRun;
    for (std::size_t i = 0; i < cards.size(); ++i)
        fullRun.append({cards[i], i != 1});
    // One entry for each answer, in the same order. Only the missed card at index 1 gets a text;
    // the others stay empty.
    QStringList typed(fullRun.size());
    typed[1] = QStringLiteral("ちがう答え");
    root->replace(routes::examResult({fullRun, TestMode::full, nullptr, typed}));
    ok &= save(app.window(), folder, QStringLiteral("result_full"));

    // A run of the missed cards alone, which is not recorded.
    root->replace(routes::examResult({ExamAnswers{{cards[1], true}}, TestMode::full, nullptr, {}, false}));
    ok &= save(app.window(), folder, QStringLiteral("result_missed_cards_run"));

    // Twelve answers going round the five cards. Those at i = 2, 5, 8 and 11 are wrong, which
    // gives 8 right and 4 missed.
    ExamAnswers livesRun;
    for (int i = 0; i < 12; ++i)
        livesRun.append({cards[std::size_t(i) % cards.size()], i % 3 != 2});
    root->replace(routes::examResult({livesRun, TestMode::lives}));
    ok &= save(app.window(), folder, QStringLiteral("result_lives"));

    // Some older runs beside the two just stored, then the test's statistics.
    const QList<QuestionPtr> all(cards.begin(), cards.end());
    const QDate day = QDate::currentDate().addDays(-3);
    // The second argument is 1 for a full run and 0 for a lives run. The two lists are the cards
    // answered right and those missed, and together they cover the test: here the first three and
    // the remaining two.
    library.addRecord(test, 1, QDateTime(day, QTime(9, 15)), all.mid(0, 3), all.mid(3, 2));
    library.addRecord(test, 1, QDateTime(day.addDays(1), QTime(21, 40)), all, {});
    library.addRecord(test, 0, QDateTime(day, QTime(0, 30)), all.mid(0, 2), all.mid(2, 2));
    library.addRecord(test, 0, QDateTime(day.addDays(2), QTime(13, 5)), all.mid(0, 4), all.mid(1, 1));
    root->reset(QStringLiteral("/"));
    QTest::qWait(200);
    // The navigator is a property of the item with this name, not the item itself.
    auto* detail = app.find(QStringLiteral("testDetailNavigator"))->property("navigator").value<StackNavigator*>();
    detail->push(QStringLiteral("test_detail/stats"));
    ok &= save(app.window(), folder, QStringLiteral("main_stats_records"));
    // Going back home lets the later push open the statistics anew, after more runs have been
    // stored.
    detail->reset(QStringLiteral("test_detail/home"));

    // Two months of practice, mostly full runs getting better, a lives run every few days.
    const QDate start = day.addDays(-60);
    // The first run falls 60 days before the earliest one stored above and the last falls the day
    // before it, so the two groups do not overlap.
    for (int i = 0; i < 60; ++i) {
        const bool lives = i % 4 == 3;
        // A full run gains one right card every fifteen days, and i * 5 % 3 adds 0 to 2 to make
        // the line uneven: i = 0 gives 1, i = 30 gives 3, and i = 58 gives 6, held to the five
        // cards there are.
        const qsizetype right = lives ? 1 + i * 7 % 4 : std::min<qsizetype>(all.size(), 1 + i / 15 + i * 5 % 3);
        library.addRecord(test, lives ? 0 : 1, QDateTime(start.addDays(i), QTime(20, i % 60)), all.mid(0, right),
                          all.mid(right));
    }
    detail->push(QStringLiteral("test_detail/stats"));
    ok &= save(app.window(), folder, QStringLiteral("main_stats_progress"));
    detail->reset(QStringLiteral("test_detail/home"));
    return ok;
}

// Only the first test has cards, so addSampleImage depends on it coming first. One title is much
// longer than the rest, which shows how the listing fits it.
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
    // Sets single pixels on every other square of a 40-pixel grid: x = 0, y = 0 gives 0 and is
    // drawn, x = 40, y = 0 gives 1 and is not.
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
    // A failed read counts as an empty library, and the sample then simply goes without its
    // picture.
    auto tests = testing::awaitResult(window.library.library->getAllTests()).value_or(QList<TestPtr>());
    if (tests.isEmpty())
        return;
    auto cards = tests.first()->getOrderedQuestions();
    if (cards.empty())
        return;
    cards.front()->images().append(name);
    // Waits for the write to finish, so that the window opened afterwards reads the card with its
    // picture.
    testing::awaitResult(window.library.library->upsertQuestions({cards.front()}, tests.first()));
}

} // namespace

// Returns 2 when arguments are missing, 1 when a window does not open or a picture fails, and 0
// otherwise. The steps build on each other, as each picture shows the window in the state the
// clicks before it left.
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

    testing::HomeWindow window(sampleLibrary());
    // Done before the window opens, so that the page shows the picture from the start.
    addSampleImage(window);
    if (!window.open())
        return 1;
    // This refers into window.app, so neither it nor anything looked up through it may be used
    // once that is reset further down.
    testing::MainWindowHarness& app = *window.app;
    auto* alerts = app.object<PopupAlertPresenter>(QStringLiteral("alerts"));
    ok &= save(app.window(), folder, QStringLiteral("main_home"));

    window.clickItem(QStringLiteral("editQuestionsButton"));
    window.clickItem(QStringLiteral("addQuestionButton"));
    ok &= save(app.window(), folder, QStringLiteral("main_cards_editing"));
    window.clickItem(QStringLiteral("settingsButton"));
    // The card just added is still being edited, so leaving for the settings has to be confirmed
    // first.
    window.clickItem(QStringLiteral("confirmButton"));
    ok &= save(app.window(), folder, QStringLiteral("main_settings"));
    window.clickItem(QStringLiteral("backButton"));
    window.clickItem(QStringLiteral("editTestsButton"));
    ok &= save(app.window(), folder, QStringLiteral("main_listing_editing"));
    // A second click on the same button ends the editing of the list.
    window.clickItem(QStringLiteral("editTestsButton"));

    auto* detail = app.find(QStringLiteral("testDetailNavigator"));
    auto* detailNavigator = detail ? detail->property("navigator").value<StackNavigator*>() : nullptr;
    if (detailNavigator) {
        detailNavigator->push(QStringLiteral("test_detail/stats"));
        ok &= save(app.window(), folder, QStringLiteral("main_stats"));
        detailNavigator->reset(QStringLiteral("test_detail/home"));
    }

    // Each entry pairs a file name with the options to show. The first two types bring their own
    // texts, while the custom one carries its title, description and button label here.
    const std::pair<QString, ConfirmationOptions> confirmations[] = {
        {QStringLiteral("dialog_confirm_unsaved_edits"), {.type = ConfirmationType::unsavedEdits}},
        {QStringLiteral("dialog_confirm_deletion"), {.type = ConfirmationType::deletion}},
        {QStringLiteral("dialog_confirm_restart"),
         {QStringLiteral(u"テストをやり直しますか？"), QStringLiteral(u"このテストは記録されません。"),
          QStringLiteral(u"やり直す"), ConfirmationType::custom}},
    };
    for (const auto& [name, options] : confirmations) {
        // The call returns with the dialog still open, which leaves it there for the picture. The
        // callback does nothing, as only the look matters.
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
    // Given a current title, the same dialog takes its heading for renaming and starts with that
    // title.
    alerts->showTitleEditDialog([](const QString&) {}, QStringLiteral(u"英単語 第一章"));
    ok &= save(app.window(), folder, QStringLiteral("dialog_title_rename"));
    closeDialogs(app);

    // The runs get a library of their own. Only one store named "default" may be open in a
    // process, so the sample library closes first.
    window.app.reset();
    window.library.close();
    testing::ScratchLibrary runs;
    testing::MainWindowHarness examApp(runs.state.get());
    if (!examApp.loaded())
        qWarning() << "the window for the runs did not load";
    // The runs are skipped if their window did not load, which makes the exit code 1, but the
    // sheet of controls is still rendered.
    ok &= examApp.loaded() && saveExamScreens(examApp, runs, folder);

    QQuickView gallery;
    // The engine has to be prepared before the source is set, because setting a local file loads
    // it at once. For the same reason the status can be checked straight afterwards.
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
