/*
 * Builds small zip packages in a temporary folder, reads them back through the package reader, the
 * file importer or the zip archive, and compares the cards, pictures, skipped notes and messages
 * that come out. Most tests call package(), which numbers the files it writes in one folder shared
 * by the whole run. A function ending in _data fills the table for the test of the same name,
 * which Qt Test then runs once per row. Extracted pictures live only as long as the result of the
 * read, so they are compared while that result is still in scope.
 */
#include "../support/columns.h"
#include "../support/anki_package_fixture.h"
#include "../support/contents_of.h"

#include "../support/transfer_cards.h"
#include "transfer/anki_package_reader.h"
#include "transfer/card_file_importer.h"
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
// The two pictures differ only so that a check can tell which entry was extracted. They are
// compared byte by byte and never decoded here.
const QByteArray kPicture = QByteArrayLiteral("\x89PNG picture bytes");
const QByteArray kOtherPicture = QByteArrayLiteral("\x89PNG another picture");

// Turns the stored bytes of a zip entry into rubbish, so that reading it fails; its headers
// stay as they were.
bool damageEntryData(const QString& path, const QByteArray& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // The signature that opens the local header in front of each entry of a zip file.
    const QByteArray header = QByteArray("PK\x03\x04", 4);
    for (qsizetype at = bytes.indexOf(header); at >= 0; at = bytes.indexOf(header, at + 4)) {
        // Zip numbers are little-endian: the bytes 0x2c 0x01 give 0x2c | 0x100 = 300. Without the
        // quint8 casts a byte from 0x80 up could be sign-extended and spoil the upper bits.
        const auto u16
            = [&](qsizetype offset) { return quint8(bytes[at + offset]) | quint8(bytes[at + offset + 1]) << 8; };
        // The fixed part of a local header is 30 bytes long, with the length of the name at offset
        // 26; the name itself follows the fixed part.
        const qsizetype nameLength = u16(26);
        if (bytes.mid(at + 30, nameLength) != name)
            continue;
        // An extra field, its length at offset 28, may stand between the name and the data. It has
        // to be stepped over, or the damage would start in the header.
        const qsizetype data = at + 30 + nameLength + u16(28);
        // The compressed size is stored as two 16-bit halves, the low one first: halves of 0 and 1
        // give 65536.
        const qsizetype size = u16(18) | qsizetype(u16(20)) << 16;
        // Inverting changes every byte for certain and keeps the length, so the offsets stored
        // elsewhere in the zip still fit.
        for (qsizetype i = data; i < data + size; ++i)
            bytes[i] = char(~bytes[i]);
        // readAll left the position at the end of the file; without going back, the damaged copy
        // would be appended instead of replacing the original.
        return file.seek(0) && file.write(bytes) == bytes.size();
    }
    return false;
}

} // namespace

class TestAnkiPackage : public QObject {
    Q_OBJECT

private:
    // One folder serves all the tests and goes away with the test object, so files with fixed
    // names must not clash between tests.
    QTemporaryDir folder_;
    // Counts the packages written so far. After a call of package() it is the number in the newest
    // file's name, which aNoteAtFaultIsNamedByItsQuestion relies on for its expected message.
    int written_ = 0;

    // The number is raised before it is used, so the first package is deck1.apkg and no later one
    // overwrites it.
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
        // The first note has a third field that must not show up in its card. The second has its
        // picture in the answer, in single quotes and with &amp; in the name, which must be
        // decoded to match "cat & co.png" in the media list. The third shares the first one's
        // picture, and the fourth names one that the list does not have.
        const QList<QStringList> notes{
            {QStringLiteral("<div>dog&nbsp;<b>bark</b></div><img src=\"dog.png\">"), QStringLiteral("犬"), "x"},
            {QStringLiteral("cat"), QStringLiteral("猫<br>ねこ<img class=x src='cat &amp; co.png'>")},
            {QStringLiteral("bird <img src=\"dog.png\">"), QStringLiteral("鳥")},
            {QStringLiteral("fish <img src=\"absent.png\">"), QStringLiteral("魚")},
        };
        const QString path = package({{"collection.anki21", ankiCollection(notes)},
                                      {"media", R"({"0": "dog.png", "1": "cat & co.png", "2": "unused.mp3"})"},
                                      {"0", kPicture},
                                      {"1", kOtherPicture},
                                      {"2", QByteArray(100, 'a')}});

        const auto read = CardFileImporter::readFile(path);
        // failure() is asked for only when there is one, as QVERIFY2 may evaluate its message even
        // when the check passes.
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        const QList<TransferCard>& cards = read.value().cards;
        QCOMPARE(read.value().isDelimited(), false);
        QCOMPARE(cards.size(), 4);
        QCOMPARE(cards[0].question, QStringLiteral("dog bark"));
        QCOMPARE(cards[0].answer, QStringLiteral("犬"));
        QCOMPARE(cards[1].answer, QStringLiteral("猫\nねこ"));
        QCOMPARE(contentsOf(cards[0].imagePath), kPicture);
        QCOMPARE(contentsOf(cards[1].imagePath), kOtherPicture);
        // Two notes with the same picture share one extracted file.
        QCOMPARE(cards[2].imagePath, cards[0].imagePath);
        // A picture missing from the package costs the note its picture, not its card.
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
                                      {"0", kPicture}});
        QString picture;
        {
            // The block ends the life of the read result, and its scratch folder with it. The path
            // is kept outside, and the file is seen to exist first, so that the last check cannot
            // pass just because nothing was ever extracted.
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
        // Both the lone bracket and <imgx> have to be passed over. The longer tag names b.png,
        // which has other bytes, so taking it by mistake fails the comparison of contents.
        QTest::newRow("behind a lone bracket and a longer tag name") << "1 < 2 <imgx src=\"b.png\"> <img src=\"a.png\">"
                                                                     << "a" << true;
        // Text that breaks off inside a tag must still give a card, only without a picture.
        QTest::newRow("at the very end, unfinished") << "q <img"
                                                     << "a <" << false;
        QTest::newRow("only a longer tag name") << "q <imgx src=\"a.png\">"
                                                << "a" << false;
        // Escaped brackets are text for the learner to read, so they must not count as a tag once
        // they are decoded.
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
                                      {"0", kPicture},
                                      {"1", kOtherPicture}});

        const auto read = AnkiPackageReader::readFile(path);

        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        const QString picture = read.value().cards.first().imagePath;
        QCOMPARE(!picture.isEmpty(), hasPicture);
        if (hasPicture)
            QCOMPARE(contentsOf(picture), kPicture);
    }

    // Which collection is read when a package holds more than one.
    void picksTheCollection_data()
    {
        addColumns<Entries, QString>("entries", "question");
        const QByteArray real = ankiCollection({{"real", "本物"}});
        // The dummy stands first in the package below, so taking whichever collection comes first
        // would give the wrong question. Neither package has a media list, which is no reason to
        // refuse it.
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
        // The mere presence of collection.anki21b refuses the package, although a readable
        // collection.anki2 lies beside it.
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
        // The path enters a folder and then climbs twice: media/.. is back at the top, and the
        // second .. leaves it. One such name refuses the package even though no note refers to the
        // entry.
        QTest::newRow("nested parent") << Entries{{"collection.anki2", good}, {"media/../../evil", "x"}}
                                       << QStringLiteral("パッケージに安全でない名前の項目があります");
        QTest::newRow("no collection") << Entries{{"media", "{}"}} << QStringLiteral("Anki のパッケージではありません");
        QTest::newRow("collection not SQLite")
            << Entries{{"collection.anki2", "not a database"}} << QStringLiteral("パッケージのカードを読めません");
        // Each of the three notes fails in its own way: no answer field, an answer that is only a
        // picture, an empty question. When all are skipped the import is refused instead of giving
        // an empty list.
        QTest::newRow("no note makes a card")
            << Entries{{"collection.anki2", ankiCollection({{"only"}, {"q", "<img src=\"a.png\">"}, {"", "a"}})}}
            << QStringLiteral("取り込めるカードがありません");
        QTest::newRow("no notes") << Entries{{"collection.anki2", ankiCollection({})}}
                                  << QStringLiteral("取り込めるカードがありません");
        // The notes here show no picture, yet a media list that is present but unreadable still
        // refuses the package.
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

    // A deck is not refused for a few notes that make no card: the others come in, and the
    // skipped ones are named by their question text (or, without one, their answer).
    void notesThatMakeNoCardAreSkippedAndNamed()
    {
        // Notes 1, 3 and 7 make cards and the other four are skipped. Note 3 passes over its empty
        // third field to reach the text in the fourth, while note 4 has a picture in the same
        // place but no further field to fall back on.
        const QList<QStringList> notes{
            {QStringLiteral("dog"), QStringLiteral("犬")},
            {QStringLiteral("cat"), QStringLiteral("&nbsp;<br>")},
            {QStringLiteral("flag"), QStringLiteral("<img src=\"a.png\">"), QStringLiteral(""),
             QStringLiteral("日本の<b>旗</b>")},
            {QStringLiteral("bird <i>tori</i>"), QStringLiteral("<div><img src=\"a.png\"></div>")},
            {QStringLiteral("only a question")},
            {QStringLiteral("<br>"), QStringLiteral("答えだけ")},
            {QStringLiteral("fish&nbsp;"), QStringLiteral(" 魚 <br>")},
        };
        const QString path
            = package({{"collection.anki21", ankiCollection(notes)}, {"media", R"({"0": "a.png"})"}, {"0", kPicture}});

        const auto read = CardFileImporter::readFile(path);
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        const QList<TransferCard>& cards = read.value().cards;
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0], (TransferCard{"dog", "犬", {}}));
        // A picture with no text for an answer: the picture is the card's, and the next field
        // with text its answer.
        QCOMPARE(cards[1].question, QStringLiteral("flag"));
        QCOMPARE(cards[1].answer, QStringLiteral("日本の旗"));
        QCOMPARE(contentsOf(cards[1].imagePath), kPicture);
        QCOMPARE(cards[2], (TransferCard{"fish", "魚", {}}));
        // The numbers count all notes from 1, skipped or not, so they point to the place in the
        // deck. Note 6 has only a line break as its question and therefore goes by its answer.
        const QList<SkippedEntry> skipped{
            {2, QStringLiteral("cat"), QStringLiteral("答えが空です")},
            {4, QStringLiteral("bird tori"), QStringLiteral("答えが絵だけです")},
            {5, QStringLiteral("only a question"), QStringLiteral("答えの欄がありません")},
            {6, QStringLiteral("答えだけ"), QStringLiteral("問題が空です")},
        };
        QCOMPARE(read.value().skipped, skipped);
    }

    // Anki's fields are HTML: what the learner saw in Anki is what they type here.
    void fieldsReadAsABrowserShowsThem()
    {
        // A run of white space becomes one space, so the two line ends and the tab leave "VERB 1
        // open up". Line breaks come from the div blocks instead: two blocks give two lines, the
        // line end between them adds no third, and the spaces around the second text are dropped.
        const QString path = package({{"collection.anki21",
                                       ankiCollection({{QStringLiteral("VERB\n\n1\topen up"),
                                                        QStringLiteral("<div>開く</div>\n<div>  明ける </div>\n")}})}});
        const auto read = CardFileImporter::readFile(path);
        QVERIFY(read.ok());
        QCOMPARE(read.value().cards.first(), (TransferCard{"VERB 1 open up", "開く\n明ける", {}}));
    }

    // A picture that cannot be read stops the import at its note, named by its first field:
    // the note's number alone means little in a deck of a thousand.
    void aNoteAtFaultIsNamedByItsQuestion()
    {
        const QByteArray picture = QByteArray(4096, 'p') + QByteArray("\x89PNG end of a picture");
        // The second note is skipped for its empty question but still counts, which makes "cat"
        // the third note in the message. Its name there is the plain text, without the bold tag.
        const QString path
            = package({{"collection.anki21",
                        ankiCollection({{"dog", "犬"}, {"", "skipped"}, {"<b>cat</b><img src=a.png>", "猫"}})},
                       {"media", R"({"0": "a.png"})"},
                       {"0", picture}});
        // Only the picture's data is damaged, so the collection and the media list still read well
        // and the failure comes from the note that shows the picture.
        QVERIFY(damageEntryData(path, "0"));

        const auto read = CardFileImporter::readFile(path);
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(),
                 QStringLiteral("「deck%1.apkg」3 件目「cat」: 画像を読めません").arg(written_));
    }

    void refusesAFileThatIsNotAZip()
    {
        const QString path = folder_.filePath(QStringLiteral("plain.apkg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("front,back\n");
        // Closing writes out the buffered text; before that the reader could find the file still
        // empty.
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
        // The list repeats the very names the notes use, so a simple lookup would find both
        // pictures. The entries themselves are called 0 and 1, so the package is not refused for
        // its entry names and the notes still make cards.
        const QString path
            = package({{"collection.anki2",
                        ankiCollection({{"q<img src=\"../up.png\">", "a"}, {"r<img src=\"/abs.png\">", "b"}})},
                       {"media", R"({"0": "../up.png", "1": "/abs.png"})"},
                       {"0", kPicture},
                       {"1", kPicture}});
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
        // The limit is the largest size allowed: the entry of 5000 bytes fails at 4999 and passes
        // at 5000 below. A refused extraction must leave no partial file behind.
        QCOMPARE(zip->extract(QStringLiteral("big"), target, 4999), ZipArchive::Failure::tooLarge);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(zip->extract(QStringLiteral("missing"), target, 4999), ZipArchive::Failure::missingEntry);
        // extract returns the failure, if there was one, so an empty optional means success.
        QCOMPARE(zip->extract(QStringLiteral("big"), target, 5000), std::nullopt);
        QCOMPARE(contentsOf(target), QByteArray(5000, 'x'));
    }

    void unsafeNames_data()
    {
        addColumns<QString, bool>("name", "unsafe");
        QTest::newRow("plain") << "collection.anki2" << false;
        QTest::newRow("number") << "12" << false;
        // Two dots are a parent folder only when they are a whole part of the path, so this name
        // stays allowed.
        QTest::newRow("dots inside a name") << "a..b.png" << false;
        QTest::newRow("parent") << ".." << true;
        QTest::newRow("parent prefix") << "../x" << true;
        QTest::newRow("parent inside") << "a/../../x" << true;
        QTest::newRow("absolute") << "/etc/passwd" << true;
        // Backslashes and drive letters are refused on every platform, whether or not the system
        // running the test treats them as part of a path.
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

// Runs the tests with a QCoreApplication and so needs no display. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAnkiPackage)
#include "tst_anki_package.moc"
