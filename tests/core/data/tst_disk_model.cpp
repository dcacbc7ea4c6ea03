// The model of a disk behind the power-cut test: what a cut keeps of each kind of change.
#include "power_cut/disk_model.h"
#include "power_cut/file_op.h"

#include <QTemporaryDir>
#include <QTest>

using namespace rembrix::testing;

namespace {

// Operations in the recorder's log format, "|" standing for a tab; bytes as plain text.
QList<FileOp> opsOf(const QStringList& lines)
{
    // The lines go through a real log file, so the parser is exercised together with the model.
    // Only the last field of "write" and "file" is turned into hex: "write|3|0|fresh" ends in
    // 6672657368.
    QTemporaryDir folder;
    QFile log(folder.filePath("log"));
    if (!log.open(QIODevice::WriteOnly))
        return {};
    for (QString line : lines) {
        QStringList fields = line.split('|');
        if (fields.front() == "write" || fields.front() == "file")
            fields.last() = QString::fromLatin1(fields.last().toUtf8().toHex());
        log.write(fields.join('\t').toUtf8() + '\n');
    }
    // Closed before reading, so that buffered lines are in the file when it is opened again by
    // name.
    log.close();
    return readFileOps(log.fileName()).value_or(QList<FileOp>());
}

// "path=bytes" for each file, "path/" for each folder, in order.
QStringList described(const DiskImage& image)
{
    QStringList lines;
    const QMap<QString, QByteArray> tree = image.tree();
    // Folder keys end in a slash and have no bytes to show. The map is sorted by path, which is
    // why the expected lists are in that order too.
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        lines.append(it.key().endsWith('/') ? it.key() : it.key() + '=' + QString::fromUtf8(it.value()));
    return lines;
}

// What the disk holds before recording starts: the root folder as number 1 and the file "old" as
// number 2. The rows refer to these numbers, so "fsync|1" syncs the names in the root folder, and
// new files count from 3.
const QStringList kStart{"dir|1|.", "file|2|old|before", "recording"};

} // namespace

class DiskModelTest : public QObject {
    Q_OBJECT

private slots:
    void cutKeepsWhatWasSynced_data();
    void cutKeepsWhatWasSynced();
    void randomStatesMixSectorsOfTornWrites();
};

void DiskModelTest::cutKeepsWhatWasSynced_data()
{
    // Each row gives the operations, then the two extremes: "synced" is what is left if a cut
    // loses all that was not synced, "everything" what is left if nothing is lost.
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("synced");
    QTest::addColumn<QStringList>("everything");

    const QStringList newFile{"create|3|new", "write|3|0|fresh"};
    QTest::newRow("nothing synced") << newFile << QStringList{"old=before"} << QStringList{"new=fresh", "old=before"};
    QTest::newRow("file synced, name not")
        << newFile + QStringList{"fsync|3"} << QStringList{"old=before"} << QStringList{"new=fresh", "old=before"};
    // Syncing the folder keeps the name but not the contents, so the file is there and empty.
    QTest::newRow("name synced, bytes not") << newFile + QStringList{"fsync|1"} << QStringList{"new=", "old=before"}
                                            << QStringList{"new=fresh", "old=before"};
    QTest::newRow("file and name synced")
        << newFile + QStringList{"fsync|3", "fsync|1"} << QStringList{"new=fresh", "old=before"}
        << QStringList{"new=fresh", "old=before"};
    QTest::newRow("syncfs keeps everything")
        << newFile + QStringList{"unlink|old", "syncfs"} << QStringList{"new=fresh"} << QStringList{"new=fresh"};
    QTest::newRow("deletion not synced") << QStringList{"unlink|old"} << QStringList{"old=before"} << QStringList{};
    // The new bytes were synced, but neither name change was: "old" still leads to its former
    // bytes, and "new" does not appear.
    QTest::newRow("rename over a file, folder not synced")
        << newFile + QStringList{"fsync|3", "rename|new|old"} << QStringList{"old=before"} << QStringList{"old=fresh"};
    QTest::newRow("rename over a file, folder synced") << newFile + QStringList{"fsync|3", "rename|new|old", "fsync|1"}
                                                       << QStringList{"old=fresh"} << QStringList{"old=fresh"};
    // The size cuts "before" to "bef" and is synced. The write at offset 3 comes later, so it can
    // be lost; if it is kept, the file reads "befween".
    QTest::newRow("size set and written after the sync")
        << QStringList{"size|2|3", "fsync|2", "write|2|3|ween"} << QStringList{"old=bef"} << QStringList{"old=befween"};
    // The file's bytes and its name in "sub" are synced, but the name "sub" in the root is not, so
    // a cut loses the whole folder.
    QTest::newRow("file synced in a folder whose name is not")
        << QStringList{"dir|4|sub", "create|5|sub/a", "write|5|0|x", "fsync|5", "fsync|4"} << QStringList{"old=before"}
        << QStringList{"old=before", "sub/", "sub/a=x"};
    QTest::newRow("link gives a file without a name its name")
        << QStringList{"anon|6", "write|6|0|unnamed", "fsync|6", "link|6|named", "fsync|1"}
        << QStringList{"named=unnamed", "old=before"} << QStringList{"named=unnamed", "old=before"};
}

void DiskModelTest::cutKeepsWhatWasSynced()
{
    QFETCH(QStringList, ops);
    QFETCH(QStringList, synced);
    QFETCH(QStringList, everything);
    DiskModel model;
    const QList<FileOp> parsed = opsOf(kStart + ops);
    // A line the parser could not read would leave fewer operations than were written, so a
    // malformed row fails here and not as a puzzling difference later.
    QCOMPARE(parsed.size(), kStart.size() + ops.size());
    for (const FileOp& op : parsed) {
        // take() returns a reason when it cannot apply an operation, and nothing when it could.
        const auto why = model.take(op);
        QVERIFY2(!why, qPrintable(why.value_or(QString())));
    }
    QCOMPARE(described(model.synced()), synced);
    QCOMPARE(described(model.everything()), everything);
}

// A write of three sectors over a synced file: every random state holds, sector by sector, the
// old bytes or the new ones, and the states are not all the same.
void DiskModelTest::randomStatesMixSectorsOfTornWrites()
{
    const QByteArray before(3 * 512, 'o');
    const QByteArray after(3 * 512, 'n');
    DiskModel model;
    for (const FileOp& op : opsOf({"dir|1|.", "file|2|f|" + QString::fromLatin1(before), "recording",
                                   "write|2|0|" + QString::fromLatin1(after)}))
        QVERIFY(!model.take(op));
    // The seed is fixed, so a failure can be repeated.
    std::mt19937 random(7);
    QSet<QByteArray> seen;
    for (int i = 0; i < 40; ++i) {
        QStringList lost;
        const QByteArray bytes = model.withSome(random, lost).tree().value("f");
        QCOMPARE(bytes.size(), before.size());
        for (int sector = 0; sector < 3; ++sector) {
            const QByteArray part = bytes.mid(sector * 512, 512);
            QVERIFY2(part == before.mid(0, 512) || part == after.mid(0, 512), "a sector mixes old and new bytes");
        }
        // With nothing listed as lost, the whole write must have arrived.
        if (lost.isEmpty())
            QCOMPARE(bytes, after);
        seen.insert(bytes);
    }
    // All old and all new are already two states, so a third is needed to prove that some state
    // mixes them. Three sectors allow eight, and forty draws are made.
    QVERIFY2(seen.size() > 2, "the random states do not tear the write");
}

QTEST_GUILESS_MAIN(DiskModelTest)
#include "tst_disk_model.moc"
