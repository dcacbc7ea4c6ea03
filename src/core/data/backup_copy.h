#pragma once

#include <QDateTime>
#include <QString>

namespace rembrix {

// One copy of the library in the backup folder.
struct BackupCopy {
    QString path; // its folder
    QDateTime createdAt; // local time, to the second, as its folder is named
};

} // namespace rembrix
