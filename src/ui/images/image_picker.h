#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace rembrix {

// Asks the user for one image file. The future yields its local path, or an empty text when
// the user cancelled.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual QFuture<QString> pickImage() = 0;
};

} // namespace rembrix

#define RembrixImagePicker_iid "org.rembrix.ImagePicker"
Q_DECLARE_INTERFACE(rembrix::ImagePicker, RembrixImagePicker_iid)

namespace rembrix {

// The picker behind the file-open dialog: QML opens the dialog on openRequested and reports
// the outcome through accept() or cancel().
class DialogImagePicker : public QObject, public ImagePicker {
    Q_OBJECT
    Q_INTERFACES(rembrix::ImagePicker)
    QML_ELEMENT

public:
    explicit DialogImagePicker(QObject* parent = nullptr);
    ~DialogImagePicker() override;

    QFuture<QString> pickImage() override;

    Q_INVOKABLE void accept(const QUrl& file);
    Q_INVOKABLE void cancel();

signals:
    void openRequested();

private:
    void finish(const QString& path);

    std::unique_ptr<QPromise<QString>> pending_;
};

} // namespace rembrix
