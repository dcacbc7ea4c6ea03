#include "text_encoding.h"

#include <QHash>
#include <QStringDecoder>

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>

namespace rembrix {

namespace {

// libuchardet reads this much of a file at most: enough for a confident guess, and a large
// file is not read twice over.
constexpr qsizetype kDetectionBytes = 256 * 1024;

struct DetectorDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

// libuchardet names encodings its own way; these are the ones the offered encodings stand
// for. Latin-1 is read as windows-1252, which holds it and adds the quotes and dashes
// Windows programs write.
QString offeredFor(const QByteArray& guess)
{
    static const QHash<QByteArray, QString> names = {
        {"UTF-8", QStringLiteral("UTF-8")},
        {"ASCII", QStringLiteral("UTF-8")},
        {"SHIFT_JIS", QStringLiteral("Shift_JIS")},
        {"CP932", QStringLiteral("Shift_JIS")},
        {"EUC-JP", QStringLiteral("EUC-JP")},
        {"WINDOWS-1252", QStringLiteral("windows-1252")},
        {"ISO-8859-1", QStringLiteral("windows-1252")},
        {"ISO-8859-15", QStringLiteral("windows-1252")},
        {"UTF-16LE", QStringLiteral("UTF-16LE")},
        {"UTF-16BE", QStringLiteral("UTF-16BE")},
    };
    return names.value(guess.toUpper());
}

QByteArray guessOf(const QByteArray& bytes)
{
    std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (!detector)
        return {};
    const QByteArray head = bytes.first(std::min(bytes.size(), kDetectionBytes));
    if (uchardet_handle_data(detector.get(), head.constData(), std::size_t(head.size())) != 0)
        return {};
    uchardet_data_end(detector.get());
    return QByteArray(uchardet_get_charset(detector.get()));
}

std::optional<QString> byteOrderMarkOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16BE");
    return std::nullopt;
}

// Japanese text written with kana: a few lines of Shift_JIS or EUC-JP are too little for
// libuchardet, which then takes them for Latin text. Read in either Japanese encoding, Latin
// text hardly ever gives kana, whose lead bytes stand for rare signs in windows-1252
// ("‚", "ƒ", "¤", "¥"); half-width katakana are left out of this, since their bytes are
// Latin letters.
bool holdsKana(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x3041 && c.unicode() <= 0x30FF; });
}

std::optional<QString> japaneseWithKana(const QByteArray& bytes)
{
    for (const QString& encoding : {QStringLiteral("Shift_JIS"), QStringLiteral("EUC-JP")}) {
        const auto text = TextEncoding::decode(bytes, encoding);
        if (text && holdsKana(*text))
            return encoding;
    }
    return std::nullopt;
}

} // namespace

QString TextEncoding::detect(const QByteArray& bytes)
{
    if (auto marked = byteOrderMarkOf(bytes))
        return *marked;
    if (decode(bytes, QStringLiteral("UTF-8")))
        return QStringLiteral("UTF-8");
    const QString guessed = offeredFor(guessOf(bytes));
    const bool japaneseGuess = guessed == u"Shift_JIS" || guessed == u"EUC-JP";
    if (!japaneseGuess) {
        if (auto japanese = japaneseWithKana(bytes))
            return *japanese;
    }
    if (!guessed.isEmpty() && decode(bytes, guessed))
        return guessed;
    return QStringLiteral("Shift_JIS");
}

std::optional<QString> TextEncoding::decode(const QByteArray& bytes, const QString& encoding)
{
    // The default flags leave out a leading byte order mark.
    QStringDecoder decoder(encoding.toLatin1().constData());
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace rembrix
