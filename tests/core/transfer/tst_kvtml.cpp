#include "../support/columns.h"
#include "../support/transfer_cards.h"
#include "../support/contents_of.h"
#include "../support/picture_bytes.h"
#include "../support/write_file.h"

#include "transfer/card_file_importer.h"
#include "transfer/kvtml_reader.h"
#include "transfer/kvtml_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <sys/stat.h>

using namespace rembrix;
using namespace rembrix::testing;

namespace {

// The shape KWordQuiz saves a two-column vocabulary in, with the parts we do not read.
const char* const kKWordQuizDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE kvtml PUBLIC "kvtml2.dtd" "http://edu.kde.org/kvtml/kvtml2.dtd">
<kvtml version="2.0">
  <information>
    <generator>kwordquiz 22.12.3</generator>
    <title>Animals</title>
    <date>2024-01-01</date>
  </information>
  <identifiers>
    <identifier id="0">
      <name>Column 1</name>
      <locale>en</locale>
    </identifier>
    <identifier id="1">
      <name>Column 2</name>
      <locale>ja</locale>
    </identifier>
  </identifiers>
  <entries>
    <entry id="0">
      <translation id="0">
        <text>dog</text>
        <image>file:images/dog.png</image>
      </translation>
      <translation id="1">
        <text>犬</text>
      </translation>
    </entry>
    <entry id="1">
      <deactivated>true</deactivated>
      <sizehint>20</sizehint>
      <translation id="0">
        <text> cat &amp; "kitten" </text>
        <grade fromid="1">
          <currentgrade>2</currentgrade>
          <count>3</count>
          <errorcount>1</errorcount>
          <date>2024-01-01T10:00:00</date>
        </grade>
      </translation>
      <translation id="1">
        <text>猫・ねこ</text>
        <image>file:missing.png</image>
      </translation>
      <translation id="2">
        <text>chat</text>
      </translation>
    </entry>
    <entry id="2">
      <translation id="0">
        <text></text>
      </translation>
      <translation id="1"/>
    </entry>
  </entries>
  <lessons>
    <container>
      <name>Lesson 1</name>
      <inpractice>true</inpractice>
      <entry id="0"/>
      <entry id="1"/>
      <entry id="2"/>
    </container>
  </lessons>
</kvtml>
)";

QByteArray documentWithEntries(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n<entries>\n" + entries
        + "</entries>\n</kvtml>\n";
}

QByteArray entry(const QByteArray& question, const QByteArray& answer)
{
    return "<entry><translation id=\"0\"><text>" + question + "</text></translation><translation id=\"1\"><text>"
        + answer + "</text></translation></entry>\n";
}

struct WrittenDocument {
    QString version;
    QStringList identifierIds;
    QStringList entryIds;
    QStringList lessonEntryIds;
    QStringList images;
};

WrittenDocument parsedDocument(const QByteArray& data)
{
    WrittenDocument document;
    QXmlStreamReader xml(data);
    QString parent;
    while (xml.readNextStartElement() || (!xml.atEnd() && !xml.hasError())) {
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        const QString id = xml.attributes().value(QLatin1StringView("id")).toString();
        if (name == u"kvtml")
            document.version = xml.attributes().value(QLatin1StringView("version")).toString();
        else if (name == u"identifier")
            document.identifierIds << id;
        else if (name == u"entries" || name == u"container")
            parent = name.toString();
        else if (name == u"entry")
            (parent == u"entries" ? document.entryIds : document.lessonEntryIds) << id;
        else if (name == u"image")
            document.images << xml.readElementText();
    }
    return document;
}

} // namespace

class KvtmlTest : public QObject {
    Q_OBJECT

private slots:
    void readsAKWordQuizDocument()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("images"));
        QVERIFY(writeFile(folder.filePath("images/dog.png"), pictureBytes()));
        QVERIFY(writeFile(folder.filePath("animals.kvtml"), kKWordQuizDocument));

        const auto cards = KvtmlReader::readFile(folder.filePath("animals.kvtml"));

        QVERIFY2(cards.ok(), qPrintable(cards.ok() ? QString() : cards.failure().message()));
        const QList<TransferCard> expected = {
            {"dog", "犬", QDir(folder.path()).absoluteFilePath("images/dog.png")},
            {" cat & \"kitten\" ", "猫・ねこ", {}},
        };
        QCOMPARE(cards.value().cards, expected);
    }

    void findsPicturesByPathOrUrl_data()
    {
        QTest::addColumn<QString>("reference"); // FOLDER is the document's folder, NAME its name
        addColumns<int, bool>("translation", "found");

        QTest::newRow("relative URL") << "file:pics/%E7%8A%AC%201.png" << 0 << true;
        QTest::newRow("relative URL as Qt writes it") << QUrl::fromLocalFile("pics/犬 1.png").url() << 0 << true;
        QTest::newRow("relative path") << "pics/犬 1.png" << 0 << true;
        QTest::newRow("relative path through a parent") << "../NAME/pics/犬 1.png" << 0 << true;
        QTest::newRow("absolute URL") << "file://FOLDER/pics/犬 1.png" << 0 << true;
        QTest::newRow("absolute path") << "FOLDER/pics/犬 1.png" << 0 << true;
        QTest::newRow("on the answer side") << "pics/犬 1.png" << 1 << true;
        QTest::newRow("missing file") << "file:pics/none.png" << 0 << false;
        QTest::newRow("a folder") << "file:pics" << 0 << false;
        QTest::newRow("remote") << "http://example.com/pics/犬 1.png" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
    }

    void findsPicturesByPathOrUrl()
    {
        QFETCH(QString, reference);
        QFETCH(int, translation);
        QFETCH(bool, found);

        QTemporaryDir folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkpath("pics"));
        QVERIFY(writeFile(dir.filePath("pics/犬 1.png"), pictureBytes()));
        const QString image = "<image>"
            + QString(reference).replace("FOLDER", dir.absolutePath()).replace("NAME", dir.dirName()).toHtmlEscaped()
            + "</image>";
        const QString side[2] = {"<text>q</text>", "<text>a</text>"};
        const QString entries
            = QStringLiteral("<entry><translation id=\"0\">%1%2</translation>"
                             "<translation id=\"1\">%3%4</translation></entry>")
                  .arg(side[0], translation == 0 ? image : QString(), side[1], translation == 1 ? image : QString());

        const auto cards = KvtmlReader::fromData(documentWithEntries(entries.toUtf8()), folder.path());

        QVERIFY(cards.ok());
        QCOMPARE(cards.value().cards.first().imagePath, found ? dir.absoluteFilePath("pics/犬 1.png") : QString());
    }

    // A document names files on its maker's machine: only pictures inside its own folder, links
    // resolved first, are taken. Every other is left out and counted, and its card comes in.
    void picturesOutsideTheFolderStayOut_data()
    {
        // OUTSIDE is a folder beside the document's holding a real picture, OUTSIDE_NAME its name.
        addColumns<QString>("reference");
        QTest::newRow("parent of the folder") << "../OUTSIDE_NAME/picture.png";
        QTest::newRow("absolute path") << "OUTSIDE/picture.png";
        QTest::newRow("absolute URL") << "file://OUTSIDE/picture.png";
        QTest::newRow("system file") << "/etc/passwd";
        QTest::newRow("system file, climbing") << "../../../../../../../../etc/passwd";
        QTest::newRow("process environment") << "/proc/self/environ";
        QTest::newRow("link inside to a picture outside") << "link-out.png";
        QTest::newRow("link inside to a system file") << "link-passwd.png";
        QTest::newRow("empty file inside") << "empty.png";
        QTest::newRow("text inside") << "notes.png";
        QTest::newRow("pipe inside") << "pipe.png";
        QTest::newRow("missing") << "gone.png";
    }

    void picturesOutsideTheFolderStayOut()
    {
        QFETCH(QString, reference);
        QTemporaryDir inside;
        QTemporaryDir outside;
        const QDir dir(inside.path());
        QVERIFY(writeFile(outside.filePath("picture.png"), pictureBytes()));
        QVERIFY(QFile::link(outside.filePath("picture.png"), dir.filePath("link-out.png")));
        QVERIFY(QFile::link("/etc/passwd", dir.filePath("link-passwd.png")));
        QVERIFY(writeFile(dir.filePath("empty.png"), {}));
        QVERIFY(writeFile(dir.filePath("notes.png"), "not a picture"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.png")).constData(), 0600), 0);
        QVERIFY(writeFile(dir.filePath("fine.png"), pictureBytes()));
        const QString image = QString(reference)
                                  .replace("OUTSIDE_NAME", QDir(outside.path()).dirName())
                                  .replace("OUTSIDE", outside.path())
                                  .toHtmlEscaped();
        const QByteArray document = documentWithEntries(
            QStringLiteral("<entry><translation id=\"0\"><text>q</text><image>%1</image></translation>"
                           "<translation id=\"1\"><text>a</text></translation></entry>")
                .arg(image)
                .toUtf8()
            + "<entry><translation id=\"0\"><text>q2</text><image>fine.png</image></translation>"
              "<translation id=\"1\"><text>a2</text></translation></entry>");
        QVERIFY(writeFile(dir.filePath("deck.kvtml"), document));

        const auto read = CardFileImporter::readFile(dir.filePath("deck.kvtml"));

        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        const QList<TransferCard>& cards = read.value().cards;
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0].question, "q");
        QCOMPARE(cards[0].imagePath, QString());
        QCOMPARE(cards[1].imagePath, QFileInfo(dir.filePath("fine.png")).canonicalFilePath());
        QCOMPARE(read.value().droppedPictures, 1);
    }

    void faultsNameTheirPlace_data()
    {
        addColumns<QByteArray, QString>("document", "message");

        QTest::newRow("not XML") << QByteArray("hello") << "1 行目: XML の形が正しくありません";
        QTest::newRow("empty file") << QByteArray() << "1 行目: XML の形が正しくありません";
        QTest::newRow("mismatched tag on line 5")
            << documentWithEntries(entry("a", "b") + "<entry><translation id=\"0\"><text>a</txt>\n")
            << "5 行目: XML の形が正しくありません";
        QTest::newRow("another vocabulary format")
            << QByteArray("<wordquiz version=\"1.0\"/>") << "kvtml の文書ではありません";
        QTest::newRow("kvtml 1") << QByteArray("<kvtml encoding=\"UTF-8\"><e><o>a</o><t>b</t></e></kvtml>")
                                 << "古い形式 (kvtml 1) の文書には対応していません";
        QTest::newRow("blank entries are counted")
            << documentWithEntries(entry("a", "b") + entry("", "") + entry("c", " ")) << "3 件目: 答えが空です";
        QTest::newRow("missing question") << documentWithEntries(entry("", "b")) << "1 件目: 問題が空です";
        QTest::newRow("no cards") << documentWithEntries(entry("", "")) << "取り込めるカードがありません";
    }

    void faultsNameTheirPlace()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, message);

        const auto cards = KvtmlReader::fromData(document, QDir::tempPath());
        QVERIFY(!cards.ok());
        QCOMPARE(cards.failure().message(), message);
    }

    // What KWordQuiz and Parley need to open the file: version 2, both identifiers, every
    // entry listed in a lesson, and pictures as relative file: URLs beside the document.
    void writesADocumentThePeerProgramsOpen()
    {
        QTemporaryDir library;
        QTemporaryDir target;
        const QString picture = library.filePath("0b7a1c2e.png");
        QVERIFY(writeFile(picture, "picture bytes"));
        const QList<TransferCard> cards = {{"q1", "a1", {}}, {"q2", "a2", picture}, {"q3", "a3", {}}};

        const auto written = KvtmlWriter::writeFile(cards, target.filePath("単語 帳.kvtml"), "単語帳");

        QVERIFY(written.ok());
        const WrittenDocument document = parsedDocument(contentsOf(written.value()));
        QCOMPARE(document.version, QStringLiteral("2.0"));
        QCOMPARE(document.identifierIds, (QStringList{"0", "1"}));
        QCOMPARE(document.entryIds, (QStringList{"0", "1", "2"}));
        QCOMPARE(document.lessonEntryIds, document.entryIds);
        QCOMPARE(document.images, (QStringList{QUrl::fromLocalFile("単語 帳_images/0b7a1c2e.png").url()}));
        QCOMPARE(contentsOf(target.filePath("単語 帳_images/0b7a1c2e.png")), QByteArray("picture bytes"));
    }

    // The library names its pictures by UUIDs alone; written out, each gets the extension of
    // its image type, which other programs and file managers go by. Other files keep their name.
    void writtenPicturesGetTheirImageExtension_data()
    {
        addColumns<QByteArray, QString>("bytes", "written");
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "0f0e8e2a-1d3b-11ef-8a4b-0242ac120002.png";
        QTest::newRow("JPEG") << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF\0", 11) << "0f0e8e2a-1d3b-11ef-8a4b-0242ac120002.jpg";
        QTest::newRow("not a picture") << QByteArray("plain words") << "0f0e8e2a-1d3b-11ef-8a4b-0242ac120002";
    }

    void writtenPicturesGetTheirImageExtension()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, written);
        QTemporaryDir library;
        QTemporaryDir target;
        const QString picture = library.filePath("0f0e8e2a-1d3b-11ef-8a4b-0242ac120002");
        QVERIFY(writeFile(picture, bytes));

        QVERIFY(KvtmlWriter::writeFile({{"q", "a", picture}}, target.filePath("帳.kvtml"), "帳").ok());

        QCOMPARE(QDir(target.filePath("帳_images")).entryList(QDir::Files), QStringList{written});
    }

    void writingFailsWithItsReason_data()
    {
        addColumns<QString, QString, QString, QString>("question", "image", "fileName", "message");

        QTest::newRow("picture gone") << "q"
                                      << "/nonexistent/picture.png"
                                      << "out.kvtml"
                                      << "2 件目: 画像をコピーできません";
        QTest::newRow("control character") << "bell\a"
                                           << ""
                                           << "out.kvtml"
                                           << "2 件目: kvtml に書けない制御文字があります";
        QTest::newRow("folder missing") << "q"
                                        << ""
                                        << "missing/out.kvtml"
                                        << "ファイル「out.kvtml」に書き込めません";
    }

    void writingFailsWithItsReason()
    {
        QFETCH(QString, question);
        QFETCH(QString, image);
        QFETCH(QString, fileName);
        QFETCH(QString, message);

        QTemporaryDir target;
        const QList<TransferCard> cards = {{"fine", "a", {}}, {question, "a", image}};
        const auto written = KvtmlWriter::writeFile(cards, target.filePath(fileName), "t");

        QVERIFY(!written.ok());
        QCOMPARE(written.failure().message(), message);
    }
};

QTEST_GUILESS_MAIN(KvtmlTest)
#include "tst_kvtml.moc"
