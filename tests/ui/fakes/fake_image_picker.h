#pragma once

#include "image_picker.h"

#include <QObject>

namespace rembrix::testing {

// Answers every request for an image at once with the path it was given; an empty path is
// the user cancelling the dialog.
class FakeImagePicker : public QObject, public ImagePicker {
    Q_OBJECT
    Q_INTERFACES(rembrix::ImagePicker)

public:
    QString path;
    int requests = 0;

    QFuture<QString> pickImage() override
    {
        ++requests;
        return QtFuture::makeReadyFuture(path);
    }
};

} // namespace rembrix::testing
