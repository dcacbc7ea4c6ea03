#pragma once

#include "transfer/transfer_failure.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace rembrix {

// Puts a backup copy's store and card images in place of the library's, while the store is
// closed. It is all or nothing without a journal of its own: the one step that changes which
// library the folder holds is the rename of a staged store file over the current one, which
// replaces the file in one step (both are in the documents folder, so on one file system).
// Nothing is swapped in unless every picture the copy's cards name is in the copy or already
// in the folder. Before the switch, only files that no store names yet are added (the staged
// store and the pictures the folder lacks, each durable, then their names), and a failure
// deletes them again; after it, only images that the restored store does not name are
// deleted, and one that cannot be is merely left over. A power cut thus leaves the old library
// or the new one, at worst with unnamed image files, which the next start deletes.
class LibrarySwap {
public:
    // The file steps, replaceable so that a test can make one fail midway.
    struct Steps {
        // Copies a file and makes it durable; false when it could not.
        std::function<bool(const QString& from, const QString& to)> copy;
        // Renames `from` over `to` in one step, replacing it; false when it could not.
        std::function<bool(const QString& from, const QString& to)> replace;
    };
    static Steps fileSystemSteps();

    LibrarySwap(QString documents, QString instanceName, Steps steps = fileSystemSteps());

    std::optional<TransferFailure> replaceWith(const QString& copyFolder) const;

    // The name the copy's store is staged under, beside the store.
    QString stagedStoreName() const;

private:
    std::optional<TransferFailure> checkClosed() const;
    void discard(const QStringList& added) const;
    void removeImagesNotIn(const QSet<QString>& kept) const;

    QString documents_;
    QString instanceName_;
    Steps steps_;
};

} // namespace rembrix
