#pragma once

#include "acknowledged_library.h"

#include "data/backup_copy.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace rembrix::testing {

// What a state left by a cut must hold, given where the cut fell.
struct CutExpectation {
    // Every test and card here must be stored.
    AcknowledgedLibrary required;
    // Whether the required cards must name exactly their acknowledged pictures (after an
    // acknowledgement; during a step a card's pictures may be on their way).
    bool exactPictures = false;
    // During a restore: the stored tests and cards are exactly those of one of the two.
    std::optional<std::pair<AcknowledgedLibrary, AcknowledgedLibrary>> oldOrNew;
};

// Judges a documents folder left by a cut with the program's own code: the program starts (it
// takes over the lock of the process that died), its store opens and passes SQLite's integrity
// check, every acknowledged object is there, every picture a stored card names is there whole,
// and every backup copy offered for a restore is complete. Wholeness is judged against the
// session's source pictures, whose bytes each copy must have exactly.
class CutStateChecker {
public:
    CutStateChecker(QSet<QByteArray> sourcePictures, QString scratchFolder);

    // What is wrong with the folder; nothing when it is sound.
    QStringList problemsIn(const QString& folder, const CutExpectation& expected);
    // What is wrong with a backup copy: its store does not open, or a picture its store names is
    // missing or not whole.
    QStringList problemsOfCopy(const BackupCopy& copy);

private:
    struct StoredLibrary {
        QSet<ObjectId> tests;
        QMap<ObjectId, AcknowledgedLibrary::Card> cards;
    };
    // The library in `folder` read through Library and its store; why not, when it cannot be.
    static std::optional<StoredLibrary> read(const QString& folder, const QString& instance, QString& why);
    QStringList problemsOfPictures(const QString& folder, const StoredLibrary& stored, const QString& where) const;
    QStringList problemsOfCopies(const QString& folder);

    QSet<QByteArray> sourcePictures_;
    QString scratch_;
    int scratchUses_ = 0;
    // Many states share a copy byte for byte: its verdict is kept by its contents.
    QHash<QByteArray, QStringList> copyVerdicts_;
};

} // namespace rembrix::testing
