#pragma once

#include <QString>

namespace rembrix {

// One card as it travels through a file: its two texts and at most one picture.
struct TransferCard {
    QString question;
    QString answer;
    // The absolute path of an existing image file, or empty when the card has none.
    QString imagePath;
    // The answer texts are to be taken as written (Question::verbatim).
    bool verbatim = false;

    friend bool operator==(const TransferCard&, const TransferCard&) = default;
};

} // namespace rembrix
