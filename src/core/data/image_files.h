#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

namespace rembrix {

// The file work behind card images, done off the UI thread: a large picture or a slow disk
// must not freeze the window. Results arrive as futures; continue them on a context of the
// caller's thread.
namespace ImageFiles {

// A time-based (version 1) UUID in its text form: the name of a copied image file.
QString newName();

// Copies the picked file into `directory` under a new name; that name, or nothing.
QFuture<std::optional<QString>> copyIn(const QString& directory, const QString& sourcePath);

// Copies every named source in; an empty source stays empty. The new names in the order
// of `sourcePaths`, or nothing: then the files already copied are deleted again, so that
// an import that fails leaves the directory as it was.
QFuture<std::optional<QStringList>> copyAllIn(const QString& directory, const QStringList& sourcePaths);

// Deletes the named files one after another and stops at the first that cannot be
// deleted: false then. Names that are missing or could never be one of our files are
// skipped first, since there is nothing left to delete and keeping them would make the
// card undeletable.
QFuture<bool> deleteIn(const QString& directory, const QStringList& names);

// The names among `names` whose files exist and that are plain file names.
QStringList existingIn(const QString& directory, const QStringList& names);

} // namespace ImageFiles

} // namespace rembrix
