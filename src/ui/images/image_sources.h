#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace rembrix {

// The one way from a card's image names to what an image strip shows: for each name, the URL
// of the file `name` in `directory` when it exists and the name is a plain file name; an empty
// source otherwise, which the strip shows as its loader box. A run's model computes its
// sources with of(); an editor's card, which has only the names, through this element.
class ImageSources : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString directory READ directory WRITE setDirectory NOTIFY sourcesChanged)
    Q_PROPERTY(QStringList names READ names WRITE setNames NOTIFY sourcesChanged)
    Q_PROPERTY(QStringList sources READ sources NOTIFY sourcesChanged)

public:
    explicit ImageSources(QObject* parent = nullptr);

    static QStringList of(const QString& directory, const QStringList& names);

    QString directory() const { return directory_; }
    void setDirectory(const QString& directory);
    QStringList names() const { return names_; }
    void setNames(const QStringList& names);
    QStringList sources() const { return sources_; }

signals:
    void sourcesChanged();

private:
    void update();

    QString directory_;
    QStringList names_;
    QStringList sources_;
};

} // namespace rembrix
