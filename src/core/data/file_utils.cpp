/*
 * Turns a file name into a path directly inside a directory and looks up, copies or deletes the
 * file there. The functions ending in In do the work on a directory they are given, and every path
 * comes from localFileIn, which refuses an empty directory or a name that is not plain. The others
 * pass in the documents directory from DataManager and return futures that are already finished,
 * so the disk work is done on the calling thread before they return.
 */
#include "file_utils.h"

#include "data_manager.h"
#include "library.h"

#include <QFile>
#include <QFileInfo>

namespace rembrix {

namespace {

QString refusedName(const QString& name)
{
    QString shown = name;
    // A NUL is spelled out because reportFailure prints with %s, which would stop at a real one
    // and lose the rest of the line.
    shown.replace(QChar(0), QStringLiteral("\\0"));
    return QStringLiteral("Refused image name \"%1\": not a plain file name.").arg(shown);
}

} // namespace

bool FileUtils::isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

std::optional<QString> FileUtils::localFileIn(const QString& directory, const QString& name)
{
    if (directory.isEmpty() || !isPlainFileName(name))
        return std::nullopt;
    return directory + QLatin1Char('/') + name;
}

std::optional<QString> FileUtils::readImageFileIn(const QString& directory, const QString& name)
{
    const auto path = localFileIn(directory, name);
    // isFile() is false for a directory of that name too, so only a file gives a path.
    if (!path || !QFileInfo(*path).isFile())
        return std::nullopt;
    return path;
}

std::optional<QString> FileUtils::copyFileIn(const QString& directory, const QString& sourcePath, const QString& name)
{
    const auto path = localFileIn(directory, name);
    if (!path) {
        reportFailure(directory.isEmpty() ? QStringLiteral("The documents directory is not available.")
                                          : refusedName(name));
        return std::nullopt;
    }
    QFile source(sourcePath);
    // QFile::copy never overwrites: a file already under that name makes the copy fail and stays
    // as it was.
    if (!source.copy(*path)) {
        reportFailure(QStringLiteral("Cannot copy %1 to %2: %3").arg(sourcePath, *path, source.errorString()));
        return std::nullopt;
    }
    return path;
}

bool FileUtils::deleteFileIn(const QString& directory, const QString& name)
{
    const auto path = localFileIn(directory, name);
    if (!path) {
        reportFailure(directory.isEmpty() ? QStringLiteral("The documents directory is not available.")
                                          : refusedName(name));
        return false;
    }
    QFile file(*path);
    // isFile() comes first so that a missing file or a directory never reaches remove(). For a
    // missing file no operation has set an error, so the reason is written out instead of taken
    // from errorString().
    if (!QFileInfo(*path).isFile() || !file.remove()) {
        reportFailure(QStringLiteral("Cannot delete %1: %2")
                          .arg(*path, file.exists() ? file.errorString() : QStringLiteral("No such file")));
        return false;
    }
    return true;
}

QFuture<QString> FileUtils::localFile(const QString& name)
{
    const QString directory = DataManager::_localPath();
    const auto path = localFileIn(directory, name);
    if (!path) {
        // Silent: the caller gets the reason in the failure, and a name from the store that
        // is refused here is simply not shown.
        const QString why
            = directory.isEmpty() ? QStringLiteral("The documents directory is not available.") : refusedName(name);
        return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(std::runtime_error(why.toStdString())));
    }
    return QtFuture::makeReadyFuture(*path);
}

QFuture<std::optional<QString>> FileUtils::readImageFile(const QString& name)
{
    return QtFuture::makeReadyFuture(readImageFileIn(DataManager::_localPath(), name));
}

QFuture<std::optional<QString>> FileUtils::copyFile(const QString& sourcePath, const QString& name)
{
    return QtFuture::makeReadyFuture(copyFileIn(DataManager::_localPath(), sourcePath, name));
}

QFuture<bool> FileUtils::deleteFile(const QString& name)
{
    return QtFuture::makeReadyFuture(deleteFileIn(DataManager::_localPath(), name));
}

} // namespace rembrix
