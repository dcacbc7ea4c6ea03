#include "../support/columns.h"
#include "../support/transfer_cards.h"
#include "../support/contents_of.h"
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
        QVERIFY(writeFile(folder.filePath("images/dog.png"), "png"));
        QVERIFY(writeFile(folder.filePath("animals.kvtml"), kKWordQuizDocument));

        const auto cards = KvtmlReader::readFile(folder.filePath("animals.kvtml"));

        QVERIFY2(cards.ok(), qPrintable(cards.ok() ? QString() : cards.failure().message()));
        const QList<TransferCard> expected = {
            {"dog", "犬", QDir(folder.path()).absoluteFilePath("images/dog.png")},
            {"cat & \"kitten\"", "猫・ねこ", {}}, // the spaces at both ends go
        };
        QCOMPARE(cards.value(), expected);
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
        QVERIFY(writeFile(dir.filePath("pics/犬 1.png"), "png"));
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
        QCOMPARE(cards.value().first().imagePath, found ? dir.absoluteFilePath("pics/犬 1.png") : QString());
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
            << documentWithEntries(entry("a", "b") + entry("", "") + entry("c", " ")) << "3 件目「c」: 答えが空です";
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

    // Through the importer: texts lose the white space at both ends, as every reader's do,
    // and an entry at fault is named with its file and its question.
    void importedEntriesAreTrimmedAndFaultsNameTheFile()
    {
        QTemporaryDir folder;
        const QString good = folder.filePath("単語.kvtml");
        QVERIFY(writeFile(good, documentWithEntries(entry(" dog\t", "\u3000犬 ") + entry("ice  cream", "アイス"))));
        const auto cards = CardFileImporter::importFile(good);
        QVERIFY2(cards.ok(), qPrintable(cards.ok() ? QString() : cards.failure().message()));
        QCOMPARE(cards.value(), (QList<TransferCard>{{"dog", "犬", {}}, {"ice  cream", "アイス", {}}}));

        const QString bad = folder.filePath("欠け.kvtml");
        QVERIFY(writeFile(bad, documentWithEntries(entry("a", "b") + entry("  cat ", " "))));
        const auto read = CardFileImporter::readFile(bad);
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), QStringLiteral("「欠け.kvtml」2 件目「cat」: 答えが空です"));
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
