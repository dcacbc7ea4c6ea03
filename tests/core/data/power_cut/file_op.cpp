/*
 * Turns the recorder's text log back into a list of operations. The reader takes the file line by
 * line, strips the newline and hands the rest to a parser that picks the kind from the first
 * tab-separated field. One line that fails to parse discards the whole result, so a caller gets a
 * complete log or nothing.
 */
#include "file_op.h"

#include <QFile>

namespace rembrix::testing {

namespace {

std::optional<FileOp> parsed(const QByteArray& line)
{
    // Splitting yields at least one field even for an empty line, so front() is valid; an empty
    // kind then matches nothing below.
    const QList<QByteArray> fields = line.split('\t');
    const QByteArray& kind = fields.front();
    const auto text = [&](int i) { return QString::fromUtf8(fields.value(i)); };
    FileOp op;
    // Fills the shared `op` by reference, so callers with more fields to set ignore the returned
    // copy and go on with `op`.
    const auto withInode = [&](FileOp::Kind k) {
        op.kind = k;
        op.inode = fields.value(1).toULongLong();
        op.path = text(2);
        return op;
    };
    // The exact field count also refuses a path that contains a tab.
    if (kind == "dir" && fields.size() == 3)
        return withInode(FileOp::Kind::dir);
    if (kind == "file" && fields.size() == 4) {
        withInode(FileOp::Kind::file);
        op.bytes = QByteArray::fromHex(fields[3]);
        return op;
    }
    if (kind == "create" && fields.size() == 3)
        return withInode(FileOp::Kind::create);
    if (kind == "link" && fields.size() == 3)
        return withInode(FileOp::Kind::link);
    if (kind == "anon" && fields.size() == 2)
        return withInode(FileOp::Kind::anon);
    if (kind == "fsync" && fields.size() == 2)
        return withInode(FileOp::Kind::fsync);
    if ((kind == "write" || kind == "size") && fields.size() >= 3) {
        withInode(kind == "write" ? FileOp::Kind::write : FileOp::Kind::size);
        // Field 2 is a number here, not the path withInode took it for. "write", 12, 4096, 6869
        // gives inode 12, offset 4096 and the bytes "hi".
        op.path.clear();
        op.offset = fields[2].toLongLong();
        if (op.kind == FileOp::Kind::write)
            op.bytes = QByteArray::fromHex(fields.value(3));
        return op;
    }
    if (kind == "recording" && fields.size() == 1)
        return FileOp{FileOp::Kind::recording};
    if (kind == "syncfs" && fields.size() == 1)
        return FileOp{FileOp::Kind::syncfs};
    if (kind == "rename" && fields.size() == 3) {
        op.kind = FileOp::Kind::rename;
        op.path = text(1);
        op.target = text(2);
        return op;
    }
    if ((kind == "unlink" || kind == "rmdir") && fields.size() == 2) {
        op.kind = kind == "unlink" ? FileOp::Kind::unlink : FileOp::Kind::rmdir;
        op.path = text(1);
        return op;
    }
    if (kind == "mark" || kind == "unsupported") {
        op.kind = kind == "mark" ? FileOp::Kind::mark : FileOp::Kind::unsupported;
        // Cut from the raw line rather than the fields, so tabs within the text survive.
        op.text = QString::fromUtf8(line.mid(kind.size() + 1));
        return op;
    }
    return std::nullopt;
}

} // namespace

std::optional<QList<FileOp>> readFileOps(const QString& logPath)
{
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // An empty log gives an empty list, not a failure.
    QList<FileOp> ops;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (!line.endsWith('\n'))
            return std::nullopt; // cut off: the recorded process did not finish a line
        line.chop(1);
        auto op = parsed(line);
        if (!op)
            return std::nullopt;
        ops.append(std::move(*op));
    }
    return ops;
}

} // namespace rembrix::testing
