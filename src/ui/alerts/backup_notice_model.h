#pragma once

#include "page_model.h"

namespace rembrix {

// The line at the foot of the window that says a copy of the library could not be made. It
// asks for nothing: the user's work went on, and the message goes away by itself.
class BackupNoticeModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit BackupNoticeModel(QObject* parent = nullptr);

    QString message() const { return message_; }
    Q_INVOKABLE void dismiss();

signals:
    void messageChanged();

protected:
    void onStart() override;

private:
    void setMessage(const QString& message);

    QString message_;
};

} // namespace rembrix
