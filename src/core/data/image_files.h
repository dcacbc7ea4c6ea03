#pragma once

#include "store/object_store.h"

#include <QDateTime>
#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace rembrix {

// The file work behind card images, done off the UI thread: a large picture or a slow disk
// must not freeze the window. Results arrive as futures; continue them on a context of the
// caller's thread.
//
// A picture is copied under a hidden name, its data made durable, and only then given its own
// name, so that the name never stands for a file a power cut left short. The folder's entry
// is made durable by the write that names the picture (see syncNames), once for all its files.
namespace ImageFiles {

// A time-based (version 1) UUID in its text form: the name of a copied image file.
QString newName();
// Whether `name` has the form newName() gives. Other files in the folder are the user's own.
bool isImageName(const QString& name);

// Copies the picked file into `directory` under a new name; that name, or nothing.
QFuture<std::optional<QString>> copyIn(const QString& directory, const QString& sourcePath);

// Copies every named source in; an empty source stays empty. The new names in the order
// of `sourcePaths`, or nothing: then the files already copied are deleted again, so that
// an import that fails leaves the directory as it was. The names are durable on return.
QFuture<std::optional<QStringList>> copyAllIn(const QString& directory, const QStringList& sourcePaths);

// Makes the names of pictures copied into `directory` durable: called before the store write
// that names them, so that a committed card never names a file a power cut took away.
bool syncNames(const QString& directory);

// Deletes the named files one after another and stops at the first that cannot be
// deleted: false then. Names that are missing or could never be one of our files are
// skipped first, since there is nothing left to delete and keeping them would make the
// card undeletable.
QFuture<bool> deleteIn(const QString& directory, const QStringList& names);

// The names among `names` whose files exist and that are plain file names.
QStringList existingIn(const QString& directory, const QStringList& names);

// The image names the cards of a store file name; nothing when the file cannot be read.
std::optional<QSet<QString>> namedByStore(const QString& storePath, ObjectStore::Access access);

// Deletes the image files in `directory` that no card of its store names, and pieces of copies
// cut off before they got their name, among the files last changed before `before`: a file
// made since may belong to an edit that is not saved yet. Nothing is deleted when the store
// cannot be read. How many files were deleted.
int removeUnnamed(const QString& directory, const QString& storeName, const QDateTime& before);

} // namespace ImageFiles

} // namespace rembrix
