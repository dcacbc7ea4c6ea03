// Files from anywhere through the real importer: what is not a regular file, what is larger
// than its kind may be, a card too long for the store, and a read the user cancels.
#include "../support/anki_package_fixture.h"
#include "../support/columns.h"
#include "../support/write_file.h"

#include "transfer/anki_package_reader.h"
#include "transfer/card_file_importer.h"
#include "transfer/delimited_text_reader.h"
#include "transfer/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

QByteArray kvtmlWith(const QByteArray& question, const QByteArray& answer)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\"><entries>\n"
           "<entry><translation id=\"0\"><text>ok</text></translation><translation id=\"1\"><text>fine</text>"
           "</translation></entry>\n<entry><translation id=\"0\"><text>"
        + question + "</text></translation><translation id=\"1\"><text>" + answer
        + "</text></translation></entry>\n</entries></kvtml>\n";
}

} // namespace

class TestOutsideFiles : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QString path(const QString& name) const { return folder_.filePath(name); }

    // A file of that size that takes no room on the disk.
    QString sparseFile(const QString& name, qint64 size) const
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.resize(size) ? path(name) : QString();
    }

private slots:
    // A FIFO would hold the reader forever and /dev/zero never ends: neither is opened for
    // reading, whatever its name says it is.
    void refusesWhatIsNotARegularFile_data()
    {
        addColumns<QString, bool>("name", "pipe");
        for (const char* suffix : {"csv", "txt", "kvtml", "apkg"}) {
            QTest::addRow("pipe .%s", suffix) << QStringLiteral("pipe.%1").arg(suffix) << true;
            QTest::addRow("link to /dev/zero .%s", suffix) << QStringLiteral("zero.%1").arg(suffix) << false;
        }
        QTest::newRow("a folder") << QStringLiteral("folder.csv") << false;
    }

    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, pipe);
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(path(name)).constData(), 0600), 0);
        else if (name.startsWith(u"folder"))
            QVERIFY(QDir(folder_.path()).mkdir(name));
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path(name)));

        const auto read = CardFileImporter::readFile(path(name));

        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), QStringLiteral("「%1」は普通のファイルではないので読めません").arg(name));
    }

    // Over its cap a file is refused before it is read, with the cap in the message.
    void refusesFilesOverTheirCap_data()
    {
        addColumns<QString, qint64, QString>("name", "size", "message");
        QTest::newRow("text") << "large.csv" << qint64(TextFile::kMaxBytes) + 1
                              << QStringLiteral("ファイル「large.csv」は大きすぎます（64 MiB まで）");
        QTest::newRow("kvtml") << "large.kvtml" << qint64(TextFile::kMaxBytes) + 1
                               << QStringLiteral("ファイル「large.kvtml」は大きすぎます（64 MiB まで）");
        QTest::newRow("package") << "large.apkg" << qint64(AnkiPackageReader::kMaxPackageBytes) + 1
                                 << QStringLiteral("ファイル「large.apkg」は大きすぎます（1,536 MiB まで）");
    }

    void refusesFilesOverTheirCap()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        const QString file = sparseFile(name, size);
        QVERIFY(!file.isEmpty());

        const auto read = CardFileImporter::readFile(file);

        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), message);
        QFile::remove(file);
    }

    // A card too long for one of the store's records names its line or entry when the file is
    // read, rather than failing the write as if the disk were full.
    void aCardTooLongForTheStoreNamesItsPlace_data()
    {
        addColumns<QString, QString>("name", "message");
        const QString reason = QStringLiteral("カードが長すぎます（問題と答えを合わせて 16 MiB まで）");
        QTest::newRow("csv") << "long.csv" << QStringLiteral("2 行目: ") + reason;
        QTest::newRow("kvtml") << "long.kvtml" << QStringLiteral("2 件目: ") + reason;
        QTest::newRow("package") << "long.apkg" << QStringLiteral("2 件目: ") + reason;
    }

    void aCardTooLongForTheStoreNamesItsPlace()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        const QByteArray longAnswer(17 << 20, 'x');
        if (name.endsWith(u".csv"))
            QVERIFY(writeFile(path(name), "ok,fine\nq," + longAnswer + "\n"));
        else if (name.endsWith(u".kvtml"))
            QVERIFY(writeFile(path(name), kvtmlWith("q", longAnswer)));
        else
            writeZip(path(name),
                     {{"collection.anki21",
                       ankiCollection({{"ok", "fine"}, {QStringLiteral("q"), QString::fromLatin1(longAnswer)}})}});

        const auto read = CardFileImporter::importFile(path(name));

        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), message);
    }

    // Fields cost memory besides their text: a record of more columns than a card file has, or
    // a file of more fields than a deck has, is refused where it goes over.
    void tooManyFieldsAreRefused_data()
    {
        addColumns<QByteArray, QString>("text", "message");
        QTest::newRow("one record too wide") << "q,a\n" + QByteArray(DelimitedTextReader::kMaxFieldsPerRecord, ',')
                + "\n" << QStringLiteral("2 行目: 列が多すぎます（1 行に 1,000 列まで）");
        const qsizetype rows = DelimitedTextReader::kMaxFields / 1000 + 1;
        QTest::newRow("too many in all")
            << (QByteArray(999, ',') + "\n").repeated(rows)
            << QStringLiteral("%1 行目: 項目が多すぎます（ファイル全体で 4,194,304 個まで）").arg(rows);
    }

    void tooManyFieldsAreRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, message);
        QVERIFY(writeFile(path("wide.csv"), text));

        const auto read = CardFileImporter::readFile(path("wide.csv"));

        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), message);
    }

    // A read the user cancels ends without cards, whatever kind the file is.
    void aCancelledReadEndsWithoutCards_data()
    {
        addColumns<QString>("name");
        QTest::newRow("text") << "cancelled.csv";
        QTest::newRow("kvtml") << "cancelled.kvtml";
        QTest::newRow("package") << "cancelled.apkg";
    }

    void aCancelledReadEndsWithoutCards()
    {
        QFETCH(QString, name);
        if (name.endsWith(u".csv"))
            QVERIFY(writeFile(path(name), "q,a\n"));
        else if (name.endsWith(u".kvtml"))
            QVERIFY(writeFile(path(name), kvtmlWith("q", "a")));
        else
            writeZip(path(name), {{"collection.anki21", ankiCollection({{"q", "a"}})}});
        QVERIFY(CardFileImporter::readFile(path(name)).ok());

        const auto read = CardFileImporter::readFile(path(name), [] { return true; });

        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), QStringLiteral("読み込みを取り消しました"));
    }
};

QTEST_GUILESS_MAIN(TestOutsideFiles)
#include "tst_outside_files.moc"
