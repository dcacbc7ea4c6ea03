// The program started a second time on the same documents folder: the second copy says that
// Rembrix already runs and never opens the store; the first keeps what it wrote. A copy that
// ended without letting go of the folder (a crash) does not keep the next start out.
#include "../core/support/contents_of.h"
#include "app_setup.h"

#include <QDir>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix::testing;

namespace {

const QString kProgram = QStringLiteral(REMBRIX_PROGRAM);

// A copy of the program with a home of its own, on the offscreen platform.
class RunningCopy {
public:
    explicit RunningCopy(const QString& home)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.remove("XDG_CONFIG_HOME");
        environment.remove("XDG_DOCUMENTS_DIR");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QT_QUICK_BACKEND", "software");
        process.setProcessEnvironment(environment);
        process.start(kProgram, {});
    }

    ~RunningCopy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }

    // Everything written to standard error so far.
    QByteArray errors()
    {
        errors_ += process.readAllStandardError();
        return errors_;
    }

    QProcess process;

private:
    QByteArray errors_;
};

} // namespace

class TestSecondCopy : public QObject {
    Q_OBJECT

    QTemporaryDir home;

    QString documents(const QString& name = {}) const { return QDir(home.path()).filePath("Documents/" + name); }

    // The store and its write-ahead log, byte for byte.
    QByteArray storeFiles() const
    {
        return contentsOf(documents("default.rembrix")) + '|' + contentsOf(documents("default.rembrix-wal"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        rembrix::prepareApplication();
    }

    void aSecondCopyIsRefusedAndTheFirstKeepsItsLibrary()
    {
        RunningCopy first(home.path());
        QVERIFY(first.process.waitForStarted());
        // The first copy holds the folder and has opened its store.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(documents("default.rembrix.lock")), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!contentsOf(documents("default.rembrix")).isEmpty(), 60000);
        // Once the first copy is idle, its files stay as they are.
        QByteArray storeBefore;
        QTRY_VERIFY_WITH_TIMEOUT(std::exchange(storeBefore, storeFiles()) == storeBefore
                                     && (QTest::qWait(1000), storeFiles() == storeBefore),
                                 60000);

        RunningCopy second(home.path());
        QVERIFY(second.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.errors().contains("すでに起動しています"), 60000);
        // It shows its notice and waits for the user; it has not touched the store.
        QCOMPARE(second.process.state(), QProcess::Running);
        QVERIFY(!QFile::exists(documents("default.rembrix-journal")));
        QCOMPARE(storeFiles(), storeBefore);
        QCOMPARE(first.process.state(), QProcess::Running);

        // The first copy ends without letting go, as in a crash: the next start is not kept out.
        first.process.kill();
        QVERIFY(first.process.waitForFinished());
        RunningCopy third(home.path());
        QVERIFY(third.process.waitForStarted());
        QTest::qWait(3000);
        QCOMPARE(third.process.state(), QProcess::Running);
        QVERIFY(!third.errors().contains("すでに起動しています"));
    }

    void theNoticeSaysWhyAndClosesWithTheKeyboard()
    {
        QQmlApplicationEngine engine;
        QSignalSpy quit(&engine, &QQmlEngine::quit);
        rembrix::startAlreadyRunningNotice(engine);
        QCOMPARE(engine.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* message = window->findChild<QQuickItem*>("alreadyRunningMessage");
        QVERIFY(message);
        QVERIFY(message->property("text").toString().contains(u"すでに起動しています"));
        auto* button = window->findChild<QQuickItem*>("closeButton");
        QVERIFY(button);
        QTRY_VERIFY(button->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_COMPARE(quit.size(), 1);
    }
};

QTEST_MAIN(TestSecondCopy)
#include "tst_second_copy.moc"
