#include "record_mixin.h"

#include "model/test_mode.h"

namespace rembrix {

RecordMixin::RecordsByMode RecordMixin::sortRecordsByType(const QList<RecordPtr>& records)
{
    RecordsByMode grouping;
    for (const RecordPtr& record : records) {
        if (record->testMode() == position(TestMode::lives))
            grouping.lives.append(record);
        else if (record->testMode() == position(TestMode::full))
            grouping.full.append(record);
    }
    return grouping;
}

QString RecordMixin::getDate(const Record& record)
{
    // On the 24-hour clock: without an AM/PM marker, 09:15 and 21:15 must not read the same.
    return toLocalDateTime(record.time()).toString(QStringLiteral("yy.MM.dd HH:mm"));
}

} // namespace rembrix
