#pragma once

#include <QString>

namespace rembrix {

// Why a file could not be read or written, and where: the user has to find the place
// in a file of hundreds of lines, so the message names the line or the entry.
class TransferFailure {
public:
    enum class Place { file, line, entry };

    static TransferFailure ofFile(QString reason);
    static TransferFailure atLine(int line, QString reason);
    // `subject` names the entry as the user knows it, such as a note's first field: a
    // number alone means little in a deck of a thousand notes.
    static TransferFailure atEntry(int entry, QString reason, QString subject = {});

    // The same failure said of the named file, so that a line or an entry is looked for in
    // the right one; a failure of the whole file names it already.
    TransferFailure inFile(QString fileName) const;

    Place place() const { return place_; }
    // The line (1-based, counting every line of the file) or the entry (1-based); 0 for the file.
    int number() const { return number_; }
    const QString& reason() const { return reason_; }
    const QString& subject() const { return subject_; }
    // The text shown to the user, for example "「単語.csv」3 行目: 引用符が閉じていません".
    QString message() const;

private:
    TransferFailure(Place place, int number, QString reason);

    Place place_;
    int number_;
    QString reason_;
    QString subject_;
    QString fileName_;
};

} // namespace rembrix
