#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace rembrix::testing {

// One line of the recorder's log (see file_op_recorder.cpp): what the recorded folder held at
// the start (dir and file lines before "recording"), an operation on it, or a mark the recorded
// program wrote between its operations.
struct FileOp {
    enum class Kind {
        dir,
        file,
        create,
        anon,
        link,
        write,
        size,
        fsync,
        syncfs,
        rename,
        unlink,
        rmdir,
        mark,
        unsupported,
        recording
    };
    Kind kind{};
    quint64 inode = 0;
    QString path; // relative to the folder; the source of a rename
    QString target; // the target of a rename
    qint64 offset = 0; // of a write; the new size of a size
    QByteArray bytes; // of a write, or of a file there at the start
    QString text; // of a mark, or what was not supported

    bool isSync() const { return kind == Kind::fsync || kind == Kind::syncfs; }
};

// The operations of a log, in their order; nothing when the file cannot be read or a line is
// not one of the recorder's.
std::optional<QList<FileOp>> readFileOps(const QString& logPath);

} // namespace rembrix::testing
