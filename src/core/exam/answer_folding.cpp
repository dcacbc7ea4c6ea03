#include "answer_folding.h"

#include "model/test.h"

namespace rembrix {

namespace {

// Katakana sits 0x60 above the hiragana of the same sound, from small a (U+30A1) to
// small ke (U+30F6), and so do the iteration marks ヽヾ (U+30FD, U+30FE). The few
// katakana without a hiragana form (ヷ to ヺ, ヿ), the middle dot and the long vowel
// mark, which both scripts use, stay as they are.
char16_t hiraganaOf(char16_t c)
{
    const bool paired = (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE;
    return paired ? char16_t(c - 0x60) : c;
}

} // namespace

AnswerFolding AnswerFolding::of(const Test& test)
{
    return {.ignoreWidth = test.ignoreWidth(), .ignoreKana = test.ignoreKana()};
}

QString AnswerFolding::apply(const QString& text) const
{
    // Width first: half-width katakana becomes katakana here, which the kana fold then
    // turns into hiragana.
    QString folded = ignoreWidth ? text.normalized(QString::NormalizationForm_KC) : text;
    if (ignoreKana) {
        for (QChar& c : folded)
            c = QChar(hiraganaOf(c.unicode()));
    }
    return folded;
}

} // namespace rembrix
