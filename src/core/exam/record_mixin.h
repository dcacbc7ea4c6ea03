#pragma once

#include "model/record.h"

#include <QList>
#include <QString>

namespace rembrix {

// The statistics page's view of stored runs.
namespace RecordMixin {

// Runs split by mode, in the order the columns show them: full first, then lives.
struct RecordsByMode {
    QList<RecordPtr> full;
    QList<RecordPtr> lives;
};

// Keeps the input order within each mode; runs of any other mode are left out.
RecordsByMode sortRecordsByType(const QList<RecordPtr>& records);

// "yy.MM.dd HH:mm" in local time, on the 24-hour clock.
QString getDate(const Record& record);

} // namespace RecordMixin

} // namespace rembrix
