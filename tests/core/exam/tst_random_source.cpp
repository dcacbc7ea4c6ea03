#include "exam/random_source.h"

#include <QList>
#include "../support/statistics.h"

#include <QTest>

#include <cstdint>

using namespace rembrix;
using namespace rembrix::testing;

class RandomSourceTest : public QObject {
    Q_OBJECT

private slots:
    // On an 8-bit word every possible draw can be tried. Words that are refused are drawn
    // again, so the result is uniform exactly when every value is reached by the same
    // number of accepted first words.
    void everyValueIsReachedByEquallyManyWords()
    {
        for (unsigned bound = 1; bound <= 255; ++bound) {
            QList<int> acceptedWords(int(bound), 0);
            for (unsigned first = 0; first <= 255; ++first) {
                int calls = 0;
                const auto word = [&]() -> std::uint8_t {
                    // A word that is never refused ends any redraw.
                    return calls++ == 0 ? std::uint8_t(first) : std::uint8_t(255);
                };
                const auto value = RandomSource::uniformBelow<std::uint8_t, std::uint16_t>(std::uint8_t(bound), word);
                QVERIFY(value < bound);
                if (calls == 1)
                    ++acceptedWords[value];
            }
            for (int count : acceptedWords)
                QCOMPARE(count, int(256 / bound));
        }
    }

    void wordsAreDrawnFromTheInjectedSource()
    {
        // 0 falls in the refused part of the lowest bucket (2^32 mod 10 = 6 words).
        QList<quint32> words{0u, 6u, 0x8000'0001u, 0xFFFF'FFFFu};
        RandomSource source([&] { return words.takeFirst(); });
        QCOMPARE(source.nextBelow(10), 0u);
        QCOMPARE(source.nextBelow(10), 5u);
        QCOMPARE(source.nextBelow(10), 9u);
        QVERIFY(words.isEmpty());
    }

    void aBoundOfOneAlwaysGivesZero()
    {
        RandomSource source = RandomSource::seeded(5);
        for (int draw = 0; draw < 100; ++draw)
            QCOMPARE(source.nextBelow(1), 0u);
    }

    // With a bound of 3·2^30, plain modulo makes values below 2^30 twice as likely, and
    // multiplying without rejection makes multiples of 3 twice as likely. Both show up
    // plainly in a few thousand draws.
    void drawsBelowAWideBoundAreUniform()
    {
        RandomSource source = RandomSource::seeded(20240305);
        constexpr quint32 bound = 3u << 30;
        QList<int> byThird(3, 0), byResidue(3, 0);
        for (int draw = 0; draw < 30000; ++draw) {
            const quint32 value = source.nextBelow(bound);
            QVERIFY(value < bound);
            ++byThird[int(value >> 30)];
            ++byResidue[int(value % 3)];
        }
        QVERIFY(chiSquare(byThird) < 13.8); // 2 degrees of freedom, p = 0.001
        QVERIFY(chiSquare(byResidue) < 13.8);
    }

    void drawsBelowASmallBoundAreUniform()
    {
        RandomSource source = RandomSource::seeded(77);
        QList<int> counts(7, 0);
        for (int draw = 0; draw < 70000; ++draw)
            ++counts[int(source.nextBelow(7))];
        QVERIFY(chiSquare(counts) < 22.5); // 6 degrees of freedom, p = 0.001
    }

    void seededSourcesRepeatAndPlatformSourcesDoNot()
    {
        RandomSource a = RandomSource::seeded(42), b = RandomSource::seeded(42);
        RandomSource c, d;
        bool platformSourcesDiffer = false;
        for (int draw = 0; draw < 8; ++draw) {
            QCOMPARE(a.nextBelow(1000000), b.nextBelow(1000000));
            platformSourcesDiffer |= c.nextBelow(0xFFFF'FFFFu) != d.nextBelow(0xFFFF'FFFFu);
        }
        QVERIFY(platformSourcesDiffer);
    }
};

QTEST_GUILESS_MAIN(RandomSourceTest)
#include "tst_random_source.moc"
