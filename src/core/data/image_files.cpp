#include "image_files.h"

#include "file_utils.h"

#include <QtConcurrent/QtConcurrentRun>

#include <uuid/uuid.h>

namespace rembrix {

QString ImageFiles::newName()
{
    uuid_t id;
    uuid_generate_time(id);
    char text[37];
    uuid_unparse_lower(id, text);
    return QString::fromLatin1(text);
}

QFuture<std::optional<QString>> ImageFiles::copyIn(const QString& directory, const QString& sourcePath)
{
    return QtConcurrent::run([directory, sourcePath]() -> std::optional<QString> {
        const QString name = newName();
        if (!FileUtils::copyFileIn(directory, sourcePath, name))
            return std::nullopt;
        return name;
    });
}

QStringList ImageFiles::existingIn(const QString& directory, const QStringList& names)
{
    QStringList existing;
    for (const QString& name : names) {
        if (!directory.isEmpty() && FileUtils::readImageFileIn(directory, name))
            existing.append(name);
    }
    return existing;
}

QFuture<bool> ImageFiles::deleteIn(const QString& directory, const QStringList& names)
{
    return QtConcurrent::run([directory, names] {
        for (const QString& name : existingIn(directory, names)) {
            if (!FileUtils::deleteFileIn(directory, name))
                return false;
        }
        return true;
    });
}

} // namespace rembrix
