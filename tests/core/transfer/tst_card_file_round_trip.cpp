/*
 * Writes cards to files and imports them again, to show that the readers undo what the writers
 * escape. The main test runs each format against the same card lists: exportCards picks the
 * writer, the path that the writer reports goes to CardFileImporter, and the cards read are
 * compared with the originals after trimmedTexts. The other tests look at what that comparison
 * leaves out: copied pictures, the exact bytes of a CSV file, telling note exports from plain
 * tables, and missing files. Tests that write do so in temporary folders that vanish when they
 * end.
 */
#include "../support/columns.h"
#include "../support/text_cards.h"
#include "../support/transfer_cards.h"
#include "../support/contents_of.h"
#include "../support/write_file.h"

#include "transfer/card_file_importer.h"
#include "transfer/delimited_text_writer.h"
#include "transfer/kvtml_writer.h"
#include "transfer/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace rembrix;
using namespace rembrix::testing;

Q_DECLARE_METATYPE(QList<TransferCard>)

namespace {

enum class Format { csv, tsv, kvtml };

const char* suffixOf(Format format)
{
    switch (format) {
    case Format::csv: return "csv";
    case Format::tsv: return "tsv";
    case Format::kvtml: return "kvtml";
    }
    return "";
}

ExportResult exportCards(const QList<TransferCard>& cards, const QString& path, Format format)
{
    switch (format) {
    case Format::csv: return DelimitedTextWriter::writeFile(cards, path, DelimitedTextWriter::Format::csv);
    case Format::tsv: return DelimitedTextWriter::writeFile(cards, path, DelimitedTextWriter::Format::tsv);
    case Format::kvtml: break;
    }
    // The kvtml case leaves the switch by break and comes here, to a writer of its own that takes
    // one more text argument.
    return KvtmlWriter::writeFile(cards, path, QStringLiteral("往復"));
}

// Texts that each format has to escape one way or another.
QList<TransferCard> awkwardCards()
{
    // The first pair opens the file, just where a note export has its header lines, and has to
    // come back as a card all the same. Quotes and delimiters try the table formats,
    // "<b>&amp;</b>" the XML of KVTML, and the emoji characters beyond U+FFFF.
    return textCards({
        {"#html:true", "#separator:comma"},
        {"「犬」・dog", "[the] dog・いぬ・[a] hound"},
        {"say \"hi\"", "'single' \"double\" \"\""},
        {"a,b;c\td", "\ttab first, comma; semicolon"},
        {"line1\nline2\n", "crlf1\r\ncrlf2\r\n"},
        {"cr only\rend", "  lead and trail  "},
        {"😀 emoji 🐕‍🦺", "👍🏽"},
        {"\"", "<b>&amp;</b>"},
    });
}

// The cards as an import gives them back: every reader trims the white space at both ends of
// a text, so a tab or a line break there is written out but does not come back.
QList<TransferCard> trimmedTexts(QList<TransferCard> cards)
{
    // The list came by value, so the caller's cards stay as they are. "line1\nline2\n" becomes
    // "line1\nline2": the inner break remains.
    for (TransferCard& card : cards) {
        card.question = card.question.trimmed();
        card.answer = card.answer.trimmed();
    }
    return cards;
}

} // namespace

class CardFileRoundTripTest : public QObject {
    Q_OBJECT

private slots:
    void exportThenImportGivesTheSameCards_data()
    {
        // The format travels as an int, which Qt knows without a declaration, and is cast back in
        // the test.
        addColumns<int, QList<TransferCard>>("format", "cards");

        for (Format format : {Format::csv, Format::tsv, Format::kvtml}) {
            const QByteArray name = suffixOf(format);
            QTest::newRow(name + ", awkward texts") << int(format) << awkwardCards();
            QTest::newRow(name + ", plain texts")
                << int(format) << textCards({{"q1", "a1"}, {"q2", "a2"}, {"q3", "a3"}});
            QTest::newRow(name + ", one card") << int(format) << textCards({{"只", "一枚"}});
        }
    }

    void exportThenImportGivesTheSameCards()
    {
        QFETCH(int, format);
        QFETCH(QList<TransferCard>, cards);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("カード.") + suffixOf(Format(format)));
        const auto written = exportCards(cards, path, Format(format));
        QVERIFY(written.ok());

        const auto read = CardFileImporter::importFile(written.value());

        QVERIFY2(read.ok(), qPrintable(read.ok() ? QString() : read.failure().message()));
        QCOMPARE(read.value(), trimmedTexts(cards));
    }

    void kvtmlKeepsPictures()
    {
        QTemporaryDir library;
        QTemporaryDir target;
        QVERIFY(writeFile(library.filePath("a.png"), "first"));
        QVERIFY(writeFile(library.filePath("b.jpg"), "second"));
        // The card without a picture stands between two that have one, so a picture that slips to
        // a neighbouring card is noticed.
        const QList<TransferCard> original = {
            {"q1", "a1", library.filePath("a.png")},
            {"q2", "a2", {}},
            {"q3", "a3", library.filePath("b.jpg")},
        };

        const auto written = KvtmlWriter::writeFile(original, target.filePath("deck.kvtml"), "deck");
        QVERIFY(written.ok());
        const auto read = CardFileImporter::importFile(written.value());

        QVERIFY(read.ok());
        // Must come before the loop, which indexes the cards read by the positions of the
        // originals; a mismatch ends the test here.
        QCOMPARE(read.value().size(), original.size());
        for (qsizetype i = 0; i < original.size(); ++i) {
            const TransferCard& card = read.value()[i];
            QCOMPARE(card.question, original[i].question);
            QCOMPARE(card.answer, original[i].answer);
            QCOMPARE(card.imagePath.isEmpty(), original[i].imagePath.isEmpty());
            if (!card.imagePath.isEmpty()) {
                // The pictures came from another folder, so a path below target shows that the
                // file was copied and not merely referred to.
                QVERIFY(card.imagePath.startsWith(target.path()));
                QCOMPARE(contentsOf(card.imagePath), contentsOf(original[i].imagePath));
            }
        }
    }

    // Pictures of the same file name from different folders must not overwrite each other.
    void kvtmlKeepsPicturesOfTheSameName()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QTemporaryDir target;
        QVERIFY(writeFile(first.filePath("same.png"), "one"));
        QVERIFY(writeFile(second.filePath("same.png"), "two"));
        const QList<TransferCard> original
            = {{"q1", "a1", first.filePath("same.png")}, {"q2", "a2", second.filePath("same.png")}};

        const auto written = KvtmlWriter::writeFile(original, target.filePath("deck.kvtml"), "deck");
        QVERIFY(written.ok());
        const auto read = CardFileImporter::importFile(written.value());

        QVERIFY(read.ok());
        QCOMPARE(contentsOf(read.value()[0].imagePath), QByteArray("one"));
        QCOMPARE(contentsOf(read.value()[1].imagePath), QByteArray("two"));
    }

    void csvOpensWithAByteOrderMarkAndCrlf()
    {
        QTemporaryDir folder;
        const auto written = DelimitedTextWriter::writeFile(textCards({{"問", "答"}}), folder.filePath("x.csv"),
                                                            DelimitedTextWriter::Format::csv);
        QVERIFY(written.ok());
        // The byte order mark EF BB BF, then three UTF-8 bytes for each of the two characters with
        // a comma between, then CR LF; these fields need no quotes and get none.
        QCOMPARE(contentsOf(written.value()), QByteArray("\xef\xbb\xbf\xe5\x95\x8f,\xe7\xad\x94\r\n"));
    }

    // A text file is taken for a note export by its header alone, whatever its name.
    void importerTellsNoteExportsFromPlainTables()
    {
        QTemporaryDir folder;
        const QString exported = folder.filePath("notes.txt");
        const QString table = folder.filePath("table.txt");
        // Both files have the same suffix and the same record, so the header lines alone make
        // "&lt;" turn into "<" in one and stay in the other.
        QVERIFY(TextFile::write(exported, "#separator:tab\n#html:true\na&lt;b\tc\n", TextFile::Bom::without).ok());
        QVERIFY(TextFile::write(table, "a&lt;b\tc\n", TextFile::Bom::without).ok());

        const auto fromExport = CardFileImporter::importFile(exported);
        const auto fromTable = CardFileImporter::importFile(table);

        QVERIFY(fromExport.ok() && fromTable.ok());
        QCOMPARE(fromExport.value(), textCards({{"a<b", "c"}}));
        QCOMPARE(fromTable.value(), textCards({{"a&lt;b", "c"}}));
    }

    void missingFileIsAResult()
    {
        for (const char* name : {"none.csv", "none.kvtml"}) {
            const auto read = CardFileImporter::importFile(QDir::temp().filePath(QString("rembrix-") + name));
            QVERIFY(!read.ok());
            // The place is the file itself, not a line, for the table name and the KVTML name
            // alike.
            QCOMPARE(read.failure().place(), TransferFailure::Place::file);
        }
    }
};

QTEST_GUILESS_MAIN(CardFileRoundTripTest)
#include "tst_card_file_round_trip.moc"
