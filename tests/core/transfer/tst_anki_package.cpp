#include "../support/columns.h"
#include "../support/anki_package_fixture.h"
#include "../support/contents_of.h"
#include "../support/picture_bytes.h"

#include "transfer/anki_package_reader.h"
#include "transfer/card_file_importer.h"
#include "transfer/untrusted_database.h"
#include "transfer/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

using Entries = QList<QPair<QString, QByteArray>>;

const QChar kSep(0x1f);
QByteArray aPicture()
{
    return pictureBytes(Qt::red);
}

QByteArray anotherPicture()
{
    return pictureBytes(Qt::blue);
}

// The bytes of an SQLite file made by these statements: a collection of another shape than
// Anki's, as a hostile package would hold.
QByteArray collectionMadeBy(const QStringList& statements)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("collection"));
    {
        SQLite::Database database(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        for (const QString& statement : statements)
            database.exec(statement.toStdString());
    }
    return contentsOf(path);
}

// Each note of these fields shows the picture of its own number.
QList<QStringList> notesWithPictures(int count)
{
    QList<QStringList> notes;
    for (int i = 0; i < count; ++i)
        notes.append({QStringLiteral("q%1<img src=\"%1.png\">").arg(i), QStringLiteral("a%1").arg(i)});
    return notes;
}

QByteArray mediaListOf(int count)
{
    QStringList entries;
    for (int i = 0; i < count; ++i)
        entries.append(QStringLiteral("\"%1\": \"%1.png\"").arg(i));
    return "{" + entries.join(u',').toUtf8() + "}";
}

} // namespace

class TestAnkiPackage : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    int written_ = 0;

    // Adds the file at `source` to the zip at `path` as entries "0" to "count - 1", compressed
    // quickly (a file of zeros shrinks to almost nothing).
    static void addFileEntries(const QString& path, const QString& source, int count)
    {
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), 0, &error);
        QVERIFY(archive);
        for (int i = 0; i < count; ++i) {
            zip_source_t* file = zip_source_file(archive, QFile::encodeName(source).constData(), 0, -1);
            const zip_int64_t index = zip_file_add(archive, QByteArray::number(i).constData(), file, 0);
            QVERIFY(index >= 0);
            QCOMPARE(zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1), 0);
        }
        QCOMPARE(zip_close(archive), 0);
    }

    QString package(const Entries& entries, const QString& suffix = QStringLiteral(".apkg"))
    {
        const QString path = folder_.filePath(QStringLiteral("deck%1%2").arg(++written_).arg(suffix));
        writeZip(path, entries);
        return path;
    }

private slots:
    // What Anki 2.1 writes when asked for the older format: notes with HTML fields, a media
    // list and the media under their numbers.
    void readsNotesWithTheirPictures()
    {
        const QList<QStringList> notes{
            {QStringLiteral("<div>dog&nbsp;<b>bark</b></div><img src=\"dog.png\">"), QStringLiteral("犬"), "x"},
            {QStringLiteral("cat"), QStringLiteral("猫<br>ねこ<img class=x src='cat &amp; co.png'>")},
            {QStringLiteral("bird <img src=\"dog.png\">"), QStringLiteral("鳥")},
            {QStringLiteral("fish <img src=\"absent.png\">"), QStringLiteral("魚")},
        };
        const QString path = package({{"collection.anki21", ankiCollection(notes)},
                                      {"media", R"({"0": "dog.png", "1": "cat & co.png", "2": "unused.mp3"})"},
                                      {"0", aPicture()},
                                      {"1", anotherPicture()},
                                      {"2", QByteArray(100, 'a')}});

        const auto read = CardFileImporter::readFile(path);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        const QList<TransferCard>& cards = read.value().cards;
        QCOMPARE(read.value().isDelimited(), false);
        QCOMPARE(cards.size(), 4);
        QCOMPARE(cards[0].question, QStringLiteral("dog bark"));
        QCOMPARE(cards[0].answer, QStringLiteral("犬"));
        QCOMPARE(cards[1].answer, QStringLiteral("猫\nねこ"));
        QCOMPARE(contentsOf(cards[0].imagePath), aPicture());
        QCOMPARE(contentsOf(cards[1].imagePath), anotherPicture());
        QCOMPARE(cards[2].imagePath, cards[0].imagePath);
        QVERIFY(cards[3].imagePath.isEmpty());
        // Extracted under our own names, inside the folder the contents keep.
        QVERIFY(read.value().scratch);
        const QString scratch = read.value().scratch->path();
        QVERIFY(cards[0].imagePath.startsWith(scratch + u'/'));
        // Only the pictures the cards show come out of the package.
        QCOMPARE(QDir(scratch).entryList(QDir::Files).filter(QStringLiteral("image-")).size(), 2);
    }

    void scratchFolderGoesWithTheContents()
    {
        const QString path = package({{"collection.anki2", ankiCollection({{"q<img src=a.png>", "a"}})},
                                      {"media", R"({"0": "a.png"})"},
                                      {"0", aPicture()}});
        QString picture;
        {
            const auto read = AnkiPackageReader::readFile(path);
            QVERIFY(read.ok());
            picture = read.value().cards.first().imagePath;
            QVERIFY(QFile::exists(picture));
        }
        QVERIFY(!QFile::exists(picture));
    }

    // The picture's tag is found in any case and behind anything that only looks like one.
    void findsThePictureTagWhereverItStarts_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("hasPicture");

        QTest::newRow("upper case") << "q<IMG SRC=\"a.png\">"
                                    << "a" << true;
        QTest::newRow("mixed case, in the answer") << "q"
                                                   << "a<Img Src='a.png'>" << true;
        QTest::newRow("behind a lone bracket and a longer tag name") << "1 < 2 <imgx src=\"b.png\"> <img src=\"a.png\">"
                                                                     << "a" << true;
        QTest::newRow("at the very end, unfinished") << "q <img"
                                                     << "a <" << false;
        QTest::newRow("only a longer tag name") << "q <imgx src=\"a.png\">"
                                                << "a" << false;
        QTest::newRow("no tag at all") << "q &lt;img src=a.png&gt;"
                                       << "a" << false;
    }

    void findsThePictureTagWhereverItStarts()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(bool, hasPicture);
        const QString path = package({{"collection.anki2", ankiCollection({{question, answer}})},
                                      {"media", R"({"0": "a.png", "1": "b.png"})"},
                                      {"0", aPicture()},
                                      {"1", anotherPicture()}});

        const auto read = AnkiPackageReader::readFile(path);

        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        const QString picture = read.value().cards.first().imagePath;
        QCOMPARE(!picture.isEmpty(), hasPicture);
        if (hasPicture)
            QCOMPARE(contentsOf(picture), aPicture());
    }

    // Which collection is read when a package holds more than one.
    void picksTheCollection_data()
    {
        addColumns<Entries, QString>("entries", "question");
        const QByteArray real = ankiCollection({{"real", "本物"}});
        const QByteArray dummy = ankiCollection({{"Please update to the latest Anki version", "x"}});
        QTest::newRow("2.1 beside a dummy for 2.0")
            << Entries{{"collection.anki2", dummy}, {"collection.anki21", real}} << "real";
        QTest::newRow("2.0 alone") << Entries{{"collection.anki2", real}} << "real";
    }

    void picksTheCollection()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, question);
        const auto read = AnkiPackageReader::readFile(package(entries));
        QVERIFY(read.ok());
        QCOMPARE(read.value().cards.size(), 1);
        QCOMPARE(read.value().cards.first().question, question);
    }

    // Packages that are refused as a whole, with the message the user sees.
    void refuses_data()
    {
        addColumns<Entries, QString>("entries", "message");
        const QByteArray good = ankiCollection({{"q", "a"}});
        QTest::newRow("newer format")
            << Entries{{"collection.anki2", good},
                       {"collection.anki21b", QByteArray("\x28\xb5\x2f\xfd")},
                       {"media", ""}}
            << QStringLiteral("この形式（新しい Anki のパッケージ）には対応していません。Anki で書き出すときに"
                              "「Support older Anki versions」（古いバージョンの Anki に対応）を選んでください");
        QTest::newRow("parent folder in a name") << Entries{{"collection.anki2", good}, {"../evil", "x"}}
                                                 << QStringLiteral("パッケージに安全でない名前の項目があります");
        QTest::newRow("absolute name") << Entries{{"collection.anki2", good}, {"/tmp/evil", "x"}}
                                       << QStringLiteral("パッケージに安全でない名前の項目があります");
        QTest::newRow("nested parent") << Entries{{"collection.anki2", good}, {"media/../../evil", "x"}}
                                       << QStringLiteral("パッケージに安全でない名前の項目があります");
        QTest::newRow("no collection") << Entries{{"media", "{}"}} << QStringLiteral("Anki のパッケージではありません");
        QTest::newRow("collection not SQLite")
            << Entries{{"collection.anki2", "not a database"}} << QStringLiteral("パッケージのカードを読めません");
        QTest::newRow("note with one field") << Entries{{"collection.anki2", ankiCollection({{"q", "a"}, {"only"}})}}
                                             << QStringLiteral("2 件目: 答えの欄がありません");
        QTest::newRow("answer only a picture")
            << Entries{{"collection.anki2", ankiCollection({{"q", "<img src=\"a.png\">"}})}}
            << QStringLiteral("1 件目: 答えが空です");
        QTest::newRow("no notes") << Entries{{"collection.anki2", ankiCollection({})}}
                                  << QStringLiteral("取り込めるカードがありません");
        QTest::newRow("media list not JSON") << Entries{{"collection.anki2", good}, {"media", "\x28\xb5\x2f\xfd"}}
                                             << QStringLiteral("パッケージの画像の一覧を読めません");
    }

    void refuses()
    {
        QFETCH(Entries, entries);
        QFETCH(QString, message);
        const auto read = CardFileImporter::readFile(package(entries));
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), message);
    }

    void refusesAFileThatIsNotAZip()
    {
        const QString path = folder_.filePath(QStringLiteral("plain.apkg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("front,back\n");
        file.close();
        const auto read = CardFileImporter::readFile(path);
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(),
                 QStringLiteral("ファイル「plain.apkg」は Anki のパッケージとして開けません"));
    }

    // A media list may name anything; only plain names are looked up, and nothing the
    // package says decides where a file goes.
    void mediaNamesThatArePathsGiveNoPicture()
    {
        const QString path
            = package({{"collection.anki2",
                        ankiCollection({{"q<img src=\"../up.png\">", "a"}, {"r<img src=\"/abs.png\">", "b"}})},
                       {"media", R"({"0": "../up.png", "1": "/abs.png"})"},
                       {"0", aPicture()},
                       {"1", aPicture()}});
        const auto read = AnkiPackageReader::readFile(path);
        QVERIFY(read.ok());
        QVERIFY(read.value().cards[0].imagePath.isEmpty());
        QVERIFY(read.value().cards[1].imagePath.isEmpty());
        QVERIFY(!QFile::exists(folder_.filePath(QStringLiteral("up.png"))));
    }

    void extractionStopsAtTheLimit()
    {
        const QString path = package({{"big", QByteArray(5000, 'x')}, {"small", QByteArray(10, 'y')}}, ".zip");
        const auto zip = ZipArchive::open(path);
        QVERIFY(zip);
        const QString target = folder_.filePath(QStringLiteral("out"));
        QCOMPARE(zip->extract(QStringLiteral("big"), target, 4999), ZipArchive::Failure::tooLarge);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(zip->extract(QStringLiteral("missing"), target, 4999), ZipArchive::Failure::missingEntry);
        QCOMPARE(zip->extract(QStringLiteral("big"), target, 5000), std::nullopt);
        QCOMPARE(contentsOf(target), QByteArray(5000, 'x'));
    }

    // A collection is untrusted SQL: a notes "table" that is a view (over an endless query or
    // not), a virtual table, or a table of another shape is refused, and reading it ends.
    void refusesCollectionsOfAnotherShape_data()
    {
        addColumns<QStringList>("statements");
        const QString notes = QStringLiteral("CREATE TABLE real_notes (id INTEGER PRIMARY KEY, flds TEXT)");
        QTest::newRow("view over an endless query") << QStringList{
            "CREATE VIEW notes AS WITH RECURSIVE r(id, flds) AS (SELECT 1, 'q' || char(31) || 'a' UNION ALL "
            "SELECT id + 1, flds FROM r) SELECT id, flds FROM r"};
        QTest::newRow("view over a real table")
            << QStringList{notes, "INSERT INTO real_notes VALUES (1, 'q' || char(31) || 'a')",
                           "CREATE VIEW notes AS SELECT id, flds FROM real_notes"};
        QTest::newRow("virtual table") << QStringList{"CREATE VIRTUAL TABLE notes USING fts4(id, flds)",
                                                      "INSERT INTO notes VALUES (1, 'q' || char(31) || 'a')"};
        QTest::newRow("no fields column") << QStringList{"CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)",
                                                         "INSERT INTO notes VALUES (1, 'q' || char(31) || 'a')"};
        QTest::newRow("no notes at all") << QStringList{notes};
    }

    void refusesCollectionsOfAnotherShape()
    {
        QFETCH(QStringList, statements);
        const auto read = CardFileImporter::readFile(package({{"collection.anki21", collectionMadeBy(statements)}}));
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), QStringLiteral("パッケージのカードを読めません"));
    }

    // A query on an untrusted database stops once over its budget, or at once when cancelled.
    void queriesOnAnUntrustedDatabaseStop_data()
    {
        addColumns<bool, int>("cancel", "stop");
        QTest::newRow("over budget") << false << int(UntrustedDatabase::Stop::overBudget);
        QTest::newRow("cancelled") << true << int(UntrustedDatabase::Stop::cancelled);
    }

    void queriesOnAnUntrustedDatabaseStop()
    {
        QFETCH(bool, cancel);
        QFETCH(int, stop);
        const QString path = folder_.filePath(QStringLiteral("untrusted.sqlite"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(collectionMadeBy({"CREATE TABLE t (x)"}));
        file.close();
        const auto database = UntrustedDatabase::open(path, [cancel] { return cancel; });
        QVERIFY(database);
        SQLite::Statement endless(
            database->database(),
            "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT max(n) FROM r");
        QVERIFY_THROWS_EXCEPTION(SQLite::Exception, endless.executeStep());
        QCOMPARE(int(database->stop()), stop);
    }

    // Only media that decode as pictures come out; the cards that named the others have no
    // picture and are counted.
    void onlyPicturesComeOut()
    {
        const QList<QStringList> notes = notesWithPictures(5);
        const QString path = package({{"collection.anki21", ankiCollection(notes)},
                                      {"media", mediaListOf(5)},
                                      {"0", aPicture()},
                                      {"1", QByteArray("root:x:0:0:root:/root:/bin/bash\n")},
                                      {"2", QByteArray(4096, '\0')},
                                      {"3", aPicture().first(40)},
                                      {"4", QByteArray()}});

        const auto read = CardFileImporter::readFile(path);

        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        const QList<TransferCard>& cards = read.value().cards;
        QCOMPARE(contentsOf(cards[0].imagePath), aPicture());
        for (int i = 1; i < 5; ++i)
            QVERIFY2(cards[i].imagePath.isEmpty(), qPrintable(cards[i].imagePath));
        QCOMPARE(read.value().droppedPictures, 4);
        QCOMPARE(QDir(read.value().scratch->path()).entryList(QDir::Files).filter(QStringLiteral("image-")),
                 QStringList{QStringLiteral("image-0")});
    }

    // Everything a package's media unpack to counts towards one cap, picture or not: a package
    // of zeros that would unpack to gigabytes stops there, and what comes after gets no picture.
    void theMediaHaveATotalCap_data()
    {
        addColumns<int, bool>("junkEntries", "pictureKept");
        QTest::newRow("under the cap") << 1 << true;
        QTest::newRow("over the cap") << 9 << false;
    }

    void theMediaHaveATotalCap()
    {
        QFETCH(int, junkEntries);
        QFETCH(bool, pictureKept);
        constexpr qsizetype kJunkBytes = qsizetype(60) << 20;
        static_assert(9 * kJunkBytes > AnkiPackageReader::kMaxMediaTotalBytes);
        const QString zeros = folder_.filePath(QStringLiteral("zeros"));
        QFile file(zeros);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kJunkBytes));
        file.close();
        Entries entries{{"collection.anki21", ankiCollection(notesWithPictures(junkEntries + 1))},
                        {"media", mediaListOf(junkEntries + 1)},
                        {QString::number(junkEntries), aPicture()}};
        const QString path = package(entries);
        addFileEntries(path, zeros, junkEntries);

        const auto read = CardFileImporter::readFile(path);

        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        const QList<TransferCard>& cards = read.value().cards;
        QCOMPARE(cards.size(), junkEntries + 1);
        QCOMPARE(!cards.last().imagePath.isEmpty(), pictureKept);
        QCOMPARE(read.value().droppedPictures, junkEntries + (pictureKept ? 0 : 1));
        QFile::remove(zeros);
    }

    void unsafeNames_data()
    {
        addColumns<QString, bool>("name", "unsafe");
        QTest::newRow("plain") << "collection.anki2" << false;
        QTest::newRow("number") << "12" << false;
        QTest::newRow("dots inside a name") << "a..b.png" << false;
        QTest::newRow("parent") << ".." << true;
        QTest::newRow("parent prefix") << "../x" << true;
        QTest::newRow("parent inside") << "a/../../x" << true;
        QTest::newRow("absolute") << "/etc/passwd" << true;
        QTest::newRow("backslash") << "..\\x" << true;
        QTest::newRow("drive") << "C:x" << true;
        QTest::newRow("empty") << "" << true;
    }

    void unsafeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, unsafe);
        QCOMPARE(ZipArchive::isUnsafeName(name), unsafe);
    }
};

QTEST_GUILESS_MAIN(TestAnkiPackage)
#include "tst_anki_package.moc"
