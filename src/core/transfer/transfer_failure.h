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
    static TransferFailure atEntry(int entry, QString reason);

    Place place() const { return place_; }
    // The line (1-based, counting every line of the file) or the entry (1-based); 0 for the file.
    int number() const { return number_; }
    const QString& reason() const { return reason_; }
    // The text shown to the user, for example "3 行目: 引用符が閉じていません".
    QString message() const;

private:
    TransferFailure(Place place, int number, QString reason);

    Place place_;
    int number_;
    QString reason_;
};

} // namespace rembrix
