// One copy of the program at a time holds a library: the lock beside the store.
#include "data/library_lock.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;

class TestLibraryLock : public QObject {
    Q_OBJECT

private slots:
    void aSecondHolderIsRefusedUntilTheFirstLetsGo()
    {
        QTemporaryDir documents;
        auto first = std::make_unique<LibraryLock>(documents.path(), "default");
        QCOMPARE(first->acquire(), LibraryLock::Result::acquired);
        QVERIFY(QFile::exists(documents.filePath("default.rembrix.lock")));

        LibraryLock second(documents.path(), "default");
        QCOMPARE(second.acquire(), LibraryLock::Result::heldElsewhere);
        LibraryLock otherInstance(documents.path(), "other");
        QCOMPARE(otherInstance.acquire(), LibraryLock::Result::acquired);

        first.reset();
        QCOMPARE(second.acquire(), LibraryLock::Result::acquired);
    }

    void aLockLeftByAnEndedProcessIsTakenOver()
    {
        QTemporaryDir documents;
        // The number of a process that has certainly ended.
        QProcess ended;
        ended.start("true", {});
        QVERIFY(ended.waitForFinished());
        const qint64 pid = ended.processId() > 0 ? ended.processId() : 999999;
        QFile stale(documents.filePath("default.rembrix.lock"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray::number(pid) + "\nrembrix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();

        LibraryLock lock(documents.path(), "default");
        QCOMPARE(lock.acquire(), LibraryLock::Result::acquired);
    }

    // A crash between making the lock file and writing it leaves it empty or zero-filled: it
    // names no process, and no running program holds it, so the next start takes it over.
    void anUnreadableLockNoProgramHoldsIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zero-filled") << QByteArray(4096, '\0');
        QTest::newRow("cut off after the number") << QByteArray("12");
    }

    void anUnreadableLockNoProgramHoldsIsTakenOver()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir documents;
        QFile left(documents.filePath("default.rembrix.lock"));
        QVERIFY(left.open(QIODevice::WriteOnly));
        QCOMPARE(left.write(contents), contents.size());
        left.close();

        LibraryLock lock(documents.path(), "default");
        QCOMPARE(lock.acquire(), LibraryLock::Result::acquired);
        LibraryLock second(documents.path(), "default");
        QCOMPARE(second.acquire(), LibraryLock::Result::heldElsewhere);
    }

    // The holder keeps its lock file locked: even when its contents cannot be read, a running
    // program's lock is not taken over.
    void anUnreadableLockOfARunningProgramStaysHeld()
    {
        QTemporaryDir documents;
        LibraryLock first(documents.path(), "default");
        QCOMPARE(first.acquire(), LibraryLock::Result::acquired);
        QFile lockFile(documents.filePath("default.rembrix.lock"));
        QVERIFY(lockFile.open(QIODevice::ReadWrite | QIODevice::Truncate));
        lockFile.close();

        LibraryLock second(documents.path(), "default");
        QCOMPARE(second.acquire(), LibraryLock::Result::heldElsewhere);
        QVERIFY(QFile::exists(documents.filePath("default.rembrix.lock")));
    }

    void anOldLockOfARunningProcessStaysHeld()
    {
        QTemporaryDir documents;
        LibraryLock first(documents.path(), "default");
        QCOMPARE(first.acquire(), LibraryLock::Result::acquired);
        // Long-running programs keep their lock: its age alone never makes it stale.
        QFile lockFile(documents.filePath("default.rembrix.lock"));
        QVERIFY(lockFile.open(QIODevice::ReadWrite));
        QVERIFY(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        lockFile.close();
        LibraryLock second(documents.path(), "default");
        QCOMPARE(second.acquire(), LibraryLock::Result::heldElsewhere);
    }

    void noFolderNoLock()
    {
        LibraryLock lock(QString(), "default");
        QCOMPARE(lock.acquire(), LibraryLock::Result::unavailable);
        QTemporaryDir parent;
        QFile blocker(parent.filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        LibraryLock underAFile(parent.filePath("file/documents"), "default");
        QCOMPARE(underAFile.acquire(), LibraryLock::Result::unavailable);
    }
};

QTEST_GUILESS_MAIN(TestLibraryLock)
#include "tst_library_lock.moc"
