/*
 * Checks the copy and sync calls of BatchedFileWrites against real files in a temporary folder. A
 * copy is started first, its file system is synced next, and only then are its bytes compared with
 * the source. The remaining tests cover the calls that must return false.
 */
#include "../support/contents_of.h"
#include "../support/write_file.h"

#include "data/batched_file_writes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using rembrix::testing::contentsOf;
using rembrix::testing::writeFile;

class BatchedFileWritesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;

    QString path(const QString& name) const { return folder_->filePath(name); }

private slots:
    // Runs before each data row too, so "copy" is free every time; copyStarted refuses a
    // destination that exists.
    void init() { folder_ = std::make_unique<QTemporaryDir>(); }
    void cleanup() { folder_.reset(); }

    // Sizes around the copy buffer, so that a copy that stops after one pass or loses the
    // tail of the file shows.
    void copiesEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << QByteArray();
        // The length is given because the text holds a NUL: without it the array would end after 4
        // of the 11 bytes.
        QTest::newRow("a few bytes") << QByteArray("\x89PNG\0 bytes", 11);
        QByteArray large(300 * 1024 + 7, '\0');
        // The pattern repeats every 251 bytes, a prime, so a block lost or repeated at a
        // power-of-two size shifts the bytes that follow.
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char(i * 31 % 251);
        QTest::newRow("larger than one buffer") << large;
    }

    void copiesEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeFile(path("source"), bytes));

        QVERIFY(BatchedFileWrites::copyStarted(path("source"), path("copy")));
        // For the empty row this shows that the copy exists, since QFile::size() is 0 for a
        // missing file as well.
        QVERIFY(BatchedFileWrites::syncFileSystemOf(path("copy")));

        QCOMPARE(contentsOf(path("copy")), bytes);
        QCOMPARE(QFile(path("copy")).size(), bytes.size());
    }

    // A copy never replaces a file, and a copy that cannot be made leaves nothing behind.
    void refusesWhatItCannotCopyCleanly()
    {
        QVERIFY(writeFile(path("source"), "new"));
        QVERIFY(writeFile(path("taken"), "old"));

        QVERIFY(!BatchedFileWrites::copyStarted(path("source"), path("taken")));
        QCOMPARE(contentsOf(path("taken")), QByteArray("old"));
        QVERIFY(!BatchedFileWrites::copyStarted(path("missing"), path("copy")));
        QVERIFY(!QFile::exists(path("copy")));
        QVERIFY(!BatchedFileWrites::copyStarted(path("source"), path("no folder/copy")));
    }

    void syncsReportAPathThatIsNotThere()
    {
        QVERIFY(BatchedFileWrites::syncFolder(folder_->path()));
        QVERIFY(!BatchedFileWrites::syncFolder(path("missing")));
        QVERIFY(!BatchedFileWrites::syncFileSystemOf(path("missing")));
    }
};

QTEST_GUILESS_MAIN(BatchedFileWritesTest)
#include "tst_batched_file_writes.moc"
