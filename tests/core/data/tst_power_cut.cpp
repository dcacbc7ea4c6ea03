// Power cuts during a session with pictures, a card deletion, a backup that thins out older
// copies, an import and a restore.
//
// How it works: a second process (power_cut_session) runs the program's own classes through one
// scenario, with file_op_recorder preloaded; the recorder logs every operation under the documents
// folder, with the bytes written, and the session marks each step it has finished as
// acknowledged. The log is replayed into DiskModel, a small model of a POSIX file system that
// tells apart what was synced from what may still be lost. At each cut point (before every sync,
// after every mark and after every deletion or rename of a name) the states a disk may hold
// are laid out as a folder: the synced state alone, everything, and a few seeded random choices
// of the unsynced changes (some lost, some writes torn). CutStateChecker judges each folder
// with the program's own code. A state that fails is printed with its cut point, the step it
// fell in, the changes it lost and what was wrong.
//
// REMBRIX_POWER_CUT_RANDOM=<n> sets how many random states each cut point gets (2 by default)
// and REMBRIX_POWER_CUT_EVERY_OP=1 cuts after every operation, not only at the points above.
#include "power_cut/acknowledged_library.h"
#include "power_cut/cut_state_checker.h"
#include "power_cut/disk_model.h"
#include "power_cut/file_op.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

constexpr int kShownFailures = 6;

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
                           (runtime.isEmpty() ? QString() : runtime + QLatin1Char(' ')) + QStringLiteral(REMBRIX_RECORDER));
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

bool isCutPoint(const QList<FileOp>& ops, qsizetype cut, bool everyOp)
{
    if (cut == 0 || cut == ops.size() || everyOp)
        return true;
    const FileOp::Kind next = ops[cut].kind;
    const FileOp::Kind last = cut > 0 ? ops[cut - 1].kind : FileOp::Kind::recording;
    return next == FileOp::Kind::fsync || next == FileOp::Kind::syncfs || last == FileOp::Kind::mark
        || last == FileOp::Kind::unlink || last == FileOp::Kind::rmdir || last == FileOp::Kind::rename;
}

int randomStatesPerCut()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("REMBRIX_POWER_CUT_RANDOM", &ok);
    return ok && asked >= 0 ? asked : 2;
}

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
    const QDir root(work.path());
    QVERIFY(root.mkpath("documents") && root.mkpath("pictures") && root.mkpath("states") && root.mkpath("scratch"));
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

    CutStateChecker checker(picturesIn(pictures), root.filePath("scratch"));
    const bool everyOp = qEnvironmentVariableIntValue("REMBRIX_POWER_CUT_EVERY_OP") != 0;
    const int randomStates = randomStatesPerCut();
    std::mt19937 random(std::uint32_t(qHash(scenario)));
    QSet<QByteArray> checked;
    int states = 0;
    int failingStates = 0;
    QStringList failures;
    QMap<QString, int> failuresByProblem;
    DiskModel model;
    for (qsizetype cut = 0; cut <= ops->size(); ++cut) {
        if (isCutPoint(*ops, cut, everyOp)) {
            const CutExpectation expected = acknowledgements.expectedAt(cut);
            QList<std::pair<DiskImage, QStringList>> candidates{{model.synced(), {}}, {model.everything(), {}}};
            for (int i = 0; i < randomStates; ++i) {
                QStringList lost;
                DiskImage image = model.withSome(random, lost);
                candidates.append({std::move(image), lost});
            }
            candidates.front().second = QStringList{QStringLiteral("every unsynced change (%1)").arg(model.pending().size())};
            for (const auto& [image, lost] : candidates) {
                const QByteArray key = fingerprint(image) + acknowledgements.stepAt(cut).toUtf8();
                if (checked.contains(key))
                    continue;
                checked.insert(key);
                const QString folder = root.filePath(QStringLiteral("states/%1").arg(states++));
                QVERIFY(QDir().mkpath(folder) && image.writeTo(folder));
                const QStringList problems = checker.problemsIn(folder, expected);
                QDir(folder).removeRecursively();
                if (problems.isEmpty())
                    continue;
                ++failingStates;
                for (const QString& problem : problems)
                    ++failuresByProblem[problem.section(QLatin1Char(':'), 0, 0)];
                if (failures.size() < kShownFailures)
                    failures.append(QStringLiteral("cut after operation %1 of %2 (%3), lost: %4\n    wrong: %5")
                                        .arg(cut)
                                        .arg(ops->size())
                                        .arg(acknowledgements.stepAt(cut),
                                             lost.isEmpty() ? QStringLiteral("nothing") : lost.join(QStringLiteral("; ")),
                                             problems.join(QStringLiteral("\n    wrong: "))));
            }
        }
        if (cut < ops->size())
            QVERIFY(!model.take(ops->at(cut)));
    }
    qInfo("%s: %d states checked", qPrintable(scenario), states);
    if (failures.isEmpty())
        return;
    QStringList summary;
    for (auto it = failuresByProblem.cbegin(); it != failuresByProblem.cend(); ++it)
        summary.append(QStringLiteral("%1 × %2").arg(it.value()).arg(it.key()));
    QFAIL(qPrintable(QStringLiteral("%1 failing states; first ones:\n%2\nby problem:\n%3")
                         .arg(failingStates)
                         .arg(failures.join(QLatin1Char('\n')), summary.join(QLatin1Char('\n')))));
}

QTEST_GUILESS_MAIN(PowerCutTest)
#include "tst_power_cut.moc"
