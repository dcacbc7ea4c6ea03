/*
 * Moves whole text files between disk and QString, turning each failure into a Japanese message
 * instead of an exception. Reading goes in two steps, raw bytes first and characters second, so a
 * caller that already has bytes can enter at the second. Writing goes the other way and replaces
 * the target only at its last step.
 */
#include "text_file.h"

#include "text_encoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <optional>

namespace rembrix {

namespace {

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

TransferResult<QString> TextFile::read(const QString& path)
{
    const auto bytes = readBytes(path);
    if (!bytes.ok())
        return bytes.failure();
    return decode(bytes.value());
}

TransferResult<QByteArray> TextFile::readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TransferFailure::ofFile(QStringLiteral("ファイル「%1」を開けません").arg(fileName(path)));
    const QByteArray bytes = file.readAll();
    // After a failed read, readAll just returns the bytes it got, perhaps none, so only the error
    // state tells that from an empty file.
    if (file.error() != QFileDevice::NoError)
        return TransferFailure::ofFile(QStringLiteral("ファイル「%1」を読めません").arg(fileName(path)));
    return bytes;
}

TransferResult<QString> TextFile::decode(const QByteArray& bytes, const QString& encoding)
{
    const QString chosen = encoding.isEmpty() ? TextEncoding::detect(bytes) : encoding;
    if (auto text = TextEncoding::decode(bytes, chosen))
        return *text;
    return TransferFailure::ofFile(QStringLiteral("文字コード %1 の文字として読めません").arg(chosen));
}

ExportResult TextFile::write(const QString& path, const QString& text, Bom bom)
{
    QSaveFile file(path);
    QStringEncoder encoder(QStringConverter::Utf8,
                           bom == Bom::with ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(text);
    // The order matters: commit, which puts the new content in place of the old file, is reached
    // only after every byte was accepted. Otherwise QSaveFile drops its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return TransferFailure::ofFile(QStringLiteral("ファイル「%1」に書き込めません").arg(fileName(path)));
    return path;
}

} // namespace rembrix
