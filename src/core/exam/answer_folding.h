#pragma once

#include <QString>

namespace rembrix {

class Test;

// Which differences of form a test lets pass when a typed answer is compared with the
// expected text. Both are off unless the test turns them on, and then texts compare
// exactly as typed.
struct AnswerFolding {
    // Full-width and half-width forms count as one: "１２" is "12", "ｶﾀｶﾅ" is "カタカナ".
    bool ignoreWidth = false;
    // Katakana counts as the hiragana of the same sound: "カタカナ" is "かたかな".
    bool ignoreKana = false;

    static AnswerFolding of(const Test& test);

    bool foldsAnything() const { return ignoreWidth || ignoreKana; }
    // The text in the one form that every text counting as equal to it shares. Returns
    // the text itself, shared, when nothing is folded.
    QString apply(const QString& text) const;
};

} // namespace rembrix
