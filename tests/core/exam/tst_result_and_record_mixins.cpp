/*
 * Checks static helpers on values built in memory, with no store involved: the percentage of a
 * run, the split of records by test mode and the date text of a record. Small builder functions
 * make the answers and records, and the tests compare what the helpers return with fixed
 * expectations. The tests share no state, so they can run in any order.
 */
#include "../support/columns.h"
#include "exam/exam_result_mixin.h"
#include "exam/record_mixin.h"
#include "model/instant.h"
#include "model/question.h"
#include "model/record.h"

#include <QDateTime>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// For 1 right of 3 the products modulo 3 are 0, 2, 1, so only the first answer is right.
ExamAnswers answers(int right, int total)
{
    ExamAnswers result;
    for (int i = 0; i < total; ++i) {
        // Multiplying by a prime that divides no total permutes the positions, so exactly
        // `right` answers are right and they are scattered through the run.
        const bool isRight = i * 7919 % total < right;
        result.append({std::make_shared<Question>("a", QStringList{}, i, "q"), isRight});
    }
    return result;
}

// An instant at the given wall-clock time in the machine's own time zone, so the tests
// hold wherever they run.
Instant localInstant(QDate date, QTime time)
{
    const QDateTime local(date, time, Qt::LocalTime);
    return instantFromMicroseconds(local.toMSecsSinceEpoch() * 1000);
}

// Takes the raw number instead of a TestMode, so that records with numbers such as 7 and -1 can be
// made too.
RecordPtr recordOfMode(std::int64_t testMode)
{
    return std::make_shared<Record>(testMode, instantFromMicroseconds(0));
}

} // namespace

class ResultAndRecordMixinTest : public QObject {
    Q_OBJECT

private slots:
    void percentageScoreIsTruncated_data()
    {
        addColumns<int, int, int>("right", "total", "score");
        // 57, not 58: in double arithmetic 29 / 50 * 100 comes out just below 58 and is then cut.
        // Integer arithmetic, 29 * 100 / 50, would give 58 and fail this row.
        QTest::newRow("29 of 50") << 29 << 50 << 57;
        QTest::newRow("8 of 12") << 8 << 12 << 66;
        QTest::newRow("2 of 3") << 2 << 3 << 66;
        QTest::newRow("1 of 3") << 1 << 3 << 33;
        QTest::newRow("none") << 0 << 7 << 0;
        QTest::newRow("all") << 7 << 7 << 100;
        QTest::newRow("one of one") << 1 << 1 << 100;
    }

    void percentageScoreIsTruncated()
    {
        QFETCH(int, right);
        QFETCH(int, total);
        QFETCH(int, score);
        QCOMPARE(ExamResultMixin::getPercentageScore(answers(right, total)), score);
    }

    void recordsAreSplitByModeInInputOrder()
    {
        // All eight records carry the same time, so only their place in the list can decide the
        // order within a group. Modes 2, 7 and -1 must end up in neither group.
        const QList<RecordPtr> records{recordOfMode(1), recordOfMode(0),  recordOfMode(2), recordOfMode(1),
                                       recordOfMode(7), recordOfMode(-1), recordOfMode(1), recordOfMode(0)};
        const RecordMixin::RecordsByMode grouping = RecordMixin::sortRecordsByType(records);
        QCOMPARE(grouping.full, (QList<RecordPtr>{records[0], records[3], records[6]}));
        QCOMPARE(grouping.lives, (QList<RecordPtr>{records[1], records[7]}));
    }

    void noRecordsGiveTwoEmptyModes()
    {
        const RecordMixin::RecordsByMode grouping = RecordMixin::sortRecordsByType({});
        QVERIFY(grouping.full.isEmpty());
        QVERIFY(grouping.lives.isEmpty());
    }

    void dateTextUsesTheTwentyFourHourClock_data()
    {
        addColumns<QDate, QTime, QString>("date", "time", "text");
        const QDate day(2024, 3, 5);
        QTest::newRow("afternoon") << day << QTime(14, 7) << "24.03.05 14:07";
        // Twelve hours before the row above; a twelve-hour clock would give both the same text.
        QTest::newRow("same hour in the morning") << day << QTime(2, 7) << "24.03.05 02:07";
        QTest::newRow("half past midnight") << day << QTime(0, 30) << "24.03.05 00:30";
        // The 59 seconds are dropped, not rounded up to 12:01.
        QTest::newRow("noon") << day << QTime(12, 0, 59) << "24.03.05 12:00";
        QTest::newRow("morning") << day << QTime(9, 15) << "24.03.05 09:15";
        QTest::newRow("evening") << day << QTime(21, 15) << "24.03.05 21:15";
        QTest::newRow("last minute of the year") << QDate(1999, 12, 31) << QTime(23, 59) << "99.12.31 23:59";
        QTest::newRow("ten o'clock") << QDate(2031, 10, 9) << QTime(22, 45) << "31.10.09 22:45";
    }

    void dateTextUsesTheTwentyFourHourClock()
    {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(QString, text);
        const Record record(1, localInstant(date, time));
        QCOMPARE(RecordMixin::getDate(record), text);
    }
};

QTEST_GUILESS_MAIN(ResultAndRecordMixinTest)
#include "tst_result_and_record_mixins.moc"
