#pragma once

#include <QQuickImageProvider>

namespace rembrix {

// Serves "image://icon/<name>/<rrggbb>": the drawing assets/images/<name>.svg with its dark
// strokes and fills painted in the given colour, so one drawing serves every background.
class IconProvider : public QQuickImageProvider {
public:
    IconProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace rembrix
