#pragma once

#include "exam/progress_series.h"
#include "exam/record_mixin.h"
#include "model/test_mode.h"
#include "page_model.h"
#include "store/link_count.h"
#include "store/link_pair_count.h"

#include <QHash>
#include <QSizeF>
#include <QVariantList>

namespace rembrix {

// The stored runs of the selected test, read anew each time the subpage is built and split
// into the full and lives columns. Follows the selection: another test sends the detail
// navigator back to that test's home subpage.
class TestStatsSubpageModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasTest READ hasTest NOTIFY testChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY recordsChanged)
    Q_PROPERTY(QString fullLabel READ fullLabel CONSTANT)
    Q_PROPERTY(QString livesLabel READ livesLabel CONSTANT)
    // One entry per run, newest first: {"date": "24.03.05 14:07", "count": "7/10問"}.
    Q_PROPERTY(QVariantList fullLines READ fullLines NOTIFY recordsChanged)
    Q_PROPERTY(QVariantList livesLines READ livesLines NOTIFY recordsChanged)
    // The cards missed most often over all runs, most first: {"question", "count": "3回"}.
    Q_PROPERTY(bool isMissedLoaded READ isMissedLoaded NOTIFY mostMissedChanged)
    Q_PROPERTY(QVariantList mostMissedLines READ mostMissedLines NOTIFY mostMissedChanged)
    // The progress chart: its plot area in pixels, given by the page, and one line per mode that
    // has runs, full first, ready to draw in that area: {"mode": "full", "label": "全問テスト",
    // "points": QPolygonF, "meanText": "直近10回の平均 82%", "meanY", "meanFromX", "meanToX",
    // "lastX", "lastY" (the newest run)}.
    Q_PROPERTY(QSizeF chartSize READ chartSize WRITE setChartSize NOTIFY chartSizeChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY recordsChanged)
    Q_PROPERTY(QVariantList progressLines READ progressLines NOTIFY progressLinesChanged)
    // The dates of the oldest and the newest run on the chart, under its two ends.
    Q_PROPERTY(QString firstRunDate READ firstRunDate NOTIFY recordsChanged)
    Q_PROPERTY(QString lastRunDate READ lastRunDate NOTIFY recordsChanged)

public:
    explicit TestStatsSubpageModel(QObject* parent = nullptr);

    bool hasTest() const { return _test != nullptr; }
    bool isLoaded() const { return isLoaded_; }
    static QString fullLabel() { return label(TestMode::full); }
    static QString livesLabel() { return label(TestMode::lives); }
    QVariantList fullLines() const { return fullLines_; }
    QVariantList livesLines() const { return livesLines_; }
    bool isMissedLoaded() const { return isMissedLoaded_; }
    QVariantList mostMissedLines() const { return mostMissedLines_; }
    static constexpr int kMostMissedShown = 10;

    QSizeF chartSize() const { return chartSize_; }
    void setChartSize(const QSizeF& size);
    bool hasProgress() const { return !progress_.isEmpty(); }
    QVariantList progressLines() const { return progressLines_; }
    QString firstRunDate() const;
    QString lastRunDate() const;
    // "直近10回の平均 82%": the mean of a line's last runs, rounded.
    static QString meanText(const ProgressSeries::Line& line);

    // "c/c+i問" for one run: its right answers of all its cards.
    static QString countText(qsizetype right, qsizetype total);

signals:
    void testChanged();
    void recordsChanged();
    void mostMissedChanged();
    void chartSizeChanged();
    void progressLinesChanged();

protected:
    // Remembers the selected test, starts listening to the selection and reads the records.
    void onStart() override;

private:
    void _pushNewTestDetail();
    // By run id, its right cards (first) and its missed cards (second).
    using AnswerCounts = QHash<ObjectId, LinkPairCount>;
    void showRecords(const QList<RecordPtr>& records, const AnswerCounts& counts);
    // What is shown of one run, its cards counted once for both the line and the chart.
    struct CountedRun {
        RecordPtr record;
        qsizetype right = 0;
        qsizetype total = 0;
    };
    static std::vector<CountedRun> counted(const QList<RecordPtr>& records, const AnswerCounts& counts);
    static QVariantList linesOf(const std::vector<CountedRun>& runs);
    static ProgressSeries progressOf(const std::vector<CountedRun>& full, const std::vector<CountedRun>& lives);
    void layOutProgress();
    // "24.03.05" in local time.
    static QString axisDate(Instant instant);
    void showMostMissed(const std::vector<LinkCount>& counts);

    TestPtr _test;
    bool isLoaded_ = false;
    QVariantList fullLines_;
    QVariantList livesLines_;
    bool isMissedLoaded_ = false;
    QVariantList mostMissedLines_;
    QSizeF chartSize_;
    ProgressSeries progress_;
    QVariantList progressLines_;
};

} // namespace rembrix
