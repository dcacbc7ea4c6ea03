#include "text_file.h"

#include "outside_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace rembrix {

namespace {

std::optional<QString> decodeStrictly(QStringDecoder decoder, const QByteArray& bytes)
{
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

TransferResult<QString> TextFile::read(const QString& path, const CancelCheck& cancelled)
{
    const auto bytes = OutsideFile::readAll(path, kMaxBytes, cancelled);
    if (const auto* problem = std::get_if<OutsideFile::Problem>(&bytes))
        return OutsideFile::failureOf(*problem, path, kMaxBytes);
    return decode(std::get<QByteArray>(bytes));
}

TransferResult<QString> TextFile::decode(const QByteArray& bytes)
{
    // The default flags skip a leading byte order mark.
    if (auto text = decodeStrictly(QStringDecoder(QStringConverter::Utf8), bytes))
        return *text;
    if (auto text = decodeStrictly(QStringDecoder("Shift_JIS"), bytes))
        return *text;
    return TransferFailure::ofFile(QStringLiteral("文字コードが UTF-8 でも Shift_JIS でもありません"));
}

ExportResult TextFile::write(const QString& path, const QString& text, Bom bom)
{
    QSaveFile file(path);
    QStringEncoder encoder(QStringConverter::Utf8,
                           bom == Bom::with ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return TransferFailure::ofFile(QStringLiteral("ファイル「%1」に書き込めません").arg(fileName(path)));
    return path;
}

} // namespace rembrix
