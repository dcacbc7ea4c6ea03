// Power cuts during a session with pictures, a card deletion, a backup that thins out older
// copies, an import and a restore.
//
// How it works: a second process (power_cut_session) runs the program's own classes through one
// scenario, with file_op_recorder preloaded; the recorder logs every operation under the documents
// folder, with the bytes written, and the session marks each step it has finished as
// acknowledged. The log is replayed into DiskModel, a small model of a POSIX file system that
// tells apart what was synced from what may still be lost. After every operation, the states a
// disk may hold after a cut there are laid out as a folder (in /dev/shm when there is one, where
// the checker's own syncs cost nothing): the synced state alone, everything, and seeded random
// choices of the unsynced changes (some lost, some writes torn), as many as make about 200
// states for the scenario. A state already checked for the same step is not checked again.
// CutStateChecker judges each folder with the program's own code. A state that fails is printed
// with its cut point, the step it fell in, the changes it lost and what was wrong.
//
// REMBRIX_POWER_CUT_STATES=<n> asks for about n states per scenario instead (at least three per
// cut point).
// REMBRIX_POWER_CUT_KEEP=1 keeps the work folder (the log, and each failing state as it was
// laid out, before it was checked) and prints where it is.
#include "power_cut/acknowledged_library.h"
#include "power_cut/cut_state_checker.h"
#include "power_cut/disk_model.h"
#include "power_cut/file_op.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QRegularExpression>

#include <random>
#include <set>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

constexpr int kShownFailures = 6;
// About 2 minutes for all scenarios under AddressSanitizer: opening the store is most of a check.
constexpr int kStatesPerScenario = 200;

// The sanitizer's runtime, when this test runs under it: it must come first in a preloaded list.
QString sanitizerRuntime()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.contains("/libasan.so"))
            return QString::fromLocal8Bit(line.mid(path));
    }
    return {};
}

bool runSession(const QString& scenario, const QString& phase, const QString& documents, const QString& pictures,
                const QString& log, QByteArray& output)
{
    QProcess session;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!log.isEmpty()) {
        const QString runtime = sanitizerRuntime();
        environment.insert(QStringLiteral("LD_PRELOAD"),
                           (runtime.isEmpty() ? QString() : runtime + QLatin1Char(' '))
                               + QStringLiteral(REMBRIX_RECORDER));
        environment.insert(QStringLiteral("REMBRIX_RECORD_ROOT"), documents);
        environment.insert(QStringLiteral("REMBRIX_RECORD_LOG"), log);
    }
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(QStringLiteral(REMBRIX_POWER_CUT_SESSION), {scenario, phase, documents, pictures});
    const bool finished = session.waitForFinished(120000);
    output = session.readAll();
    return finished && session.exitStatus() == QProcess::NormalExit && session.exitCode() == 0;
}

QSet<QByteArray> picturesIn(const QString& folder)
{
    QSet<QByteArray> pictures;
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        QFile file(QDir(folder).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            pictures.insert(file.readAll());
    }
    return pictures;
}

// Every file and folder under `folder` as DiskImage::tree() lists them, without SQLite's "-shm"
// file, which is not recorded.
QMap<QString, QByteArray> treeOf(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = root.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            tree.insert(relative + QLatin1Char('/'), QByteArray());
        } else if (!relative.endsWith(QLatin1String("-shm"))) {
            QFile file(path);
            tree.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
        }
    }
    return tree;
}

QStringList differences(const QMap<QString, QByteArray>& model, const QMap<QString, QByteArray>& disk)
{
    QStringList found;
    for (auto it = model.cbegin(); it != model.cend(); ++it) {
        if (!disk.contains(it.key()))
            found.append(QStringLiteral("only in the replay: ") + it.key());
        else if (disk.value(it.key()) != it.value())
            found.append(QStringLiteral("different bytes: ") + it.key());
    }
    for (auto it = disk.cbegin(); it != disk.cend(); ++it)
        if (!model.contains(it.key()))
            found.append(QStringLiteral("only on the disk: ") + it.key());
    return found;
}

QByteArray fingerprint(const DiskImage& image)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QMap<QString, QByteArray> tree = image.tree();
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        hash.addData(it.key().toUtf8());
        hash.addData(QByteArrayView("\0", 1));
        hash.addData(it.value());
        hash.addData(QByteArrayView("\1", 1));
    }
    return hash.result();
}

// For every point of the log, what a cut there must leave: the last acknowledgement holds
// after it; during a step, what both its acknowledgements hold; during a restore, one of them.
class Acknowledgements {
public:
    explicit Acknowledgements(const QList<FileOp>& ops)
    {
        for (qsizetype i = 0; i < ops.size(); ++i) {
            if (ops[i].kind != FileOp::Kind::mark)
                continue;
            if (const auto acknowledged = AcknowledgedLibrary::fromMark(ops[i].text))
                acks_.append({i, *acknowledged});
            else if (ops[i].text.startsWith(QLatin1String("begin ")))
                begins_.append({i, ops[i].text.mid(6)});
        }
    }

    bool isComplete() const { return !acks_.isEmpty(); }

    // Where the cut falls, for a reader: the last mark before it.
    QString stepAt(qsizetype cut) const
    {
        const auto [ack, begin] = lastMarksBefore(cut);
        if (begin >= 0 && (ack < 0 || begins_[begin].first > acks_[ack].first))
            return QStringLiteral("during \"%1\"").arg(begins_[begin].second);
        return ack < 0 ? QStringLiteral("at the start") : QStringLiteral("after \"%1\"").arg(acks_[ack].second.step);
    }

    CutExpectation expectedAt(qsizetype cut) const
    {
        const auto [ack, begin] = lastMarksBefore(cut);
        CutExpectation expected;
        if (ack < 0) {
            expected.required = acks_.front().second;
            return expected;
        }
        const bool inStep = begin >= 0 && begins_[begin].first > acks_[ack].first && ack + 1 < acks_.size();
        if (!inStep) {
            expected.required = acks_[ack].second;
            expected.exactPictures = true;
            return expected;
        }
        const AcknowledgedLibrary& before = acks_[ack].second;
        const AcknowledgedLibrary& after = acks_[ack + 1].second;
        expected.required = AcknowledgedLibrary::common(before, after);
        if (begins_[begin].second.startsWith(QLatin1String("restored")))
            expected.oldOrNew = std::pair{before, after};
        return expected;
    }

private:
    std::pair<qsizetype, qsizetype> lastMarksBefore(qsizetype cut) const
    {
        qsizetype ack = -1;
        qsizetype begin = -1;
        while (ack + 1 < acks_.size() && acks_[ack + 1].first < cut)
            ++ack;
        while (begin + 1 < begins_.size() && begins_[begin + 1].first < cut)
            ++begin;
        return {ack, begin};
    }

    QList<std::pair<qsizetype, AcknowledgedLibrary>> acks_;
    QList<std::pair<qsizetype, QString>> begins_;
};

// The first operation after what the folder held at the start.
qsizetype firstRecorded(const QList<FileOp>& ops)
{
    const auto recording
        = std::find_if(ops.cbegin(), ops.cend(), [](const FileOp& op) { return op.kind == FileOp::Kind::recording; });
    return recording == ops.cend() ? ops.size() : recording - ops.cbegin() + 1;
}

// Random states per cut point, so that a scenario gets about the states asked for in all.
int randomStatesPerCut(qsizetype cuts)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("REMBRIX_POWER_CUT_STATES", &ok);
    const int target = ok && asked > 0 ? asked : kStatesPerScenario;
    return std::max(1, int((target + cuts - 1) / cuts) - 1);
}

// A problem without the numbers and names that differ from state to state, to count alike ones.
QString kindOf(const QString& problem)
{
    static const QRegularExpression particulars(QStringLiteral("[0-9a-f]{8}-[0-9a-f-]{27}|[0-9_-]+"));
    QString kind = problem;
    return kind.replace(particulars, QStringLiteral("…"));
}

// Lays out the states cut after cut and has each checked, a state alike to one already checked
// in the same step only once; keeps what a developer needs to read the failures.
class CutJudge {
public:
    CutJudge(CutStateChecker& checker, QDir states, bool keep)
        : checker_(checker), states_(std::move(states)), keep_(keep)
    {
    }

    int checked() const { return checked_; }

    // False when the state could not be laid out.
    bool judge(const DiskImage& image, const QString& where, const QString& step, const QStringList& lost,
               const CutExpectation& expected)
    {
        if (!seen_.insert(fingerprint(image) + step.toUtf8()).second)
            return true;
        const QString folder = states_.filePath(QString::number(checked_++));
        // The checker opens the store, which changes the folder: with KEEP a copy stays as cut.
        if (!image.writeTo(folder) || (keep_ && !image.writeTo(folder + QStringLiteral(".as-cut"))))
            return false;
        const QStringList problems = checker_.problemsIn(folder, expected);
        QDir(folder).removeRecursively();
        if (problems.isEmpty()) {
            QDir(folder + QStringLiteral(".as-cut")).removeRecursively();
            return true;
        }
        ++failing_;
        for (const QString& problem : problems)
            ++kinds_[kindOf(problem)];
        if (shown_.size() < kShownFailures)
            shown_.append(QStringLiteral("state %1: cut %2 (%3), lost: %4\n    wrong: %5")
                              .arg(checked_ - 1)
                              .arg(where, step,
                                   lost.isEmpty() ? QStringLiteral("nothing") : lost.join(QStringLiteral("; ")),
                                   problems.join(QStringLiteral("\n    wrong: "))));
        return true;
    }

    // Empty when every state was sound.
    QString report() const
    {
        if (failing_ == 0)
            return {};
        QStringList kinds;
        for (auto it = kinds_.cbegin(); it != kinds_.cend(); ++it)
            kinds.append(QStringLiteral("%1 × %2").arg(it.value()).arg(it.key()));
        return QStringLiteral("%1 of %2 states fail; the first:\n%3\nproblems, by kind:\n%4")
            .arg(failing_)
            .arg(checked_)
            .arg(shown_.join(QLatin1Char('\n')), kinds.join(QLatin1Char('\n')));
    }

private:
    CutStateChecker& checker_;
    QDir states_;
    bool keep_;
    std::set<QByteArray> seen_;
    int checked_ = 0;
    int failing_ = 0;
    QStringList shown_;
    QMap<QString, int> kinds_;
};

} // namespace

class PowerCutTest : public QObject {
    Q_OBJECT

private slots:
    void everyCutLeavesALibrary_data();
    void everyCutLeavesALibrary();
};

void PowerCutTest::everyCutLeavesALibrary_data()
{
    QTest::addColumn<QString>("scenario");
    for (const char* scenario : {"pictures", "card-deletion", "backup-thinning", "import", "restore"})
        QTest::newRow(scenario) << QString::fromLatin1(scenario);
}

void PowerCutTest::everyCutLeavesALibrary()
{
    QFETCH(QString, scenario);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const bool keep = qEnvironmentVariableIntValue("REMBRIX_POWER_CUT_KEEP") != 0;
    work.setAutoRemove(!keep);
    if (keep)
        qInfo("work folder: %s", qPrintable(work.path()));
    const QDir root(work.path());
    QVERIFY(root.mkpath("documents") && root.mkpath("pictures"));
    QTemporaryDir statesFolder(QDir(QStringLiteral("/dev/shm")).exists()
                                   ? QStringLiteral("/dev/shm/rembrix-power-cut-XXXXXX")
                                   : root.filePath("states"));
    QVERIFY(statesFolder.isValid());
    statesFolder.setAutoRemove(!keep);
    const QDir states(statesFolder.path());
    QVERIFY(states.mkpath("scratch"));
    const QString documents = root.filePath("documents");
    const QString pictures = root.filePath("pictures");
    const QString log = root.filePath("session.log");

    QByteArray output;
    QVERIFY2(runSession(scenario, "prepare", documents, pictures, QString(), output), output.constData());
    QVERIFY2(runSession(scenario, "session", documents, pictures, log, output), output.constData());
    const auto ops = readFileOps(log);
    QVERIFY2(ops, "the recorder's log cannot be read");
    const Acknowledgements acknowledgements(*ops);
    QVERIFY2(acknowledgements.isComplete(), "the session acknowledged nothing");

    // The recording is whole when replaying all of it gives the folder the session left.
    {
        DiskModel replay;
        for (const FileOp& op : *ops) {
            const auto why = replay.take(op);
            QVERIFY2(!why, qPrintable(*why));
        }
        const QStringList missed = differences(replay.everything().tree(), treeOf(documents));
        QVERIFY2(missed.isEmpty(), qPrintable(QStringLiteral("the recording missed operations: ") + missed.join("; ")));
    }

    if (keep)
        qInfo("states: %s", qPrintable(states.path()));
    CutStateChecker checker(picturesIn(pictures), states.filePath("scratch"));
    CutJudge judge(checker, states, keep);
    std::mt19937 random(std::uint32_t(qHash(scenario)));
    DiskModel model;
    const qsizetype start = firstRecorded(*ops);
    const int randomStates = randomStatesPerCut(ops->size() - start + 1);
    for (qsizetype i = 0; i < start; ++i)
        QVERIFY(!model.take(ops->at(i)));
    for (qsizetype cut = start; cut <= ops->size(); ++cut) {
        const CutExpectation expected = acknowledgements.expectedAt(cut);
        const QString where = QStringLiteral("after operation %1 of %2").arg(cut).arg(ops->size());
        const QString step = acknowledgements.stepAt(cut);
        QVERIFY(judge.judge(model.synced(), where, step,
                            {QStringLiteral("every unsynced change (%1)").arg(model.pending().size())}, expected));
        QVERIFY(judge.judge(model.everything(), where, step, {}, expected));
        for (int i = 0; i < randomStates; ++i) {
            QStringList lost;
            const DiskImage some = model.withSome(random, lost);
            QVERIFY(judge.judge(some, where, step, lost, expected));
        }
        if (cut < ops->size())
            QVERIFY(!model.take(ops->at(cut)));
    }
    qInfo("%s: %d states checked", qPrintable(scenario), judge.checked());
    // Printed in full before the failure, whose message Qt Test would cut short.
    const QString report = judge.report();
    if (!report.isEmpty())
        qWarning().noquote() << report;
    QVERIFY2(report.isEmpty(), "states left by a cut are not sound (see above)");
}

QTEST_GUILESS_MAIN(PowerCutTest)
#include "tst_power_cut.moc"
