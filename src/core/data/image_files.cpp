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

QFuture<std::optional<QStringList>> ImageFiles::copyAllIn(const QString& directory, const QStringList& sourcePaths)
{
    return QtConcurrent::run([directory, sourcePaths]() -> std::optional<QStringList> {
        QStringList names;
        names.reserve(sourcePaths.size());
        for (const QString& source : sourcePaths) {
            if (source.isEmpty()) {
                names.append(QString());
                continue;
            }
            const QString name = newName();
            if (!FileUtils::copyFileIn(directory, source, name)) {
                for (const QString& copied : names)
                    if (!copied.isEmpty())
                        FileUtils::deleteFileIn(directory, copied);
                return std::nullopt;
            }
            names.append(name);
        }
        return names;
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
