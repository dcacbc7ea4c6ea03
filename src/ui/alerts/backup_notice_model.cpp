/*
 * Turns each backupFailed signal of the application state into a message that stays until
 * dismiss() empties it or a later failure replaces it, signalling only real changes.
 */
#include "backup_notice_model.h"

#include "assign_if_changed.h"

namespace rembrix {

BackupNoticeModel::BackupNoticeModel(QObject* parent) : PageModel(parent)
{
}

void BackupNoticeModel::onStart()
{
    connect(&appState(), &AppState::backupFailed, this, [this](const QString& reason) {
        setMessage(QStringLiteral("バックアップを作れませんでした（%1）。作業はそのまま続けられます。").arg(reason));
    });
}

void BackupNoticeModel::dismiss()
{
    setMessage(QString());
}

void BackupNoticeModel::setMessage(const QString& message)
{
    if (assignIfChanged(message_, message))
        emit messageChanged();
}

} // namespace rembrix
