#pragma once

#include "backup_reason.h"

#include <QDateTime>
#include <QString>

namespace rembrix {

// One complete copy of the library in the backup folder.
struct BackupCopy {
    QString path; // its folder
    QDateTime createdAt; // local time, to the second, as its folder is named
    BackupReason reason = BackupReason::unknown;
    QString subject; // what the step it came before was about: the deleted test's title

    // Whether it was made just before data was deleted or replaced.
    bool precedesLoss() const { return reason != BackupReason::unknown && reason != BackupReason::atStart; }
};

} // namespace rembrix
