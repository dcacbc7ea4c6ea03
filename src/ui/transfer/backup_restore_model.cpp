/*
 * Lists the library's backup copies with display texts and restores one of them after a
 * confirmation. Loading reads the copies on a worker thread and passes them to show, which fills
 * two lists in the same order: the typed one that restore indexes into, and the maps handed to the
 * view. The status gates the flow: a restore starts only from Ready, and a failed one goes back
 * through Loading, so the list is read anew.
 */
#include "backup_restore_model.h"

#include "assign_if_changed.h"
#include "future_watch.h"

#include "data/backups.h"

#include <QtConcurrent/QtConcurrentRun>

namespace rembrix {

BackupRestoreModel::BackupRestoreModel(QObject* parent) : PageModel(parent)
{
}

void BackupRestoreModel::onStart()
{
    connect(&appState(), &AppState::editingStateChanged, this, &BackupRestoreModel::editingChanged);
    load();
}

bool BackupRestoreModel::editing() const
{
    return appStateObject() && appState().editingState() != AppState::EditingState::notEditing;
}

QString BackupRestoreModel::dateText(const QDateTime& createdAt)
{
    // For example, 5 March 2024 at 9:07:03 reads 2024年3月5日 9:07:03: month, day and hour have no
    // leading zero.
    return createdAt.toString(QStringLiteral("yyyy年M月d日 H:mm:ss"));
}

QString BackupRestoreModel::countsText(const std::optional<BackupCounts>& counts)
{
    if (!counts)
        return QStringLiteral("中身を読めません");
    return QStringLiteral("テスト %1 件・カード %2 枚・記録 %3 件")
        .arg(counts->tests)
        .arg(counts->cards)
        .arg(counts->runs);
}

QString BackupRestoreModel::reasonText(const BackupCopy& copy)
{
    switch (copy.reason) {
    case BackupReason::atStart: return QStringLiteral("起動時");
    case BackupReason::beforeDeletion: return QStringLiteral("テスト「%1」を削除する前").arg(copy.subject);
    case BackupReason::beforeImport: return QStringLiteral("読み込みの前");
    case BackupReason::beforeRestore: return QStringLiteral("バックアップから戻す前");
    // Leaves the switch for the empty text below. Without a default case, a compiler that warns
    // about unhandled enumerators can point out a newly added reason.
    case BackupReason::unknown: break;
    }
    return {};
}

void BackupRestoreModel::load()
{
    setStatus(Status::Loading);
    const Library& library = appState().library();
    // The directory and instance name are fetched here and moved into the task as its own values,
    // so the worker does not reach into the library object.
    afterFinished(this, QtConcurrent::run([documents = library.directory(), instance = library.instanceName()] {
                      QList<Listed> listed;
                      // Without a directory the result is an empty list, and the page still
                      // becomes Ready.
                      if (documents.isEmpty())
                          return listed;
                      const Backups backups(documents, instance);
                      for (const BackupCopy& copy : backups.list())
                          listed.append({copy, backups.countsOf(copy)});
                      return listed;
                  }),
                  [this](const QFuture<QList<Listed>>& done) { show(done.result()); });
}

void BackupRestoreModel::show(const QList<Listed>& listed)
{
    listed_ = listed;
    copies_.clear();
    for (const Listed& entry : listed_) {
        // Counts that could not be read make the row not restorable; restore tests the same value
        // and refuses such an index.
        copies_.append(QVariantMap{{QStringLiteral("dateText"), dateText(entry.copy.createdAt)},
                                   {QStringLiteral("reasonText"), reasonText(entry.copy)},
                                   {QStringLiteral("countsText"), countsText(entry.counts)},
                                   {QStringLiteral("restorable"), entry.counts.has_value()}});
    }
    emit copiesChanged();
    setStatus(Status::Ready);
}

void BackupRestoreModel::setStatus(Status status)
{
    if (assignIfChanged(status_, status))
        emit statusChanged();
}

void BackupRestoreModel::restore(int index)
{
    if (status_ != Status::Ready || editing() || index < 0 || index >= listed_.size() || !listed_[index].counts)
        return;
    // Taken by value, because the confirmation may come after listed_ has been replaced.
    const BackupCopy copy = listed_[index].copy;
    ConfirmationOptions options;
    options.title = QStringLiteral("バックアップから戻しますか？");
    options.description
        = QStringLiteral("ライブラリー全体を %1 の状態に戻します。今のデータは先にバックアップされます。")
              .arg(dateText(copy.createdAt));
    options.confirmText = QStringLiteral("戻す");
    showConfirmationDialog([this, copy] { restoreNow(copy); }, options);
}

void BackupRestoreModel::restoreNow(const BackupCopy& copy)
{
    // Checked again since time passes while the dialog is open: of two confirmed requests, the
    // second finds Restoring and stops here.
    if (status_ != Status::Ready)
        return;
    setStatus(Status::Restoring);
    // The outcome is told even when the dialog has gone meanwhile.
    QPointer<QObject> presenter = alerts();
    QPointer<BackupRestoreModel> self = this;
    // A restore cut short without an answer counts as not restored.
    using Outcome = std::pair<bool, QString>;
    // An empty optional means success and becomes {true, ""}; a failure becomes false with its
    // message.
    QFuture<Outcome> outcome
        = appState().restoreBackup(copy.path).then([](const std::optional<TransferFailure>& failure) {
              return failure ? Outcome{false, failure->message()} : Outcome{true, QString()};
          });
    whenFinishedEvenIfGone(outcome, [self, presenter](const Outcome& done) {
        const auto [restored, message] = done;
        if (!restored) {
            if (auto* alerts = qobject_cast<AlertPresenter*>(presenter.data()))
                alerts->showErrorMessage(QStringLiteral("バックアップから戻せませんでした。") + message);
        }
        // The error above needs only the presenter, so it comes before this check; everything
        // below needs the model.
        if (!self)
            return;
        // Reloading leads the status from Restoring over Loading back to Ready. After a success it
        // stays Restoring, so restore accepts nothing more until another load.
        if (!restored)
            self->load();
        emit self->finished(restored);
    });
}

} // namespace rembrix
