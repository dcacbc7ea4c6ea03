// Putting a backup copy in place of the library: the list of copies and the restore through
// the view model over a real store, and the whole flow as a user goes through it in the window.
#include "backup_restore_model.h"
#include "../core/support/titles.h"
#include "fake_alert_presenter.h"
#include "support/home_fixture.h"
#include "support/loaded_library_test.h"

#include "app_setup.h"
#include "data/backups.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

QDateTime at(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

// A copy of the library as it is now, stamped `when`; its folder.
QString backUp(const ScratchLibrary& library, const QString& when)
{
    const auto copy = Backups(library.documents.path(), "default")
                          .create(at(when), BackupReason::unknown, {}, Backups::Pruning::keepAll);
    return copy.ok() ? copy.value().path : QString();
}

} // namespace

class TestBackupRestore : public LoadedLibraryTest {
    Q_OBJECT

    void addTest(const QString& title, int cards)
    {
        auto test = std::make_shared<Test>(0, title);
        QVERIFY(awaitResult(state().addTest(test)));
        QList<QuestionPtr> questions;
        for (int i = 0; i < cards; ++i)
            questions << std::make_shared<Question>("a", QStringList(), i, QStringLiteral("q%1").arg(i));
        if (cards > 0)
            QVERIFY(awaitResult(library->library->upsertQuestions(questions, test)));
    }

private slots:
    // Newest first, each with its date and what it holds; one that cannot be read is listed
    // but cannot be restored.
    void listsTheCopiesWithWhatTheyHold()
    {
        addTest("英単語", 2);
        QVERIFY(!backUp(*library, "2024-05-01T09:30:15").isEmpty());
        addTest("歴史", 1);
        const QString damaged = backUp(*library, "2024-05-02T18:05:00");
        QVERIFY(!damaged.isEmpty());
        QFile store(QDir(damaged).filePath(Store::fileName("default")));
        QVERIFY(store.open(QIODevice::WriteOnly | QIODevice::Truncate) && store.write("damaged") > 0);
        store.close();

        BackupRestoreModel model;
        startModel(model);
        QTRY_COMPARE(model.status(), BackupRestoreModel::Status::Ready);

        QCOMPARE(model.copies().size(), 2);
        const QVariantMap newest = model.copies()[0].toMap();
        const QVariantMap older = model.copies()[1].toMap();
        QCOMPARE(newest.value("dateText").toString(), "2024年5月2日 18:05:00");
        QCOMPARE(newest.value("countsText").toString(), "中身を読めません");
        QCOMPARE(newest.value("restorable").toBool(), false);
        QCOMPARE(older.value("dateText").toString(), "2024年5月1日 9:30:15");
        QCOMPARE(older.value("countsText").toString(), "テスト 1 件・カード 2 枚・記録 0 件");
        QCOMPARE(older.value("restorable").toBool(), true);

        // Nothing is asked for a copy that cannot be read, nor while a list is being edited.
        model.restore(0);
        state().updateEditingState(AppState::EditingAction::beginEditingTestListing);
        QVERIFY(model.editing());
        model.restore(1);
        QVERIFY(alerts.calls.empty());
        state().updateEditingState(AppState::EditingAction::endEditingTestListing);
        QVERIFY(!model.editing());
    }

    // Each copy says in the list why it was made; a copy from before that says nothing.
    void copiesSayWhyTheyWereMade()
    {
        addTest("英単語", 1);
        addTest("歴史", 1);
        QVERIFY(awaitResult(state().deleteTest(state().allTests().first())));
        BackupRestoreModel model;
        startModel(model);
        QTRY_COMPARE(model.status(), BackupRestoreModel::Status::Ready);
        QCOMPARE(model.copies().size(), 1);
        QCOMPARE(model.copies().first().toMap().value("reasonText").toString(), "テスト「英単語」を削除する前");

        const auto reason = [](BackupReason why) { return BackupRestoreModel::reasonText({{}, {}, why, {}}); };
        QCOMPARE(reason(BackupReason::atStart), "起動時");
        QCOMPARE(reason(BackupReason::beforeImport), "読み込みの前");
        QCOMPARE(reason(BackupReason::beforeRestore), "バックアップから戻す前");
        QCOMPARE(reason(BackupReason::unknown), QString());
    }

    // Asked first; declined, nothing changes; confirmed, the library is the copy's and the
    // present one is kept as a copy of its own.
    void restoresAfterTheUserConfirms()
    {
        addTest("英単語", 2);
        QVERIFY(!backUp(*library, "2024-05-01T09:30:15").isEmpty());
        addTest("歴史", 1);
        BackupRestoreModel model;
        startModel(model);
        QTRY_COMPARE(model.status(), BackupRestoreModel::Status::Ready);
        QSignalSpy finished(&model, &BackupRestoreModel::finished);

        alerts.confirms = false;
        model.restore(0);
        QCOMPARE(alerts.calls.size(), size_t(1));
        QCOMPARE(alerts.calls[0].title, "バックアップから戻しますか？");
        QCOMPARE(alerts.calls[0].text,
                 "ライブラリー全体を 2024年5月1日 9:30:15 の状態に戻します。今のデータは先にバックアップされます。");
        QCOMPARE(alerts.calls[0].confirmText, "戻す");
        QCOMPARE(model.status(), BackupRestoreModel::Status::Ready);
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"英単語", "歴史"}));

        alerts.confirms = true;
        model.restore(0);
        QCOMPARE(model.status(), BackupRestoreModel::Status::Restoring);
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), true);
        QCOMPARE(titlesOf(state().allTests()), QStringList{"英単語"});
        QCOMPARE(alerts.calls.size(), size_t(2));
        const auto copies = Backups(library->documents.path(), "default").list();
        QCOMPARE(copies.size(), 2);
        QCOMPARE(Backups(library->documents.path(), "default").countsOf(copies.first()), (BackupCounts{2, 3, 0}));
    }

    // A copy gone between listing and restoring: the error names why, the library is as it
    // was and the list is read again.
    void aFailedRestoreIsToldAndChangesNothing()
    {
        addTest("英単語", 1);
        const QString copy = backUp(*library, "2024-05-01T09:30:15");
        BackupRestoreModel model;
        startModel(model);
        QTRY_COMPARE(model.status(), BackupRestoreModel::Status::Ready);
        QVERIFY(QFile::remove(QDir(copy).filePath(Store::fileName("default"))));
        addTest("歴史", 0);
        QSignalSpy finished(&model, &BackupRestoreModel::finished);

        model.restore(0);

        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toBool(), false);
        QCOMPARE(alerts.calls.back().dialog, FakeAlertPresenter::Dialog::error);
        QCOMPARE(alerts.calls.back().text, "バックアップから戻せませんでした。バックアップにデータがありません");
        QCOMPARE(titlesOf(state().allTests()), (QStringList{"英単語", "歴史"}));
        QTRY_COMPARE(model.status(), BackupRestoreModel::Status::Ready);
        QCOMPARE(model.copies().size(), 2); // the copy made before trying
        QVERIFY(awaitResult(state().addTest(std::make_shared<Test>(0, "次"))));
    }

    // In the window: the button under the list opens the copies; restoring asks, then the
    // dialog closes and the list of tests is the copy's.
    void theRestoreInTheWindow()
    {
        library.reset();
        HomeWindow home({{"英単語", {{"apple", "りんご"}, {"dog", "犬"}}}});
        QVERIFY(!backUp(home.library, "2024-05-01T09:30:15").isEmpty());
        QVERIFY(home.open());
        QTRY_VERIFY(home.row("testList", 0));
        QVERIFY(awaitResult(home.library.state->addTest(std::make_shared<Test>(0, "歴史"))));
        QTRY_VERIFY(home.row("testList", 1));
        QVERIFY(home.clickIn(home.row("testList", 1), "testListing"));
        QTRY_VERIFY(home.library.state->selectedTest());

        QVERIFY(home.clickItem("restoreBackupButton"));
        QQuickItem* row = home.waitFor("backupRow0");
        QVERIFY(row);
        QCOMPARE(textOf(findItem(row, "backupDate")), "2024年5月1日 9:30:15");
        QCOMPARE(textOf(findItem(row, "backupCounts")), "テスト 1 件・カード 2 枚・記録 0 件");
        QVERIFY(!home.find("backupRow1"));

        QVERIFY(home.clickIn(row, "restoreCopyButton"));
        QQuickItem* description = home.waitFor("description");
        QVERIFY(description);
        QCOMPARE(textOf(description),
                 "ライブラリー全体を 2024年5月1日 9:30:15 の状態に戻します。今のデータは先にバックアップされます。");
        QVERIFY(home.clickItem("confirmButton"));

        QVERIFY(home.waitGone("backupRestoreDialog", 10000));
        // The list is emptied and filled again from the restored store.
        QTRY_VERIFY(!home.row("testList", 1));
        QTRY_COMPARE(textOf(findItem(home.row("testList", 0), "listingTitle")), "英単語");
        QVERIFY(!home.library.state->selectedTest());
        QCOMPARE(titlesOf(home.storedTests()), QStringList{"英単語"});
        QCOMPARE(Backups(home.library.documents.path(), "default").list().size(), 2);
    }

    void closingTheListChangesNothing()
    {
        library.reset();
        HomeWindow home({{"英単語"}});
        QVERIFY(!backUp(home.library, "2024-05-01T09:30:15").isEmpty());
        QVERIFY(home.open());
        QVERIFY(home.clickItem("restoreBackupButton"));
        QVERIFY(home.waitFor("backupRow0"));
        QVERIFY(home.clickItem("restoreCloseButton"));
        QVERIFY(home.waitGone("backupRestoreDialog"));
        // It opens again from the start.
        QVERIFY(home.clickItem("restoreBackupButton"));
        QVERIFY(home.waitFor("backupRow0"));
        QCOMPARE(Backups(home.library.documents.path(), "default").list().size(), 1);
    }

    // At the window's smallest, many copies scroll inside the dialog and its button stays in sight.
    void theListFitsTheSmallestWindow()
    {
        library.reset();
        HomeWindow home({{"英単語"}});
        for (int day = 1; day <= 8; ++day)
            QVERIFY(!backUp(home.library, QStringLiteral("2024-05-%1T09:30:15").arg(day, 2, 10, QLatin1Char('0')))
                         .isEmpty());
        QVERIFY(home.open());
        QQuickWindow* window = home.app->window();
        window->resize(window->minimumSize());
        QTRY_COMPARE(window->size(), window->minimumSize());
        QVERIFY(home.clickItem("restoreBackupButton"));
        QVERIFY(home.waitFor("backupRow0"));

        const QRectF inside(QPointF(0, 0), QSizeF(window->size()));
        auto* list = qobject_cast<QQuickItem*>(home.find("backupList"));
        QQuickItem* close = home.waitFor("restoreCloseButton");
        QTRY_VERIFY(inside.contains(rectInWindow(close)));
        QVERIFY(inside.contains(rectInWindow(list->parentItem()))); // the dialog's whole content
        QVERIFY(rectInWindow(list).bottom() <= rectInWindow(close).top());
        QVERIFY(list->property("contentHeight").toReal() > list->height()); // the rest scrolls
        QVERIFY(home.clickItem("restoreCloseButton"));
        QTRY_VERIFY(!home.find("backupList"));
    }
};

QTEST_MAIN(TestBackupRestore)
#include "tst_backup_restore.moc"
