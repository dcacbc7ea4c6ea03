#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace rembrix {

// The character encodings a text file of cards may come in, and the one it most likely is.
// Names are those Qt's decoder takes (ICU's); the first of kOffered is the default.
namespace TextEncoding {

// What the import lets the user choose from: what spreadsheets and editors on Japanese and
// Western systems save text in.
inline const QStringList kOffered
    = {QStringLiteral("UTF-8"),        QStringLiteral("Shift_JIS"), QStringLiteral("EUC-JP"),
       QStringLiteral("windows-1252"), QStringLiteral("UTF-16LE"),  QStringLiteral("UTF-16BE")};

// A byte order mark decides; then text that is valid UTF-8 is UTF-8 (other encodings
// rarely make valid UTF-8 by chance, and plain ASCII is UTF-8); then libuchardet's guess,
// taken as the offered encoding it stands for, as long as the bytes decode in it; Shift_JIS
// when the guess is none of them or does not decode, since that is what spreadsheets on
// Japanese systems save "CSV" in.
QString detect(const QByteArray& bytes);

// The bytes in the named encoding, a leading byte order mark left out; nothing when they
// are not text in it.
std::optional<QString> decode(const QByteArray& bytes, const QString& encoding);

} // namespace TextEncoding

} // namespace rembrix
