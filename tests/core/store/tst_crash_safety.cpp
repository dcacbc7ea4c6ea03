/*
 * Kills a separate writer process with SIGKILL while it is committing, then opens the store it
 * left behind and checks that what it reported as committed is there. The writer's standard output
 * is the reference: numbers are collected from it before and after the kill, then compared with
 * the orders read back through a Library on the same directory.
 */
#include "../support/await.h"

#include "data/library.h"
#include "store/store.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <set>

using namespace rembrix;
using namespace rembrix::testing;

class CrashSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void killedWriterLosesNoCommittedWrite()
    {
        QTemporaryDir directory;
        QProcess writer;
        writer.start(QCoreApplication::applicationDirPath() + "/store_crash_writer", {directory.path()});
        QVERIFY(writer.waitForStarted());

        std::set<std::int64_t> committed;
        QByteArray pending;
        // Output arrives in arbitrary chunks, so a half line stays in pending until its newline
        // comes. The prefix "committed " is 10 characters long, so mid(10) leaves the number.
        while (committed.size() < 60) {
            QVERIFY2(writer.waitForReadyRead(20000), "the writer stopped writing");
            pending += writer.readAllStandardOutput();
            while (pending.contains('\n')) {
                const qsizetype end = pending.indexOf('\n');
                const QByteArray line = pending.left(end);
                pending.remove(0, end + 1);
                QVERIFY(line.startsWith("committed "));
                committed.insert(line.mid(10).toLongLong());
            }
        }
        // In the middle of the stream: the writer is between or inside commits.
        ::kill(pid_t(writer.processId()), SIGKILL);
        QVERIFY(writer.waitForFinished());
        // Lines still in the pipe at the kill report commits as well and have to be counted.
        pending += writer.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n')) {
            if (line.startsWith("committed "))
                committed.insert(line.mid(10).toLongLong());
        }

        Library library([&] { return directory.path(); }, "default");
        auto store = await(library.store());
        QCOMPARE(await(store->read([](ObjectStore& objects) { return objects.integrityCheck(); })), "ok");
        const auto tests = await(library.getAllTests());
        QVERIFY(tests.has_value());
        std::set<std::int64_t> stored;
        for (const TestPtr& test : *tests) {
            stored.insert(test->order());
            QCOMPARE(test->title(), QStringLiteral("テスト %1").arg(test->order()));
        }
        // Checked one way only: the writer may die between a commit and its report, so extra
        // stored tests are fine.
        for (std::int64_t order : committed)
            QVERIFY2(stored.contains(order), qPrintable(QString("lost committed write %1").arg(order)));
        // And the store still takes writes.
        QVERIFY(await(library.upsertTest(std::make_shared<Test>(-1, "after the crash"))));
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crash_safety.moc"
