// Two programs writing to one store file at the same time.
#include "../support/await.h"

#include "data/library.h"
#include "store/store.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <set>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// Returns without waiting for the launch, so a program that cannot start shows up later, as an
// empty line from waitForLine. Destroying the returned process while it still runs kills the
// program.
std::unique_ptr<QProcess> startInserter(const QString& directory, const QString& tag, int count)
{
    auto process = std::make_unique<QProcess>();
    process->start(QCoreApplication::applicationDirPath() + "/store_inserter",
                   {directory, tag, QString::number(count)});
    return process;
}

// Gives nothing when the program ends or stays silent before a whole line has come. The 20 seconds
// start anew with each piece of output, so they limit the silence and not the whole wait.
QByteArray waitForLine(QProcess& process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(20000))
            return {};
    }
    return process.readLine().trimmed();
}

// Takes only what is still unread, so call it once the program has finished and no more lines can
// come. The prefix is ten characters long, hence mid(10): "committed x1" gives "x1".
QStringList committedTitles(QProcess& process)
{
    QStringList titles;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (line.startsWith("committed "))
            titles << QString::fromUtf8(line.mid(10));
    }
    return titles;
}

} // namespace

class SharedStoreTest : public QObject {
    Q_OBJECT

private slots:
    void insertsFromTwoProgramsAreAllKept()
    {
        constexpr int kPerProgram = 40;
        QTemporaryDir directory;
        // Both open the store before either writes, so each starts from the same file.
        std::vector<std::unique_ptr<QProcess>> programs;
        programs.push_back(startInserter(directory.path(), "a", kPerProgram));
        QCOMPARE(waitForLine(*programs.back()), QByteArray("open"));
        programs.push_back(startInserter(directory.path(), "b", kPerProgram));
        QCOMPARE(waitForLine(*programs.back()), QByteArray("open"));
        for (const auto& program : programs)
            program->write("go\n");

        QStringList committed;
        for (const auto& program : programs) {
            QVERIFY(program->waitForFinished(60000));
            committed += committedTitles(*program);
            QCOMPARE(program->exitCode(), 0);
        }
        // The programs must have reported 2 * 40 = 80 titles together; with fewer, the search
        // below could pass by having too little to look for.
        QCOMPARE(committed.size(), 2 * kPerProgram);

        Library library([&] { return directory.path(); }, "default");
        const auto tests = await(library.getAllTests());
        QVERIFY(tests.has_value());
        std::set<QString> stored;
        std::set<ObjectId> ids;
        for (const TestPtr& test : *tests) {
            stored.insert(test->title());
            ids.insert(test->id());
        }
        for (const QString& title : committed)
            QVERIFY2(stored.contains(title), qPrintable("lost acknowledged write " + title));
        // A set keeps equal ids once, so a smaller count means that two tests share an id.
        QCOMPARE(ids.size(), size_t(tests->size()));
    }
};

QTEST_GUILESS_MAIN(SharedStoreTest)
#include "tst_shared_store.moc"
