#pragma once

#include <QtGlobal>

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>

namespace rembrix {

// Uniform integer draws below a bound, on top of any source of random 32-bit words.
// The source is injectable so that drawing can be replayed in tests.
class RandomSource {
public:
    using WordSource = std::function<quint32()>;

    // Seeded from the platform's secure source, so no two runs share a sequence.
    RandomSource();
    explicit RandomSource(WordSource nextWord);

    // A reproducible sequence, for tests and benchmarks.
    static RandomSource seeded(quint32 seed);

    // A value in 0 … bound-1, every value equally likely. bound must be at least 1.
    quint32 nextBelow(quint32 bound);

    // Lemire's multiply-and-reject: the high half of word × bound is the result, and the
    // few words whose low half would make some results one word more likely than others
    // are drawn again. Plain modulo, or the multiply without the rejection, is biased
    // towards some results whenever bound does not divide 2^bits. Generic over the word
    // width so the absence of bias can be checked exhaustively on a narrow word.
    template <std::unsigned_integral Word, std::unsigned_integral Wide, typename Next>
    requires(std::numeric_limits<Wide>::digits >= 2 * std::numeric_limits<Word>::digits) static Word
        uniformBelow(Word bound, Next&& nextWord)
    {
        constexpr int bits = std::numeric_limits<Word>::digits;
        Wide product = Wide(nextWord()) * bound;
        Word low = Word(product);
        if (low < bound) {
            // 2^bits mod bound: how many words of the lowest bucket must be refused.
            const Word threshold = Word(Word(0 - bound) % bound);
            while (low < threshold) {
                product = Wide(nextWord()) * bound;
                low = Word(product);
            }
        }
        return Word(product >> bits);
    }

private:
    WordSource nextWord_;
};

} // namespace rembrix
