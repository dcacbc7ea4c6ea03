// The three alert dialogs in the real window: their texts, their buttons, which keys and taps
// close them, and when the caller hears about it.
#include "alert_texts.h"
#include "app_setup.h"
#include "popup_alert_presenter.h"
#include "../core/support/columns.h"
#include "support/ui_harness.h"

#include <QFuture>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Opens the three dialogs through PopupAlertPresenter in a freshly loaded window for each data row
// and drives them with simulated keys and clicks. Each C++ show call returns a QFuture<void>: a
// test waits for a named item to appear, acts on it, waits for the future to finish, and then
// looks at what its callback recorded. The callbacks capture locals of the test by reference, so a
// passing test closes its dialog before it returns. Lookups by object name tie the tests to the
// names used in the QML.
Q_IMPORT_QML_PLUGIN(RembrixPlugin)

using namespace rembrix;
using namespace rembrix::testing;

// Makes the enum a metatype, so a data table can hold it in a column and QFETCH can read it back
// with its type.
Q_DECLARE_METATYPE(rembrix::ConfirmationType)
Q_DECLARE_METATYPE(rembrix::ErrorType)

namespace {

// The two ways of leaving a dialog without its buttons; dismiss() turns each into input.
enum class Dismissal { escape, outsideTap };

} // namespace

// Stands after the unnamed namespace has closed, because the macro specialises a Qt template and
// has to be used at global scope.
Q_DECLARE_METATYPE(Dismissal)

class TestAlertDialogs : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init() and dropped by cleanup(), so no dialog carries over from one data row to
    // the next.
    std::unique_ptr<MainWindowHarness> app;
    // Not owned here: it is looked up in app and is of use only while that window lives.
    PopupAlertPresenter* alerts = nullptr;

    // Gives null when the item is not found. The tests use this both to wait for a dialog and to
    // show that it has gone.
    QQuickItem* find(const char* name) const { return app->find(QString::fromLatin1(name)); }
    // A missing button yields a text such as "<no confirmButton>", so the comparison fails with a
    // readable message instead of following a null pointer.
    QString label(const char* button) const
    {
        auto* item = find(button);
        return item ? item->property("label").toString() : QStringLiteral("<no %1>").arg(button);
    }
    // The tap lands at (8, 8), close to the window's top left corner, and so beside the dialog
    // rather than on it.
    void dismiss(Dismissal how)
    {
        if (how == Dismissal::escape)
            QTest::keyClick(app->window(), Qt::Key_Escape);
        else
            QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    }
    // Waits until the lock of a button tapped before has run out.
    void settle() { QVERIFY(rembrix::testing::waitForButtonsToUnlock(app->window())); }

private slots:
    void initTestCase() { prepareApplication(); }

    // QTest runs this before every data row. If a check here fails, the row's test function is
    // skipped, so the tests may use app and alerts without testing them.
    void init()
    {
        app = std::make_unique<MainWindowHarness>();
        QVERIFY(app->loaded());
        alerts = app->object<PopupAlertPresenter>(QStringLiteral("alerts"));
        QVERIFY(alerts);
    }

    void cleanup()
    {
        // Cleared before the window goes, so the pointer is not left dangling between rows.
        alerts = nullptr;
        app.reset();
    }

    // Both lists hold title, description and confirm text, in that order. An empty "given" leaves
    // the options as they are by default, while "shown" needs its three entries in every row.
    void confirmationShowsItsTexts_data()
    {
        addColumns<ConfirmationType, QStringList, QStringList>("type", "given", "shown");

        QTest::newRow("unsaved edits") << ConfirmationType::unsavedEdits << QStringList{}
                                       << QStringList{u"未保存の編集があります"_qs, u"編集を保存せずに続きますか？"_qs,
                                                      u"続く"_qs};
        QTest::newRow("deletion") << ConfirmationType::deletion << QStringList{}
                                  << QStringList{u"削除しますか？"_qs, u"復元は不可能になります。"_qs, u"削除する"_qs};
        QTest::newRow("deletion ignores the caller's texts")
            << ConfirmationType::deletion << QStringList{u"消す？"_qs, u"説明"_qs, u"はい"_qs}
            << QStringList{u"削除しますか？"_qs, u"復元は不可能になります。"_qs, u"削除する"_qs};
        QTest::newRow("custom") << ConfirmationType::custom
                                << QStringList{u"前の画面に戻りますか？"_qs, u"このテストは記録されません。"_qs,
                                               u"戻る"_qs}
                                << QStringList{u"前の画面に戻りますか？"_qs, u"このテストは記録されません。"_qs,
                                               u"戻る"_qs};
        QTest::newRow("custom without texts")
            << ConfirmationType::custom << QStringList{} << QStringList{QString(), QString(), QString()};
    }

    void confirmationShowsItsTexts()
    {
        QFETCH(ConfirmationType, type);
        QFETCH(QStringList, given);
        QFETCH(QStringList, shown);

        ConfirmationOptions options{.type = type};
        // A list that is not empty must have three entries, as all three are read by index.
        if (!given.isEmpty()) {
            options.title = given[0];
            options.description = given[1];
            options.confirmText = given[2];
        }
        int confirmed = 0;
        QFuture<void> closed = alerts->showConfirmationDialog([&] { ++confirmed; }, options);

        QTRY_VERIFY(find("confirmButton"));
        QCOMPARE(textOf(find("dialogTitle")), shown[0]);
        QCOMPARE(textOf(find("description")), shown[1]);
        QCOMPARE(label("confirmButton"), shown[2]);
        QCOMPARE(label("cancelButton"), u"キャンセル"_qs);
        // Two buttons of one width, 10 apart, "キャンセル" on the left.
        QQuickItem* cancel = find("cancelButton");
        QQuickItem* confirm = find("confirmButton");
        QCOMPARE(cancel->width(), confirm->width());
        // Both x values count from the parent's left edge. With "キャンセル" at 0 and 90 wide, the
        // other button has to start at 100.
        QCOMPARE(confirm->x() - (cancel->x() + cancel->width()), 10.0);
        QCOMPARE(find("contentBox")->height(), 60.0);
        QVERIFY(find("contentBox")->width() >= 80.0);

        click(cancel);
        QTRY_VERIFY(closed.isFinished());
        // Looked up without waiting: once the future has finished, the dialog must already be
        // gone.
        QVERIFY(!find("confirmButton"));
        QCOMPARE(confirmed, 0);
    }

    // The callback itself looks for the dialog, because a check after the call could not tell
    // which came first. The flag starts as false, so a callback that is not run fails the test
    // too.
    void confirmingClosesTheDialogBeforeTheAction()
    {
        int confirmed = 0;
        bool dialogGoneWhenConfirmed = false;
        QFuture<void> closed = alerts->showConfirmationDialog(
            [&] {
                ++confirmed;
                dialogGoneWhenConfirmed = find("confirmButton") == nullptr;
            },
            {.type = ConfirmationType::unsavedEdits});
        QTRY_VERIFY(find("confirmButton"));
        click(find("confirmButton"));
        QTRY_VERIFY(closed.isFinished());
        QCOMPARE(confirmed, 1);
        QVERIFY(dialogGoneWhenConfirmed);
    }

    void errorDialogShowsItsMessage_data()
    {
        addColumns<ErrorType, QString>("type", "message");
        QTest::newRow("fetch") << ErrorType::fetch << u"データ取得に失敗しました。"_qs;
        QTest::newRow("save")
            << ErrorType::save
            << u"データ保存に失敗しました。ストレージの空き容量をご確認の上、再試行をお願いいたします。"_qs;
        QTest::newRow("empty input")
            << ErrorType::emptyInput
            << u"問題・解答のどちらかが欠けているカードがあるため、テストは保存できません。"_qs;
    }

    void errorDialogShowsItsMessage()
    {
        QFETCH(ErrorType, type);
        QFETCH(QString, message);

        QFuture<void> closed = alerts->showErrorDialog(type);
        QTRY_VERIFY(find("acknowledgeButton"));
        QCOMPARE(textOf(find("dialogTitle")), u"エラー発生"_qs);
        QCOMPARE(textOf(find("dialogMessage")), message);
        // The whole message fits its box.
        QVERIFY(!find("dialogMessage")->property("truncated").toBool());
        QCOMPARE(find("contentBox")->height(), 80.0);
        QCOMPARE(label("acknowledgeButton"), u"了解"_qs);
        QQuickItem* button = find("acknowledgeButton");
        QQuickItem* row = find("actions");
        // Maps the middle of the button into the row's coordinates. A button 100 wide at x 100 in
        // a row 300 wide gives 50 + 100 = 150, which is half of 300.
        const QPointF middle = button->mapToItem(row, QPointF(button->width() / 2, 0));
        QCOMPARE(middle.x(), row->width() / 2);

        click(button);
        QTRY_VERIFY(closed.isFinished());
        QVERIFY(!find("acknowledgeButton"));
    }

    // Crosses both kinds of dialog with both ways of dismissing.
    void onlyTheButtonsCloseConfirmationsAndErrors_data()
    {
        addColumns<bool, Dismissal>("error", "how");
        QTest::newRow("confirmation, Escape") << false << Dismissal::escape;
        QTest::newRow("confirmation, tap outside") << false << Dismissal::outsideTap;
        QTest::newRow("error, Escape") << true << Dismissal::escape;
        QTest::newRow("error, tap outside") << true << Dismissal::outsideTap;
    }

    void onlyTheButtonsCloseConfirmationsAndErrors()
    {
        QFETCH(bool, error);
        QFETCH(Dismissal, how);

        int confirmed = 0;
        QFuture<void> closed = error
            ? alerts->showErrorDialog(ErrorType::save)
            : alerts->showConfirmationDialog([&] { ++confirmed; }, {.type = ConfirmationType::deletion});
        // This button shows that the dialog is still open and later closes it. For the
        // confirmation it is the cancel button, so the action is not run at the end either.
        const char* button = error ? "acknowledgeButton" : "cancelButton";
        QTRY_VERIFY(find(button));
        dismiss(how);
        // There is no event to wait for when nothing should happen, so a fixed 100 ms gives a
        // wrongly closing dialog time to disappear.
        QTest::qWait(100);
        QVERIFY(find(button));
        QVERIFY(!closed.isFinished());
        QCOMPARE(confirmed, 0);
        // What lies under the dialog did not get the tap either.
        QCOMPARE(app->find(QStringLiteral("rootNavigator"))->property("depth").toInt(), 1);

        // The refused dismissal must leave the button working.
        click(find(button));
        QTRY_VERIFY(closed.isFinished());
    }

    void titleDialogStartsFromTheCurrentTitle_data()
    {
        addColumns<bool, QString, QString>("renaming", "heading", "text");
        QTest::newRow("new test") << false << u"新テスト作成"_qs << QString();
        QTest::newRow("rename") << true << u"テスト改名"_qs << u"英単語 第一章"_qs;
    }

    void titleDialogStartsFromTheCurrentTitle()
    {
        QFETCH(bool, renaming);
        QFETCH(QString, heading);
        QFETCH(QString, text);

        // The row without renaming passes nullopt instead of an empty title; the heading and the
        // starting text both depend on that choice.
        QFuture<void> closed = alerts->showTitleEditDialog([](const QString&) {},
                                                           renaming ? std::optional<QString>(text) : std::nullopt);
        QTRY_VERIFY(find("titleField"));
        QQuickItem* field = find("titleField");
        QCOMPARE(textOf(find("dialogTitle")), heading);
        QCOMPARE(textOf(field), text);
        QCOMPARE(field->property("hint").toString(), u"テスト名"_qs);
        // The item must be found even while it is hidden, since the rename row expects isVisible()
        // to be false. A null result would crash here.
        QCOMPARE(app->find(QStringLiteral("hint"), false)->isVisible(), text.isEmpty());
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(label("cancelButton"), u"キャンセル"_qs);
        QCOMPARE(label("submitButton"), u"決定"_qs);
        QCOMPARE(find("contentBox")->height(), 80.0);
        QVERIFY(find("contentBox")->width() >= 150.0);

        click(find("cancelButton"));
        QTRY_VERIFY(closed.isFinished());
    }

    // None of these has a visible character, though only the first two are empty. U+3000 is the
    // wide space of Japanese input and must count as blank like the ASCII ones.
    void blankTitlesShakeTheField_data()
    {
        addColumns<QString, bool>("typed", "byEnter");
        QTest::newRow("empty, button") << QString() << false;
        QTest::newRow("empty, Enter") << QString() << true;
        QTest::newRow("spaces") << u"   "_qs << true;
        QTest::newRow("ideographic space") << u"\u3000\u3000"_qs << false;
        QTest::newRow("tab and space") << u"\t "_qs << true;
    }

    void blankTitlesShakeTheField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);

        int submitted = 0;
        QFuture<void> closed = alerts->showTitleEditDialog([&](const QString&) { ++submitted; });
        QTRY_VERIFY(find("titleField"));
        QQuickItem* field = find("titleField");
        QQuickItem* shaker = find("shaker");
        // Sets the text directly instead of typing it, so the tab arrives as a character and not
        // as a key that could move the focus.
        field->setProperty("text", typed);

        // Repeated to show that a refused title leaves the dialog usable and that the field can
        // shake again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The last shake has to end first, or the check after the next attempt would pass on
            // the old one.
            QTRY_VERIFY(!shaker->property("shaking").toBool());
            if (byEnter) {
                QTest::keyClick(app->window(), Qt::Key_Return);
            } else {
                // From the second round on, the button may still be locked by the tap before, and
                // a click would then be lost.
                settle();
                click(find("submitButton"));
            }
            QTRY_VERIFY2(shaker->property("shaking").toBool(), "the field did not shake");
            QVERIFY(field->hasActiveFocus());
            QVERIFY(find("titleField"));
        }
        QCOMPARE(submitted, 0);
        QVERIFY(!closed.isFinished());
        // A blank title does not close the dialog, so the test leaves it by Escape.
        dismiss(Dismissal::escape);
        QTRY_VERIFY(closed.isFinished());
    }

    void titlesArePassedOnAsTyped_data()
    {
        addColumns<QString, bool>("typed", "byEnter");
        QTest::newRow("spaces around, button") << u"  英単語  "_qs << false;
        QTest::newRow("spaces around, Enter") << u"  英単語  "_qs << true;
        QTest::newRow("ideographic spaces") << u"\u3000化学\u3000"_qs << true;
    }

    // Blankness is judged without trimming what is handed over: "  英単語  " must arrive with both
    // spaces at each end.
    void titlesArePassedOnAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);

        QStringList received;
        bool openWhileSubmitted = false;
        QFuture<void> closed = alerts->showTitleEditDialog([&](const QString& title) {
            received.append(title);
            // Unlike the confirmation, this dialog is still open when its callback runs.
            openWhileSubmitted = find("titleField") != nullptr;
        });
        QTRY_VERIFY(find("titleField"));
        find("titleField")->setProperty("text", typed);
        if (byEnter)
            QTest::keyClick(app->window(), Qt::Key_Return);
        else
            click(find("submitButton"));
        QTRY_VERIFY(closed.isFinished());
        // Comparing the whole list also proves that the callback ran exactly once.
        QCOMPARE(received, QStringList{typed});
        QVERIFY(openWhileSubmitted);
        QVERIFY(!find("titleField"));
    }

    void typedTitleReachesTheCaller()
    {
        QString received;
        QFuture<void> closed = alerts->showTitleEditDialog([&](const QString& title) { received = title; }, u"古い"_qs);
        QTRY_VERIFY(find("titleField"));
        // Keys go to the item with focus, so typing any sooner could lose them.
        QTRY_VERIFY(find("titleField")->hasActiveFocus());
        // Puts the cursor behind the old title, so that " new" is appended to "古い" and not
        // inserted elsewhere.
        QTest::keyClick(app->window(), Qt::Key_End);
        rembrix::testing::typeText(app->window(), QStringLiteral(" new"));
        // Key_Enter is the keypad's key; the other tests send Key_Return, so both are covered.
        QTest::keyClick(app->window(), Qt::Key_Enter);
        QTRY_VERIFY(closed.isFinished());
        QCOMPARE(received, u"古い new"_qs);
    }

    void titleDialogClosesWithoutATitle_data()
    {
        QTest::addColumn<Dismissal>("how");
        QTest::newRow("Escape") << Dismissal::escape;
        QTest::newRow("tap outside") << Dismissal::outsideTap;
    }

    void titleDialogClosesWithoutATitle()
    {
        QFETCH(Dismissal, how);
        int submitted = 0;
        QFuture<void> closed = alerts->showTitleEditDialog([&](const QString&) { ++submitted; });
        QTRY_VERIFY(find("titleField"));
        // A half-typed title is put in to show that dismissing discards it.
        find("titleField")->setProperty("text", u"途中"_qs);
        dismiss(how);
        QTRY_VERIFY(closed.isFinished());
        QVERIFY(!find("titleField"));
        QCOMPARE(submitted, 0);
    }

    void dialogsFromQmlCallersReachTheirCallbacks()
    {
        // AnimatedEditorView and other QML callers use the script entry points.
        QJSEngine& js = app->engine();
        QObject recorder;
        // The recorder lives on the stack, so the script engine must not take ownership and delete
        // it when collecting garbage.
        QQmlEngine::setObjectOwnership(&recorder, QQmlEngine::CppOwnership);
        // The outer function binds the recorder and returns a function without parameters, which
        // is the callback the dialog gets.
        QJSValue makeCallback = js.evaluate(
            QStringLiteral("(function(recorder) { return function() { recorder.objectName = \"confirmed\" } })"));
        QJSValue callback = makeCallback.call({js.newQObject(&recorder)});
        alerts->showConfirmationDialog(callback, QVariantMap{{QStringLiteral("type"), QStringLiteral("deletion")}});
        QTRY_VERIFY(find("confirmButton"));
        QCOMPARE(textOf(find("dialogTitle")), u"削除しますか？"_qs);
        QCOMPARE(recorder.objectName(), QString());
        click(find("confirmButton"));
        // No future is kept from this call, so the button's disappearance serves as the sign of
        // closing.
        QTRY_VERIFY(!find("confirmButton"));
        QCOMPARE(recorder.objectName(), QStringLiteral("confirmed"));
    }
};

QTEST_MAIN(TestAlertDialogs)
#include "tst_alert_dialogs.moc"
