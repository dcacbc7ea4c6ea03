/*
 * Pins down the bytes that the collection schemas write for tests, questions and records, and
 * checks that they read back. A record starts with a 2-byte static size, followed by fixed-width
 * slots and then a dynamic section with texts and lists, to which 3-byte positions in the slots
 * point. The tests build a slot layout, serialize an object with it, inspect the bytes by hand and
 * deserialize them with the same or a newer layout. Changing any number expected here means that
 * data written earlier is read differently.
 */
#include "model/store_error.h"
#include "store/question_collection.h"
#include "store/record_collection.h"
#include "store/test_collection.h"

#include <QTest>
#include <QtEndian>

using namespace rembrix;

namespace {

// Slots laid out one after another from offset 2, as a fresh store assigns them.
SlotOffsets packed(const CollectionDescription& collection)
{
    SlotOffsets layout;
    for (const PropertyDescription& property : collection.properties) {
        // The running static size is the offset of the next slot. It starts at 2 because the first
        // two bytes of a record hold the static size itself.
        layout.offsets.push_back(layout.staticSize);
        layout.staticSize += slotWidth(property.type);
    }
    return layout;
}

// Reads a little-endian 3-byte number: the bytes 03 01 00 give 3 + 256 = 259. The three bytes must
// lie within the array, as nothing is checked here.
qsizetype uint24At(const QByteArray& bytes, qsizetype position)
{
    // Plain char may be signed, and a byte from 0x80 up would then become negative and spoil the
    // sum.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData() + position);
    return p[0] | (p[1] << 8) | (p[2] << 16);
}

// Writes the object the way a store would, with the writer's room taken from the schema's own
// estimate. The result has the length really used, not the estimated one.
template <typename T>
QByteArray serialized(const CollectionSchema<T>& schema, const T& object, const SlotOffsets& layout)
{
    ByteWriter writer(layout, schema.estimateSize(object, layout));
    schema.serialize(object, writer, layout);
    return writer.takeBytes();
}

QStringList names(const QStringList& list)
{
    return list;
}

// Property ids follow the names' order and shift when a property is added, so the tests
// of the test collection look them up by name.
int testProperty(const char* name)
{
    return testCollection().description.propertyId(QString::fromLatin1(name));
}

} // namespace

class ByteLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void testRecordLayoutAndRoundTrip()
    {
        const auto& schema = testCollection();
        const SlotOffsets layout = packed(schema.description);
        Test test(7, QStringLiteral("英単語"), {.allowError = true, .ignoreKana = true});
        const QByteArray bytes = serialized(schema, test, layout);

        QCOMPARE(qFromLittleEndian<quint16>(bytes.constData()), layout.staticSize);
        // A bool slot holds 2 for true and 1 for false, so a zero byte is neither.
        QCOMPARE(bytes[layout[testProperty("allowError")]], char(2)); // true
        QCOMPARE(bytes[layout[testProperty("flipTerms")]], char(1)); // false
        QCOMPARE(qFromLittleEndian<qint64>(bytes.constData() + layout[testProperty("hashCode")]), test.identityHash());
        QCOMPARE(bytes[layout[testProperty("ignoreKana")]], char(2));
        QCOMPARE(bytes[layout[testProperty("ignoreWidth")]], char(1));
        // An absent date is stored as the value that also marks an unassigned id, since the slot
        // has no separate flag for it.
        QCOMPARE(qFromLittleEndian<qint64>(bytes.constData() + layout[testProperty("lastTestDate")]),
                 kUnassignedId); // no date
        QCOMPARE(qFromLittleEndian<qint64>(bytes.constData() + layout[testProperty("order")]), 7);
        // The slot holds the position of the text counted from the start of the record. The title
        // is the only dynamic property of a test, so its entry begins right after the static part.
        const qsizetype titleAt = uint24At(bytes, layout[testProperty("title")]);
        QCOMPARE(titleAt, layout.staticSize);
        QCOMPARE(uint24At(bytes, titleAt), 9); // three kanji, three UTF-8 bytes each
        // The static part, a 3-byte length and the nine bytes of text, with no padding or
        // terminator.
        QCOMPARE(bytes.size(), layout.staticSize + 3 + 9);

        // The id is not part of the bytes; the caller passes it in, and the object read back takes
        // it from there.
        const auto read = schema.deserialize(42, ByteReader(bytes), layout);
        QCOMPARE(read->id(), 42);
        QCOMPARE(read->title(), test.title());
        QCOMPARE(read->order(), 7);
        QVERIFY(read->allowError() && !read->flipTerms() && !read->lastTestDate());
        QVERIFY(read->ignoreKana() && !read->ignoreWidth());
    }

    void estimatesAreUpperBounds()
    {
        const SlotOffsets testLayout = packed(testCollection().description);
        const Test test(0, QStringLiteral("0123456789"));
        // 33 is the 3-byte length plus three bytes for each of the ten characters, the most a
        // UTF-16 unit can need. The text is ASCII, so writing it takes 13. A surrogate pair needs
        // four bytes for two units and stays below the bound too.
        QCOMPARE(testCollection().estimateSize(test, testLayout), testLayout.staticSize + 33);

        const SlotOffsets questionLayout = packed(questionCollection().description);
        const Question empty("", {}, 0, "");
        // The answer, the image list and the question take a 3-byte length or count each, even
        // when empty.
        QCOMPARE(questionCollection().estimateSize(empty, questionLayout), questionLayout.staticSize + 9);
        // The dynamic part written here is 30 bytes: 3 + 6 for each of the two texts, and 3 + 2 *
        // 3 + 3 for the list with its count, two lengths and three letters.
        const Question full(QStringLiteral("答え"), {"a", "bc"}, 0, QStringLiteral("問題"));
        QVERIFY(serialized(questionCollection(), full, questionLayout).size()
                <= questionCollection().estimateSize(full, questionLayout));
        // A record has no texts or lists, so its estimate is exact.
        QCOMPARE(recordCollection().estimateSize(Record(0, currentInstant()), packed(recordCollection().description)),
                 packed(recordCollection().description).staticSize);
    }

    void stringListLayout()
    {
        const auto& schema = questionCollection();
        const SlotOffsets layout = packed(schema.description);
        const QString name1 = "0f0e8e2a-1d3b-11ef-8a4b-0242ac120002";
        const QString name2 = "1f0e8e2a-1d3b-11ef-8a4b-0242ac120002";
        const Question card("", {name1, name2}, 0, "");
        const QByteArray bytes = serialized(schema, card, layout);

        // Question properties are addressed by number in these tests: 1 is the answer, 3 the
        // images.
        const qsizetype listAt = uint24At(bytes, layout[3]);
        QCOMPARE(listAt, layout.staticSize + 3); // after the answer's empty entry
        QCOMPARE(uint24At(bytes, listAt), 2);
        // The length of a list item is stored one higher than it is: each name has 36 characters,
        // giving 37. The lengths of plain texts are stored as they are.
        QCOMPARE(uint24At(bytes, listAt + 3), 37);
        QCOMPARE(uint24At(bytes, listAt + 6), 37);
        // The count and the two lengths fill the first nine bytes of the list. The names follow
        // back to back, 2 * 36 = 72 bytes, so they can be told apart only by their lengths.
        QCOMPARE(bytes.mid(listAt + 9, 72), (name1 + name2).toUtf8());

        auto read = schema.deserialize(1, ByteReader(bytes), layout);
        QCOMPARE(read->images(), (QStringList{name1, name2}));
        read->images().append("x"); // the list read back can grow and shrink
        read->images().removeFirst();
        QCOMPARE(read->images(), (QStringList{name2, "x"}));
    }

    void emptyTextsAreValuesNotAbsence()
    {
        const auto& schema = questionCollection();
        const SlotOffsets layout = packed(schema.description);
        const QByteArray bytes = serialized(schema, Question("", {}, 3, ""), layout);
        // An empty answer still gets a position, and the entry found there has length 0. A slot
        // left at 0 would be a different case.
        QVERIFY(uint24At(bytes, layout[1]) != 0);
        QCOMPARE(uint24At(bytes, uint24At(bytes, layout[1])), 0);
        const auto read = schema.deserialize(1, ByteReader(bytes), layout);
        QVERIFY(read->answer().isEmpty() && read->question().isEmpty() && read->images().isEmpty());
        QCOMPARE(read->order(), 3);
    }

    void recordsOfShorterDescriptionsReadAsAbsent()
    {
        // A question written when only answer, order and question existed; the newer
        // properties got slots after the old static size.
        SlotOffsets oldLayout{{0, 2, 0, 0, 5, 13, 0}, 16};
        // In the old layout the answer takes offsets 2 to 4, the order 5 to 12 and the question 13
        // to 15, which makes a static size of 16. The zeros belong to properties that did not
        // exist and are not written.
        ByteWriter writer(oldLayout);
        writer.writeString(2, "answer");
        writer.writeLong(5, 4);
        writer.writeString(13, "question");
        const QByteArray bytes = writer.takeBytes();

        // The four newer slots are 8, 1, 3 and 1 bytes wide and fill offsets 16 to 28. In the old
        // record those offsets already hold the answer's entry, so the reader must go by the
        // static size in the header, 16, and not by the length of the record. Otherwise it would
        // take text bytes for values.
        const SlotOffsets newLayout{{16, 2, 24, 25, 5, 13, 28}, 29};
        const auto read = questionCollection().deserialize(9, ByteReader(bytes), newLayout);
        QCOMPARE(read->answer(), "answer");
        QCOMPARE(read->question(), "question");
        QCOMPARE(read->order(), 4);
        QCOMPARE(read->allowedMistakes(), 0);
        QVERIFY(!read->archived());
        QVERIFY(!read->verbatim());
        QVERIFY(read->images().isEmpty());
        // Reading a single property has to apply the same rule: offset 16 lies outside the old
        // static part and gives 0.
        QCOMPARE(std::get<std::int64_t>(questionCollection().deserializeProp(ByteReader(bytes), 0, 16)), 0);
    }

    void dateTimesKeepTheirInstant()
    {
        const SlotOffsets layout = packed(recordCollection().description);
        const Instant when = instantFromMicroseconds(1709647620123456); // 2024-03-05T14:07:00.123456Z
        const QByteArray bytes = serialized(recordCollection(), Record(1, when), layout);
        // The slot holds whole microseconds since 1970, so the last three digits, 456, survive; a
        // millisecond clock would lose them.
        QCOMPARE(qFromLittleEndian<qint64>(bytes.constData() + layout[1]), 1709647620123456);
        QVERIFY(recordCollection().deserialize(1, ByteReader(bytes), layout)->time() == when);

        // Without a time the record reads as the start of 1970.
        ByteWriter withoutTime(layout);
        withoutTime.writeLong(layout[0], 0);
        withoutTime.writeDateTime(layout[1], std::nullopt);
        const auto read = recordCollection().deserialize(1, ByteReader(withoutTime.takeBytes()), layout);
        // The time of a record is not optional, unlike the last date of a test, so an absent one
        // needs a substitute value.
        QCOMPARE(microsecondsSinceEpoch(read->time()), 0);

        Test test(0, "t");
        test.setLastTestDate(when);
        const SlotOffsets testLayout = packed(testCollection().description);
        const auto readTest
            = testCollection().deserialize(1, ByteReader(serialized(testCollection(), test, testLayout)), testLayout);
        QVERIFY(readTest->lastTestDate() == when);
    }

    void singlePropertyReads()
    {
        const SlotOffsets layout = packed(testCollection().description);
        Test test(-3, "title", {.flipTerms = true, .ignoreWidth = true});
        const QByteArray bytes = serialized(testCollection(), test, layout);
        const ByteReader reader(bytes);
        const auto property = [&](const char* name) {
            // The same id picks both the property's type and its slot, so the two cannot get out
            // of step.
            const int id = testProperty(name);
            return testCollection().deserializeProp(reader, id, layout[id]);
        };
        // std::get throws when the variant holds another type, so these lines check the type of
        // the result as well as its value.
        QCOMPARE(std::get<bool>(property("flipTerms")), true);
        QCOMPARE(std::get<std::int64_t>(property("hashCode")), test.identityHash());
        QCOMPARE(std::get<bool>(property("ignoreWidth")), true);
        QCOMPARE(std::get<bool>(property("ignoreKana")), false);
        // An absent value comes back as the empty alternative of the variant, not as a date at
        // some default instant.
        QVERIFY(std::holds_alternative<std::monostate>(property("lastTestDate")));
        // A negative order has to keep its sign through the eight bytes.
        QCOMPARE(std::get<std::int64_t>(property("order")), -3);
        QCOMPARE(std::get<QString>(property("title")), "title");
        // Ids run from 0 to the number of properties less one, so the count itself is the first
        // unknown id, and stays so when properties are added.
        const int unknown = int(testCollection().description.properties.size());
        try {
            testCollection().deserializeProp(reader, unknown, 0);
            QFAIL("an unknown property must fail");
        } catch (const StoreError& error) {
            QCOMPARE(QString(error.what()), "Unknown property with id " + QString::number(unknown));
        }
        // The reader holds the bytes of a test, which does not matter here: the id is refused by
        // the collection, as records have just the properties 0 and 1.
        QVERIFY_THROWS_EXCEPTION(StoreError, recordCollection().deserializeProp(reader, 2, 0));
        QVERIFY_THROWS_EXCEPTION(StoreError, questionCollection().deserializeProp(reader, -1, 0));
    }

    // Texts and list items are stored as QString::toUtf8 gives them, byte for byte, also where
    // a text has surrogates that do not pair up.
    void textsAreStoredAsTheirUtf8_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("kanji") << QStringLiteral("英単語");
        QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFx");
        QTest::newRow("surrogate pair") << QStringLiteral("a\U0001F600b");
        QTest::newRow("lone high surrogate at the end") << QStringLiteral("end") + QChar(0xD83D);
        QTest::newRow("lone low surrogate inside") << QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("語");
    }

    void textsAreStoredAsTheirUtf8()
    {
        QFETCH(QString, text);
        const SlotOffsets layout = packed(questionCollection().description);
        const Question card(text, {text, QStringLiteral("x"), text}, 0, QString());
        const QByteArray bytes = serialized(questionCollection(), card, layout);
        // The expected bytes come from toUtf8() itself, so the test holds whatever Qt writes for a
        // surrogate without a partner.
        const QByteArray utf8 = text.toUtf8();

        const qsizetype answerAt = uint24At(bytes, layout[1]);
        QCOMPARE(uint24At(bytes, answerAt), utf8.size());
        QCOMPARE(bytes.mid(answerAt + 3, utf8.size()), utf8);
        const qsizetype listAt = uint24At(bytes, layout[3]);
        QCOMPARE(uint24At(bytes, listAt), 3);
        // With the empty row this length is 1, not 0, because of the added one.
        QCOMPARE(uint24At(bytes, listAt + 3), utf8.size() + 1);
        QCOMPARE(uint24At(bytes, listAt + 6), 2);
        QCOMPARE(uint24At(bytes, listAt + 9), utf8.size() + 1);
        // The texts start after the count and three lengths, 4 * 3 = 12 bytes. The lone "x"
        // between the two copies would move if a length were wrong.
        QCOMPARE(bytes.mid(listAt + 12, 2 * utf8.size() + 1), utf8 + "x" + utf8);
    }

    // Texts read back exactly as they were written, whatever characters they hold.
    void textsReadAsWritten_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("plain words");
        QTest::newRow("kanji and kana") << QStringLiteral("英単語・かな");
        // A decoder may take a leading byte-order mark for a signature and drop it. Here it
        // belongs to the title and must come back.
        QTest::newRow("leading byte-order mark") << QStringLiteral("\uFEFFtitle");
        QTest::newRow("byte-order mark alone") << QStringLiteral("\uFEFF");
        // This character is also what decoders put in place of bad input, so the reader cannot
        // take its presence alone as a sign of an error.
        QTest::newRow("replacement character") << QStringLiteral("a\uFFFDb");
        QTest::newRow("non-character") << QStringLiteral("\uFFFE\uFFFF");
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F600 smile");
    }

    void textsReadAsWritten()
    {
        QFETCH(QString, title);
        const SlotOffsets layout = packed(testCollection().description);
        const QByteArray bytes = serialized(testCollection(), Test(0, title), layout);
        QCOMPARE(testCollection().deserialize(1, ByteReader(bytes), layout)->title(), title);
    }

    void malformedRecordsFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const SlotOffsets layout = packed(testCollection().description);
        // The title is the last thing in the record, so the final three bytes are the letters a, b
        // and c. The rows below damage these and leave the length in front of them correct.
        const QByteArray good = serialized(testCollection(), Test(0, "abc"), layout);
        QByteArray badUtf8 = good;
        badUtf8[badUtf8.size() - 2] = char(0xC3); // a lead byte followed by an ASCII byte
        QByteArray overlong = good;
        // C0 80 is a two-byte spelling of the character zero, which UTF-8 requires to be written
        // as a single byte.
        overlong[overlong.size() - 2] = char(0xC0);
        overlong[overlong.size() - 1] = char(0x80);
        QTest::newRow("invalid utf-8") << badUtf8;
        // A text that holds the replacement character itself must still be checked.
        QByteArray besideReplacement = serialized(testCollection(), Test(0, QStringLiteral("\uFFFDabc")), layout);
        // The record ends in abc again, so this hits the b and leaves the genuine replacement
        // character before it intact.
        besideReplacement[besideReplacement.size() - 2] = char(0xC3);
        QTest::newRow("invalid utf-8 beside a replacement character") << besideReplacement;
        QByteArray surrogate = good;
        // These bytes spell U+D800, a surrogate half, which UTF-8 does not allow. Three bytes
        // replace three, so the record keeps its length.
        surrogate.replace(surrogate.size() - 3, 3, "\xED\xA0\x80");
        QTest::newRow("encoded surrogate") << surrogate;
        QByteArray cutShort = serialized(testCollection(), Test(0, QStringLiteral("a語")), layout);
        cutShort[cutShort.size() - 1] = 'x'; // the kanji loses its last byte
        QTest::newRow("sequence cut short") << cutShort;
        QTest::newRow("overlong utf-8") << overlong;
        // The length still says three bytes, but two are left.
        QTest::newRow("truncated dynamic section") << good.left(good.size() - 1);
        // The header promises more static bytes than there are, so the last slot would be read
        // past the end.
        QTest::newRow("shorter than its static size") << good.left(layout.staticSize - 1);
        // One byte cannot hold the 2-byte static size.
        QTest::newRow("no header") << QByteArray(1, '\0');
    }

    void malformedRecordsFail()
    {
        QFETCH(QByteArray, bytes);
        const SlotOffsets layout = packed(testCollection().description);
        QVERIFY_THROWS_EXCEPTION(StoreError, testCollection().deserialize(1, ByteReader(bytes), layout));
    }

    void oversizedObjectsCannotBeWritten()
    {
        const SlotOffsets layout = packed(questionCollection().description);
        // 6 Mi kanji are 18 MiB of UTF-8: more than a 3-byte length can hold.
        const Question huge(QString(6 * 1024 * 1024, QChar(0x6F22)), {}, 0, "");
        // Making the writer lies outside the check for an exception, so a large estimate alone
        // must not throw; the refusal has to come from serialize().
        ByteWriter writer(layout, questionCollection().estimateSize(huge, layout));
        QVERIFY_THROWS_EXCEPTION(StoreError, questionCollection().serialize(huge, writer, layout));

        // Two texts that fit one by one but not together.
        const Question twoHalves(QString(9 * 1024 * 1024, 'a'), {}, 0, QString(9 * 1024 * 1024, 'b'));
        // Each text has 9437184 bytes, below the 3-byte limit of 16777215, and whichever comes
        // second still starts at a position that fits. The record would end near 18.9 million, so
        // its total size has to be checked and not just the single lengths.
        ByteWriter second(layout);
        QVERIFY_THROWS_EXCEPTION(StoreError, questionCollection().serialize(twoHalves, second, layout));

        const Question fits(QString(1024 * 1024, 'a'), {}, 0, "");
        // Made without an estimate, this writer has to grow to take the 1 MiB answer.
        ByteWriter third(layout);
        questionCollection().serialize(fits, third, layout);
        QCOMPARE(questionCollection().deserialize(1, ByteReader(third.takeBytes()), layout)->answer().size(),
                 1024 * 1024);
    }
};

QTEST_GUILESS_MAIN(ByteLayoutTest)
#include "tst_byte_layout.moc"
