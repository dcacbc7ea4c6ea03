/*
 * Follows delimited text from raw bytes to cards, one stage at a time: TextFile::decode turns
 * bytes into text, DelimitedTextReader finds the delimiter and splits the text into rows with
 * their line numbers, and CardRows picks, trims and checks the question and answer.
 * CardFileImporter covers the whole way for a file on disk: readFile stops at the rows and the
 * detected encoding, importFile goes on to cards. Most faults are checked by their full message,
 * so the line number and, where given, the file name are part of what is tested. Tests that need a
 * file write it with fileWith just before reading it.
 */
#include "../support/columns.h"
#include "../support/transfer_cards.h"

#include "../support/write_file.h"

#include "transfer/card_file_importer.h"
#include "transfer/card_rows.h"
#include "transfer/delimited_text_reader.h"
#include "transfer/text_encoding.h"
#include "transfer/text_file.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

Q_DECLARE_METATYPE(QList<QStringList>)
Q_DECLARE_METATYPE(rembrix::TransferCard)

namespace {

QList<QStringList> fieldsOf(const QList<DelimitedRow>& rows)
{
    QList<QStringList> fields;
    for (const DelimitedRow& row : rows)
        fields.append(row.fields);
    return fields;
}

QList<int> linesOf(const QList<DelimitedRow>& rows)
{
    QList<int> lines;
    for (const DelimitedRow& row : rows)
        lines.append(row.line);
    return lines;
}

} // namespace

// folder_ lives as long as the test object, and the rows of one test may reuse the same file name
// there, so the file has to be written anew before each read.
class DelimitedTextTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

    QString fileWith(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder_.filePath(name);
        return writeFile(path, bytes) ? path : QString();
    }

private slots:
    void parsesRecords_data()
    {
        addColumns<QString, QString, QList<QStringList>, QList<int>>("text", "delimiter", "fields", "lines");

        QTest::newRow("LF records") << "a,b\nc,d"
                                    << "," << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
        QTest::newRow("a final CRLF starts no record")
            << "a,b\r\nc,d\r\n"
            << "," << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
        QTest::newRow("a lone CR ends a record")
            << "a,b\rc,d"
            << "," << QList<QStringList>{{"a", "b"}, {"c", "d"}} << QList<int>{1, 2};
        // The parser itself trims nothing; white space goes later, when rows become cards.
        QTest::newRow("spaces are kept") << " a , b \t"
                                         << "," << QList<QStringList>{{" a ", " b \t"}} << QList<int>{1};
        QTest::newRow("empty fields") << ",,\n\"\",x"
                                      << "," << QList<QStringList>{{"", "", ""}, {"", "x"}} << QList<int>{1, 2};
        QTest::newRow("quoted delimiter and doubled quotes")
            << "\"a,b\",\"say \"\"hi\"\"\",\"\"\"\""
            << "," << QList<QStringList>{{"a,b", "say \"hi\"", "\""}} << QList<int>{1};
        QTest::newRow("line breaks inside quotes are kept and counted")
            << "\"q\r\nline\",\"x\ny\rz\"\nnext,b"
            << "," << QList<QStringList>{{"q\r\nline", "x\ny\rz"}, {"next", "b"}} << QList<int>{1, 5};
        // The blank line stays as a row here; CardRows passes over it later.
        QTest::newRow("blank line is a record of one empty field")
            << "a,b\n\nc,d"
            << "," << QList<QStringList>{{"a", "b"}, {""}, {"c", "d"}} << QList<int>{1, 2, 3};
        QTest::newRow("tab-separated with quoted tab")
            << "a\t\"b\tc\"\n\"d\ne\"\tf"
            << "\t" << QList<QStringList>{{"a", "b\tc"}, {"d\ne", "f"}} << QList<int>{1, 2};
        QTest::newRow("semicolon leaves commas alone") << "a;b,c"
                                                       << ";" << QList<QStringList>{{"a", "b,c"}} << QList<int>{1};
        QTest::newRow("non-BMP text") << "😀,[x]・y"
                                      << "," << QList<QStringList>{{"😀", "[x]・y"}} << QList<int>{1};
    }

    void parsesRecords()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QList<QStringList>, fields);
        QFETCH(QList<int>, lines);

        const auto rows = DelimitedTextReader::parse(text, delimiter.front());
        QVERIFY2(rows.ok(), qPrintable(rows.ok() ? QString() : rows.failure().message()));
        QCOMPARE(fieldsOf(rows.value()), fields);
        QCOMPARE(linesOf(rows.value()), lines);
    }

    void malformedTextNamesItsLine_data()
    {
        addColumns<QString, QString, QString>("text", "delimiter", "message");

        const QString open = QStringLiteral("引用符が閉じていません");
        const QString stray = QStringLiteral("引用符で囲まれていない項目の途中に引用符があります");
        const QString after = QStringLiteral("閉じた引用符の後に文字があります");

        QTest::newRow("quote left open") << "a,b\nc,d\n\"e,f\ng,h"
                                         << ","
                                         << "3 行目: " + open;
        QTest::newRow("quote left open after a multi-line field") << "\"a\nb\",c\r\nd,\"e"
                                                                  << ","
                                                                  << "3 行目: " + open;
        QTest::newRow("quote left open in the last field") << "a,\""
                                                           << ","
                                                           << "1 行目: " + open;
        QTest::newRow("quote inside an unquoted field") << "a,b\nab\"c,d"
                                                        << ","
                                                        << "2 行目: " + stray;
        QTest::newRow("quote at the end of an unquoted field") << "a,b\r\nc,d\""
                                                               << ","
                                                               << "2 行目: " + stray;
        QTest::newRow("quote inside an unquoted tab field") << "a\tb\"c"
                                                            << "\t"
                                                            << "1 行目: " + stray;
        QTest::newRow("text after a closing quote") << "\"a\"b,c"
                                                    << ","
                                                    << "1 行目: " + after;
        QTest::newRow("text after a closing quote on a later line") << "x,\"1\n2\" ,y"
                                                                    << ","
                                                                    << "2 行目: " + after;
    }

    void malformedTextNamesItsLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);
        QFETCH(QString, message);

        const auto rows = DelimitedTextReader::parse(text, delimiter.front());
        QVERIFY(!rows.ok());
        QCOMPARE(rows.failure().message(), message);
    }

    void detectsTheDelimiter_data()
    {
        addColumns<QString, QString>("text", "delimiter");

        QTest::newRow("tab") << "a\tb\nc\td"
                             << "\t";
        QTest::newRow("comma") << "a,b\nc,d\n"
                               << ",";
        // Commas split the lines into two fields and one, semicolons into two and two, so the
        // semicolon wins.
        QTest::newRow("semicolon where commas do not line up") << "a;b,c\nd;e"
                                                               << ";";
        // Either delimiter gives two fields on both lines, so only the order of preference
        // decides.
        QTest::newRow("tab before comma when both line up") << "a, b\tc\nd\te, f"
                                                            << "\t";
        QTest::newRow("commas inside quotes do not count") << "\"a,b\";c\n\"d,e\";f"
                                                           << ";";
        // Counted by line breaks alone the text would have three lines with 0, 1 and 1 commas; as
        // records, each of the two has one.
        QTest::newRow("quoted line breaks do not count") << "\"a\nb\",c\nd,e"
                                                         << ",";
        QTest::newRow("blank lines do not count") << "a;b\n\nc;d\n"
                                                  << ";";
        // One field per line fits no delimiter; detection then gives the comma instead of a
        // failure.
        QTest::newRow("comma when nothing fits") << "abc\ndef"
                                                 << ",";
    }

    void detectsTheDelimiter()
    {
        QFETCH(QString, text);
        QFETCH(QString, delimiter);

        QCOMPARE(DelimitedTextReader::detectDelimiter(text), delimiter.front());
    }

    void cardsComeFromTheFirstTwoFields()
    {
        // No delimiter is passed, so fromText has to arrive at the comma itself. The third field
        // and the blank line are dropped, while the line break inside quotes stays in the
        // question.
        const auto cards = CardRows::fromText(u"q1 , a1,note\n\n\"q\n2\",a2\n");
        QVERIFY(cards.ok());
        // The spaces at both ends go, as every reader's do.
        QCOMPARE(cards.value(), (QList<TransferCard>{{"q1", "a1", {}}, {"q\n2", "a2", {}}}));
    }

    void cardsComeFromTheChosenColumns_data()
    {
        // The question and answer columns are indexes from 0: in the first row below, 2 is
        // "meaning" and 0 is "word".
        addColumns<int, int, bool, QList<TransferCard>>("question", "answer", "header", "cards");

        QTest::newRow("answer before question, header kept as a card")
            << 2 << 0 << false << QList<TransferCard>{{"meaning", "word", {}}, {"dog", "犬", {}}, {"cat", "猫", {}}};
        // The text begins with a blank line, so the header is the first row that is not blank;
        // dropping row 0 alone would turn "word,reading,meaning" into a card.
        QTest::newRow("header skipped past a blank line")
            << 0 << 1 << true << QList<TransferCard>{{"犬", "いぬ", {}}, {"猫", "ねこ", {}}};
    }

    void cardsComeFromTheChosenColumns()
    {
        QFETCH(int, question);
        QFETCH(int, answer);
        QFETCH(bool, header);
        QFETCH(QList<TransferCard>, cards);

        const auto rows = DelimitedTextReader::parse(u"\nword,reading,meaning\n犬,いぬ,dog\n猫,ねこ,cat\n", u',');
        QVERIFY(rows.ok());
        // The braces fill the options by position; swapping the two ints would still compile and
        // would trade question for answer.
        const auto read = CardRows::toCards(rows.value(), {question, answer, header});
        QVERIFY(read.ok());
        QCOMPARE(read.value(), cards);
    }

    void unusableColumnChoicesAreRefused_data()
    {
        addColumns<int, int, QString>("question", "answer", "message");

        // Column 1 exists in each row, so it is the choice itself that is refused, and the message
        // names no line.
        QTest::newRow("one column for both") << 1 << 1 << "問題と答えには別々の列を選んでください";
        // The third row has only columns 0 and 1; one short row makes the whole conversion fail,
        // although the first two rows would do.
        QTest::newRow("question column missing in a row") << 2 << 0 << "3 行目: 問題の欄がありません";
        QTest::newRow("answer column missing in a row") << 0 << 2 << "3 行目: 答えの欄がありません";
    }

    void unusableColumnChoicesAreRefused()
    {
        QFETCH(int, question);
        QFETCH(int, answer);
        QFETCH(QString, message);

        const auto rows = DelimitedTextReader::parse(u"q,a,n\nq2,a2,n2\nq3,a3\n", u',');
        QVERIFY(rows.ok());
        const auto read = CardRows::toCards(rows.value(), {question, answer, false});
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), message);
    }

    void cardlessRecordsNameTheirLine_data()
    {
        addColumns<QString, QString>("text", "message");

        QTest::newRow("no answer field") << "q,a\nonly\n"
                                         << "2 行目: 答えの欄がありません";
        QTest::newRow("empty question") << "q,a\n,a2"
                                        << "2 行目: 問題が空です";
        QTest::newRow("answer of spaces") << "q,a\nq2,\u3000 "
                                          << "2 行目: 答えが空です";
        QTest::newRow("record starting after a multi-line field") << "\"q\nq\",a\nq2,\n"
                                                                  << "3 行目: 答えが空です";
        // Blank rows are skipped without complaint, but ending with no card at all is a failure,
        // with no line to name.
        QTest::newRow("only blank lines") << "\n\r\n"
                                          << "取り込めるカードがありません";
    }

    void cardlessRecordsNameTheirLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);

        const auto cards = CardRows::fromText(text);
        QVERIFY(!cards.ok());
        QCOMPARE(cards.failure().message(), message);
    }

    // Every reader trims its texts the same way: Unicode's white space at both ends, the
    // no-break and the ideographic space among it; inside a text it stays.
    void fieldsLoseWhiteSpaceAtBothEnds_data()
    {
        // Bytes rather than text, since these rows go through a file and so through the detection
        // of encoding, header and delimiter as well.
        addColumns<QByteArray, TransferCard>("bytes", "card");

        QTest::newRow("spaces around comma-separated fields")
            << QByteArray(" dog , 犬 \n") << TransferCard{"dog", "犬", {}};
        QTest::newRow("tabs and line breaks inside quotes")
            << QByteArray("\"\tdog\n\";\"\n犬\t\"\nq;a\n") << TransferCard{"dog", "犬", {}};
        // The literal is split because a \x escape takes in all hexadecimal digits that follow,
        // and the b of "brackets" is one. C2 A0 is the no-break space in UTF-8.
        QTest::newRow("no-break spaces") << QByteArray("\xc2\xa0"
                                                       "brackets\xc2\xa0\t[brackets]\xc2\xa0\n")
                                         << TransferCard{"brackets", "[brackets]", {}};
        QTest::newRow("ideographic spaces")
            << QByteArray("\xe3\x80\x80犬\xe3\x80\x80,いぬ\xe3\x80\x80\n") << TransferCard{"犬", "いぬ", {}};
        QTest::newRow("spaces inside stay")
            << QByteArray("ice  cream ,アイス　クリーム\n") << TransferCard{"ice  cream", "アイス　クリーム", {}};
        QTest::newRow("Anki export, non-breaking space written as HTML")
            << QByteArray("#separator:tab\n#html:true\n&nbsp;brackets&nbsp;\t[brackets]&nbsp;<br>\n")
            << TransferCard{"brackets", "[brackets]", {}};
        QTest::newRow("Anki export, plain text")
            << QByteArray("#separator:tab\n#html:false\n  dog\t犬  \n") << TransferCard{"dog", "犬", {}};
    }

    void fieldsLoseWhiteSpaceAtBothEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TransferCard, card);
        // The rows share one .csv name, the Anki exports too, so the header has to decide how the
        // file is read.
        const auto cards = CardFileImporter::importFile(fileWith(QStringLiteral("spaces.csv"), bytes));
        QVERIFY2(cards.ok(), qPrintable(cards.ok() ? QString() : cards.failure().message()));
        QCOMPARE(cards.value().first(), card);
    }

    // The encoding of a text file is detected, and said with the contents.
    void textFilesComeInTheirDetectedEncoding_data()
    {
        addColumns<QByteArray, QString, QString>("bytes", "encoding", "question");

        // encode() converts lazily and refers to its encoder, so the QByteArray has to be built
        // while the temporary encoder is alive, within this one expression. Encodings outside
        // Unicode and Latin-1 depend on how Qt was built.
        const auto in = [](const char* encoding, const QString& text) {
            return QByteArray(QStringEncoder(encoding).encode(text));
        };
        QTest::newRow("UTF-8") << QByteArray("問題,答え\n") << "UTF-8"
                               << "問題";
        // These bytes mean the same in UTF-8, windows-1252 and Shift_JIS, so nothing in them
        // decides; UTF-8 is the answer then.
        QTest::newRow("ASCII as UTF-8") << QByteArray("dog,cat\n") << "UTF-8"
                                        << "dog";
        QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xef\xbb\xbf"
                                                                  "crème,cream\n")
                                                    << "UTF-8"
                                                    << "crème";
        QTest::newRow("Windows-1252") << in("windows-1252", QStringLiteral(u"crème,cream\ncafé,coffee\n"))
                                      << "windows-1252"
                                      << "crème";
        // The letters here have the same bytes in both encodings, so the two cannot be told apart,
        // and windows-1252 is the name given.
        QTest::newRow("Latin-1 read as Windows-1252")
            << in("ISO-8859-1", QStringLiteral(u"Straße,street\nMüller,miller\nGrüße,greetings\n")) << "windows-1252"
            << "Straße";
        QTest::newRow("Shift_JIS, one short line") << in("Shift_JIS", QStringLiteral(u"りんご,apple\n")) << "Shift_JIS"
                                                   << "りんご";
        QTest::newRow("Shift_JIS, a spreadsheet's rows")
            << in("Shift_JIS", QStringLiteral(u"犬,いぬ\n猫,ねこ\n鳥,とり\n馬,うま\n牛,うし\n林檎,りんご\n"))
            << "Shift_JIS"
            << "犬";
        QTest::newRow("EUC-JP") << in("EUC-JP",
                                      QStringLiteral(u"犬,いぬ\n猫,ねこ\n鳥,とり\n馬,うま\n牛,うし\n林檎,りんご\n"))
                                << "EUC-JP"
                                << "犬";
        // FF FE marks little-endian UTF-16; it is put in front by hand and must not turn up in the
        // first field.
        QTest::newRow("UTF-16 with byte order mark")
            << QByteArray("\xff\xfe") + in("UTF-16LE", QStringLiteral(u"犬,いぬ\n")) << "UTF-16LE"
            << "犬";
    }

    void textFilesComeInTheirDetectedEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QFETCH(QString, question);
        const auto read = CardFileImporter::readFile(fileWith(QStringLiteral("words.csv"), bytes));
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        QCOMPARE(read.value().encoding, encoding);
        // The detected name must also be one of those offered, so the list and the detection have
        // to change together.
        QVERIFY(TextEncoding::kOffered.contains(encoding));
        QVERIFY(read.value().isDelimited());
        QCOMPARE(read.value().rows->first().fields.first(), question);
    }

    // The user may name another encoding; the file is then read in that one.
    void aChosenEncodingReadsTheFileAgain()
    {
        const QString path
            = fileWith(QStringLiteral("cream.csv"),
                       QByteArray(QStringEncoder("windows-1252").encode(QStringLiteral(u"crème,cream\n"))));
        const auto detected = CardFileImporter::readFile(path);
        QVERIFY(detected.ok());
        QCOMPARE(detected.value().rows->first().fields.first(), QStringLiteral(u"crème"));

        // In windows-1252 è is the byte E8, followed here by 6D for m; Shift_JIS reads the two
        // bytes as the one character 鑪, so the wrong choice still succeeds, with other text.
        const auto japanese = CardFileImporter::readFile(path, QStringLiteral("Shift_JIS"));
        QVERIFY(japanese.ok());
        QCOMPARE(japanese.value().encoding, QStringLiteral("Shift_JIS"));
        QCOMPARE(japanese.value().rows->first().fields.first(), QStringLiteral(u"cr鑪e"));

        // In UTF-8, E8 must be followed by two continuation bytes, and m is none; a chosen
        // encoding that does not fit is a failure, with no return to the detected one.
        const auto utf8 = CardFileImporter::readFile(path, QStringLiteral("UTF-8"));
        QVERIFY(!utf8.ok());
        QCOMPARE(utf8.failure().message(), QStringLiteral(u"文字コード UTF-8 の文字として読めません"));
    }

    // A line at fault is named with its file, so that the user opens the right one.
    void lineFaultsNameTheFile_data()
    {
        addColumns<QString, QByteArray, QString>("name", "bytes", "message");

        QTest::newRow("quote left open") << "単語.csv" << QByteArray("q,a\nq2,a2\n\"q3,a3\n")
                                         << "「単語.csv」3 行目: 引用符が閉じていません";
        QTest::newRow("empty answer in an Anki export")
            << "deck.txt" << QByteArray("#separator:tab\n#html:true\nq\ta\nq2\t<br>&nbsp;\n")
            << "「deck.txt」4 行目: 答えが空です";
    }

    void lineFaultsNameTheFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const auto read = CardFileImporter::readFile(fileWith(name, bytes));
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), message);
    }

    void decodesTextFiles_data()
    {
        addColumns<QByteArray, QString>("bytes", "text");

        QTest::newRow("UTF-8") << QByteArray("\xe5\x95\x8f,\xf0\x9f\x98\x80") << QStringLiteral("問,😀");
        QTest::newRow("UTF-8 with byte order mark") << QByteArray("\xef\xbb\xbf"
                                                                  "a,b")
                                                    << QStringLiteral("a,b");
        // The byte 96 cannot begin a character in UTF-8, so that encoding is out from the start.
        QTest::newRow("Shift_JIS") << QByteArray("\x96\xe2\x91\xe8,\x93\x9a\x82\xa6\n")
                                   << QStringLiteral("問題,答え\n");
    }

    void decodesTextFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);

        const auto decoded = TextFile::decode(bytes);
        QVERIFY(decoded.ok());
        QCOMPARE(decoded.value(), text);
    }

    // FF occurs nowhere in UTF-8, and 81 has no character in windows-1252. No single line is at
    // fault, so the place is the file.
    void refusesBytesOfNoKnownEncoding()
    {
        // Not text in any encoding offered: windows-1252 would take "\x82\xff\xfe\x80" as "‚ÿþ€".
        const auto decoded = TextFile::decode(QByteArray("\xff\xff\x81\x81", 4));
        QVERIFY(!decoded.ok());
        QCOMPARE(decoded.failure().place(), TransferFailure::Place::file);
    }
};

// Provides a main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(DelimitedTextTest)
#include "tst_delimited_text.moc"
