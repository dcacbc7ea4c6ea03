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
    const QDateTime local = toLocalDateTime(record.time());
    // Qt's "hh" is the 24-hour clock unless the pattern has an AM/PM marker, which this
    // text must not show, so the hour is written by hand.
    const int hour = local.time().hour() % 12;
    const QString hourText = QStringLiteral("%1").arg(hour == 0 ? 12 : hour, 2, 10, QLatin1Char('0'));
    return local.toString(QStringLiteral("yy.MM.dd ")) + hourText
        + local.toString(QStringLiteral(":mm"));
}

} // namespace rembrix
