/*
 * Checks the lookup, copy and delete helpers for files in the user's documents folder. main points
 * HOME at a temporary folder before the tests start, and they all share it, so what one test
 * leaves there the next one finds. The tests run in the order they are declared: the first needs
 * the documents folder to be missing, and its read of the tests creates it. Each call is
 * asynchronous and waited for with await, while captureStdout catches what it prints.
 */
#include "../support/await.h"
#include "../support/capture_stdout.h"
#include "../support/contents_of.h"
#include "../support/write_file.h"

#include "data/data_manager.h"
#include "data/file_utils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

// Runs with HOME set to an empty folder, as on a fresh account without a documents folder.
class FileUtilsTest : public QObject {
    Q_OBJECT

    QString documents() const { return QDir::home().filePath("Documents"); }

private slots:
    void aFreshAccountGetsItsDocumentsFolder()
    {
        QCOMPARE(DataManager::_localPath(), documents());
        // Asking for the path must not create the folder; the read of the tests below does that.
        QVERIFY(!QDir(documents()).exists());
        const auto tests = await(DataManager::getAllTests());
        QVERIFY(tests && tests->isEmpty());
        QVERIFY(QFile::exists(QDir(documents()).filePath("default.rembrix")));
    }

    void localFileJoinsTheDocumentsFolder() { QCOMPARE(await(FileUtils::localFile("abc")), documents() + "/abc"); }

    void copyKeepsTheBytesAndDropsTheExtension()
    {
        QTemporaryDir elsewhere;
        const QString picked = elsewhere.filePath("photo.png");
        // The length 26 is 8 leading bytes, 17 of text and the literal's own closing zero, so the
        // copy has to carry a zero byte and a line ending through unchanged.
        const QByteArray content("\x89PNG\r\n\x1a\n-not-really-a-png", 26);
        QVERIFY(writeFile(picked, content));

        const auto copied = await(FileUtils::copyFile(picked, "0f0e8e2a-1d3b-11ef-8a4b-0242ac120002"));
        QCOMPARE(copied, documents() + "/0f0e8e2a-1d3b-11ef-8a4b-0242ac120002");
        QCOMPARE(contentsOf(*copied), content);
        QCOMPARE(await(FileUtils::readImageFile("0f0e8e2a-1d3b-11ef-8a4b-0242ac120002")), copied);

        QVERIFY(await(FileUtils::deleteFile("0f0e8e2a-1d3b-11ef-8a4b-0242ac120002")));
        QVERIFY(!QFile::exists(*copied));
    }

    void missingFiles()
    {
        // Starts with a value, so that an empty result can only come from the call. The same goes
        // for the two variables below.
        std::optional<QString> image = "unset";
        const QString silent = captureStdout([&] { image = await(FileUtils::readImageFile("nothing-here")); });
        QVERIFY(!image);
        QVERIFY(silent.isEmpty());

        bool deleted = true;
        const QString printed = captureStdout([&] { deleted = await(FileUtils::deleteFile("nothing-here")); });
        QVERIFY(!deleted);
        QCOMPARE(printed.count('\n'), 1);

        std::optional<QString> copied = "unset";
        const QString copyMessage
            = captureStdout([&] { copied = await(FileUtils::copyFile("/no/such/source.png", "x")); });
        QVERIFY(!copied);
        QCOMPARE(copyMessage.count('\n'), 1);
    }

    void namesThatLeaveTheFolderAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent") << "..";
        QTest::newRow("current") << ".";
        QTest::newRow("empty") << "";
        QTest::newRow("relative path") << "../victim";
        QTest::newRow("nested path") << "sub/victim";
        QTest::newRow("absolute path") << "/tmp/victim";
        QTest::newRow("backslash") << "..\\victim";
        // The zero is inside the string: code that treated the name as a C string would stop there
        // and see just "victim".
        QTest::newRow("nul") << QString("victim") + QChar(0) + "x";
    }

    void namesThatLeaveTheFolderAreRefused()
    {
        QFETCH(QString, name);
        // A file just outside the documents folder that a bad name would reach.
        const QString victim = QDir::home().filePath("victim");
        QVERIFY(writeFile(victim, "keep me"));
        // The subfolder has to exist, or the nested name would fail for want of a folder and prove
        // nothing about the refusal.
        QDir().mkpath(documents() + "/sub");
        QVERIFY(writeFile(documents() + "/sub/victim", "keep me too"));
        QTemporaryDir elsewhere;
        QVERIFY(writeFile(elsewhere.filePath("source.png"), "image"));

        bool deleted = true;
        QCOMPARE(captureStdout([&] { deleted = await(FileUtils::deleteFile(name)); }).count('\n'), 1);
        QVERIFY(!deleted);
        std::optional<QString> copied;
        QCOMPARE(captureStdout([&] {
                     copied = await(FileUtils::copyFile(elsewhere.filePath("source.png"), name));
                 }).count('\n'),
                 1);
        QVERIFY(!copied);
        QVERIFY(!await(FileUtils::readImageFile(name)));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(FileUtils::localFile(name)));
        // Looking a name up is not a failure worth a line; only deleting and copying say why.
        const QString lookups = captureStdout([&] {
            (void)await(FileUtils::readImageFile(name));
            try {
                (void)await(FileUtils::localFile(name));
            } catch (const std::exception&) {
            }
        });
        QVERIFY2(lookups.isEmpty(), qPrintable(lookups));

        QCOMPARE(contentsOf(victim), "keep me");
        QCOMPARE(contentsOf(documents() + "/sub/victim"), "keep me too");
        // Something else on the machine may own a file of this name, so its presence is no
        // failure; holding the bytes of the copied source would be.
        QVERIFY(!QFile::exists("/tmp/victim") || contentsOf("/tmp/victim") != "image");
    }
};

int main(int argc, char* argv[])
{
    // Declared before the application and the test object, so the folder is removed after both are
    // gone.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    QCoreApplication app(argc, argv);
    FileUtilsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_file_utils.moc"
