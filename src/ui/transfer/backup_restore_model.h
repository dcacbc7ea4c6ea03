#pragma once

#include "page_model.h"

#include "data/backup_copy.h"
#include "data/backup_counts.h"

#include <QVariantList>

namespace rembrix {

// Putting a backup copy in place of the library. The copies are listed newest first with
// their date and what they hold, read off the UI thread without changing them; restoring asks
// first, copies the present library, then swaps the whole library at once and reads the tests
// anew. Not while a list or a card editor has unsaved edits: those would be lost unseen.
class BackupRestoreModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QVariantList copies READ copies NOTIFY copiesChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)

public:
    enum class Status { Loading, Ready, Restoring };
    Q_ENUM(Status)

    explicit BackupRestoreModel(QObject* parent = nullptr);

    Status status() const { return status_; }
    // Each a map: "dateText", "reasonText", "countsText" and "restorable" (false when it cannot
    // be read).
    QVariantList copies() const { return copies_; }
    bool editing() const;

    // Asks first; then restores the copy at that position of `copies`.
    Q_INVOKABLE void restore(int index);

    // The texts a copy is listed with.
    static QString dateText(const QDateTime& createdAt);
    static QString countsText(const std::optional<BackupCounts>& counts);
    // Why the copy was made; empty for a copy that does not say.
    static QString reasonText(const BackupCopy& copy);

signals:
    void statusChanged();
    void copiesChanged();
    void editingChanged();
    // The restore ended: the library is the copy's (true), or stayed as it was.
    void finished(bool restored);

protected:
    void onStart() override;

private:
    struct Listed {
        BackupCopy copy;
        std::optional<BackupCounts> counts;
    };

    void load();
    void show(const QList<Listed>& listed);
    void setStatus(Status status);
    void restoreNow(const BackupCopy& copy);

    Status status_ = Status::Loading;
    QList<Listed> listed_;
    QVariantList copies_;
};

} // namespace rembrix
