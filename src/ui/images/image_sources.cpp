/*
 * Turns a list of image names into an equally long list of URLs, and rebuilds it when the
 * directory or the names change. The static of() does the lookup without needing an object.
 */
#include "image_sources.h"

#include "assign_if_changed.h"
#include "data/file_utils.h"

#include <QUrl>

namespace rembrix {

ImageSources::ImageSources(QObject* parent) : QObject(parent)
{
}

QStringList ImageSources::of(const QString& directory, const QStringList& names)
{
    QStringList sources;
    sources.reserve(names.size());
    for (const QString& name : names) {
        // A missing or unsafe file keeps its cell, shown as the loader.
        const std::optional<QString> path = FileUtils::readImageFileIn(directory, name);
        sources.append(path ? QUrl::fromLocalFile(*path).toString() : QString());
    }
    return sources;
}

void ImageSources::setDirectory(const QString& directory)
{
    if (!assignIfChanged(directory_, directory))
        return;
    update();
}

void ImageSources::setNames(const QStringList& names)
{
    if (!assignIfChanged(names_, names))
        return;
    update();
}

void ImageSources::update()
{
    sources_ = of(directory_, names_);
    // Also the notifier of directory and names, so it goes out even if the rebuilt list is equal.
    emit sourcesChanged();
}

} // namespace rembrix
