#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace rembrix {

// The image files of cards: one file per image, directly in the documents directory,
// named by the card's image name. Names come from the database, so a name that could
// reach outside the directory (a path separator, "..", an empty name, a NUL) is refused.
namespace FileUtils {

// The path of the named file, which need not exist. Fails when the documents
// directory is not available or the name is refused.
QFuture<QString> localFile(const QString& name);
// The path of the named file when it exists (an image view shows it), or nothing.
QFuture<std::optional<QString>> readImageFile(const QString& name);
// Copies `sourcePath` byte for byte to the named file; its path, or nothing.
QFuture<std::optional<QString>> copyFile(const QString& sourcePath, const QString& name);
QFuture<bool> deleteFile(const QString& name);

// The same operations in an explicit directory.
std::optional<QString> localFileIn(const QString& directory, const QString& name);
std::optional<QString> readImageFileIn(const QString& directory, const QString& name);
std::optional<QString> copyFileIn(const QString& directory, const QString& sourcePath, const QString& name);
bool deleteFileIn(const QString& directory, const QString& name);

bool isPlainFileName(const QString& name);

} // namespace FileUtils

} // namespace rembrix
