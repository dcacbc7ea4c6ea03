/*
 * Checks how an Anki text export becomes cards, first the HTML conversion by itself and then the
 * whole reader with its header lines, field splitting and faults. Qt Test calls a test slot once
 * per row of the slot with the same name plus "_data", and QFETCH picks up the row's values by
 * column name. Rows must therefore stream their values in the order and with the types given to
 * addColumns. A read gives either cards or a failure, so the tests settle ok() before they touch
 * value() or the failure's message.
 */
#include "../support/columns.h"
#include "../support/text_cards.h"
#include "../support/transfer_cards.h"

#include "transfer/anki_text_reader.h"
#include "transfer/html_text.h"

#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

// Makes the list known to Qt's meta-type system, which carries the values from a data row to
// QFETCH.
Q_DECLARE_METATYPE(QList<TransferCard>)

class AnkiTextTest : public QObject {
    Q_OBJECT

private slots:
    void htmlBecomesPlainText_data()
    {
        addColumns<QString, QString>("html", "text");

        QTest::newRow("line break tags") << "a<br>b<BR/>c<br />d"
                                         << "a\nb\nc\nd";
        // The end of one block and the start of the next ask for a line break each, yet only one
        // comes out, and none at the two ends of the text.
        QTest::newRow("blocks start lines") << "<div>a</div><div>b</div><p>c</p>"
                                            << "a\nb\nc";
        QTest::newRow("no doubled break before a block") << "a<br><div>b</div>"
                                                         << "a\nb";
        QTest::newRow("tags dropped") << "<b>bold</b> <span style=\"x\">and</span> <i>it</i>"
                                      << "bold and it";
        QTest::newRow("named references") << "&amp;&lt;&gt;&quot;&apos;"
                                          << "&<>\"'";
        QTest::newRow("non-breaking spaces become spaces") << "a&nbsp;b&#160;c"
                                                           << "a b c";
        // 39 is the apostrophe, hexadecimal 41 is A, and 128512 lies above U+FFFF, so it has to
        // become a surrogate pair in the QString.
        QTest::newRow("numeric references") << "&#39;&#x41;&#X3042;&#128512;"
                                            << "'Aあ😀";
        // 55296 is 0xD800, half of a surrogate pair and no character by itself; like the null
        // character it stays as written instead of being decoded.
        QTest::newRow("unknown or broken references stay") << "&copy; &#xZZ; & b; &#0; &#55296;"
                                                           << "&copy; &#xZZ; & b; &#0; &#55296;";
        QTest::newRow("a lone angle bracket stays") << "1 < 2 and 3 <"
                                                    << "1 < 2 and 3 <";
        // The "<b" within the script would look like a tag, so the contents have to be passed over
        // up to the closing tag.
        QTest::newRow("style and script contents dropped")
            << "<style>.c{color:red}</style>x<script>if (a<b) {}</script>y"
            << "xy";
        QTest::newRow("literal line breaks and tabs are spaces") << "VERB\n\n1\topen up"
                                                                 << "VERB 1 open up";
        QTest::newRow("a run of spaces is one") << "a  \t b"
                                                << "a b";
        QTest::newRow("no space at the start of a line") << "a<br>\n  b"
                                                         << "a\nb";
        QTest::newRow("no space before a line break") << "a  <br>b"
                                                      << "a\nb";
        QTest::newRow("block ends start lines") << "<div>a</div>b"
                                                << "a\nb";
        // Line breaks and indentation between the tags leave neither spaces nor empty lines
        // behind.
        QTest::newRow("indented list") << "<ul>\n  <li>one</li>\n  <li>two</li>\n</ul>\n"
                                       << "one\ntwo";
        QTest::newRow("headings are blocks") << "<h1>Title</h1>text"
                                             << "Title\ntext";
        QTest::newRow("brackets and middle dots untouched") << "[a]・b"
                                                            << "[a]・b";
    }

    void htmlBecomesPlainText()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);

        QCOMPARE(HtmlText::toPlainText(html), text);
    }

    void readsNoteExports_data()
    {
        addColumns<QString, QList<TransferCard>>("text", "cards");

        QTest::newRow("tab with HTML") << "#separator:tab\n#html:true\nA<br>B\tx &amp; y\n"
                                       << textCards({{"A\nB", "x & y"}});
        QTest::newRow("HTML kept as text when the header says so")
            << "#separator:Tab\r\n#html:false\r\n<b>a</b>\tb &amp; c\r\n"
            << textCards({{"<b>a</b>", "b &amp; c"}});
        QTest::newRow("named separator") << "#separator:Semicolon\n#html:false\na,1;b\n" << textCards({{"a,1", "b"}});
        QTest::newRow("separator given as a character") << "#separator:|\na|b\n" << textCards({{"a", "b"}});
        QTest::newRow("separator told from the text without its header") << "#html:false\na;b\nc;d\n"
                                                                         << textCards({{"a", "b"}, {"c", "d"}});
        QTest::newRow("quoted fields with doubled quotes and line breaks")
            << "#separator:tab\n#html:false\n\"say \"\"hi\"\"\"\t\"two\nlines\"\n"
            << textCards({{"say \"hi\"", "two\nlines"}});
        // Column numbers count from 1: taking 1, 2, 3 and 6 out of the six fields leaves the
        // fourth and fifth as question and answer.
        QTest::newRow("guid, notetype, deck and tags columns left out")
            << "#separator:tab\n#html:true\n#guid column:1\n#notetype column:2\n#deck column:3\n#tags column:6\n"
               "g1\tBasic\tDeck\tq\ta\ttag1 tag2\n"
            << textCards({{"q", "a"}});
        QTest::newRow("other headers and extra fields ignored")
            << "#separator:tab\n#html:false\n#columns:Front\tBack\tExtra\n#notetype:Basic\nq\ta\tmore\n\nq2\ta2\n"
            << textCards({{"q", "a"}, {"q2", "a2"}});
    }

    void readsNoteExports()
    {
        QFETCH(QString, text);
        QFETCH(QList<TransferCard>, cards);

        const auto read = AnkiTextReader::fromText(text);
        // The conditional keeps failure() from being called on a successful result.
        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        QCOMPARE(read.value(), cards);
    }

    void faultsNameTheLineOfTheFile_data()
    {
        addColumns<QString, QString>("text", "message");

        QTest::newRow("unknown separator") << "#separator:Foo\na\tb"
                                           << "1 行目: 区切り文字「Foo」には対応していません";
        QTest::newRow("html neither true nor false") << "#separator:tab\n#html:maybe\na\tb"
                                                     << "2 行目: html の値は true か false です";
        QTest::newRow("bad column number") << "#separator:tab\n#guid column:x\na\tb"
                                           << "2 行目: 列の番号「x」が正しくありません";
        QTest::newRow("header lines are counted") << "#separator:tab\n#html:false\nq\ta\nq2\t\"open"
                                                  << "4 行目: 引用符が閉じていません";
        // The break and the non-breaking space turn into nothing but white space, so the answer
        // has to be judged empty after the conversion, not before.
        QTest::newRow("answer empty once HTML is dropped") << "#separator:tab\n#html:true\nq\ta\nq2\t<br>&nbsp;"
                                                           << "4 行目: 答えが空です";
        // The row has two fields, but the guid column is taken out first and leaves only the
        // question.
        QTest::newRow("only the guid and a question") << "#separator:tab\n#guid column:1\ng\tq"
                                                      << "3 行目: 答えの欄がありません";
    }

    void faultsNameTheLineOfTheFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);

        const auto read = AnkiTextReader::fromText(text);
        QVERIFY(!read.ok());
        QCOMPARE(read.failure().message(), message);
    }
};

QTEST_GUILESS_MAIN(AnkiTextTest)
#include "tst_anki_text.moc"
