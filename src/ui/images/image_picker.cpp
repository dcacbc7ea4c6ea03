/*
 * Answers each pick through a promise that is held until the dialog reports a file or a
 * cancellation; at most one pick is pending.
 */
#include "image_picker.h"

namespace rembrix {

DialogImagePicker::DialogImagePicker(QObject* parent) : QObject(parent)
{
}

// A dialog that never answered counts as cancelled, so nobody waits for ever.
DialogImagePicker::~DialogImagePicker()
{
    cancel();
}

QFuture<QString> DialogImagePicker::pickImage()
{
    cancel();
    pending_ = std::make_unique<QPromise<QString>>();
    pending_->start();
    QFuture<QString> future = pending_->future();
    emit openRequested();
    return future;
}

void DialogImagePicker::accept(const QUrl& file)
{
    finish(file.isLocalFile() ? file.toLocalFile() : file.toString());
}

void DialogImagePicker::cancel()
{
    finish(QString());
}

void DialogImagePicker::finish(const QString& path)
{
    if (!pending_)
        return;
    // Emptying pending_ first lets a continuation start a new pick, and makes a repeated report
    // harmless.
    auto promise = std::move(pending_);
    promise->addResult(path);
    promise->finish();
}

} // namespace rembrix
