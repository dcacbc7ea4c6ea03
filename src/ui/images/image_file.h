#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace rembrix {

// Where a card's image lies: the file `name` in `directory`, when it exists and the name is a
// plain file name. Anything else gives no source, and the cell shows its loader box.
class ImageFile : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString directory READ directory WRITE setDirectory NOTIFY sourceChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY sourceChanged)
    Q_PROPERTY(QUrl source READ source NOTIFY sourceChanged)

public:
    explicit ImageFile(QObject* parent = nullptr);

    QString directory() const { return directory_; }
    void setDirectory(const QString& directory);
    QString name() const { return name_; }
    void setName(const QString& name);
    QUrl source() const { return source_; }

signals:
    void sourceChanged();

private:
    void update();

    QString directory_;
    QString name_;
    QUrl source_;
};

} // namespace rembrix
