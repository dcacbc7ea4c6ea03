/*
 * Looks up one image's local URL again whenever its directory or name really changes.
 */
#include "image_file.h"

#include "data/file_utils.h"

namespace rembrix {

ImageFile::ImageFile(QObject* parent) : QObject(parent) {}

void ImageFile::setDirectory(const QString& directory)
{
    if (directory == directory_)
        return;
    directory_ = directory;
    update();
}

void ImageFile::setName(const QString& name)
{
    if (name == name_)
        return;
    name_ = name;
    update();
}

void ImageFile::update()
{
    const auto path = FileUtils::readImageFileIn(directory_, name_);
    source_ = path ? QUrl::fromLocalFile(*path) : QUrl();
    // Sent even when the source stays the same, since directory and name notify through it too.
    emit sourceChanged();
}

} // namespace rembrix
