/*
 * Wraps a generator as the callable that yields a RandomSource's 32-bit words, which nextBelow
 * passes on to uniformBelow.
 */
#include "random_source.h"

#include <QRandomGenerator>

#include <utility>

namespace rembrix {

namespace {

RandomSource::WordSource wordsOf(QRandomGenerator generator)
{
    // Mutable because generate() advances the captured generator; a copy of the callable carries
    // on the sequence separately.
    return [generator]() mutable { return generator.generate(); };
}

} // namespace

RandomSource::RandomSource() : nextWord_(wordsOf(QRandomGenerator::securelySeeded()))
{
}

RandomSource::RandomSource(WordSource nextWord) : nextWord_(std::move(nextWord))
{
}

RandomSource RandomSource::seeded(quint32 seed)
{
    return RandomSource(wordsOf(QRandomGenerator(seed)));
}

quint32 RandomSource::nextBelow(quint32 bound)
{
    Q_ASSERT(bound >= 1);
    return uniformBelow<quint32, quint64>(bound, nextWord_);
}

} // namespace rembrix
