/*
 * Replays a log of file operations on two images: `current_`, what the running program sees, and
 * `synced_`, what a cut can no longer take away. take() turns an operation into a Change, which is
 * applied to `current_` at once and waits in `pending_` until a sync carries it over to `synced_`.
 * withSome() starts from `synced_` and adds a random part of the waiting changes, which gives one
 * state a cut could leave. The log must first list what the folder held, up to the `recording`
 * entry.
 */
#include "disk_model.h"

#include <algorithm>

namespace rembrix::testing {

namespace {

// A write beyond the end fills the gap with zeros: 2 bytes at offset 5 into 3 bytes of data give 7
// bytes, with bytes 3 and 4 zero.
void writeInto(QByteArray& data, qint64 offset, const QByteArray& bytes)
{
    const qint64 end = offset + bytes.size();
    if (end > data.size())
        data.append(QByteArray(end - data.size(), '\0'));
    std::copy(bytes.cbegin(), bytes.cend(), data.begin() + offset);
}

} // namespace

int DiskModel::newInode(bool folder, const QString& path)
{
    const int inode = nextInode_++;
    // An inode is on the disk from the start, empty and nameless: only a name makes it reachable.
    synced_.inodes[inode] = DiskImage::Inode{folder, {}, {}};
    current_.inodes[inode] = DiskImage::Inode{folder, {}, {}};
    paths_[inode] = path;
    return inode;
}

// Recorded inode numbers are translated to numbers of the model's own. When a recorded number
// comes up again for a new file, the new entry replaces the old, while changes already waiting
// keep the number of the earlier file.
std::optional<int> DiskModel::inodeFor(quint64 recorded) const
{
    const auto found = inodes_.find(recorded);
    return found == inodes_.end() ? std::nullopt : std::optional<int>(*found);
}

// Splits a path into the inode of its folder and the last name: "a/b/c.txt" gives the inode of
// "a/b" and "c.txt". The last name need not exist. Folders are looked up in `current_`, because
// the log names files as the running program saw them.
std::optional<std::pair<int, QString>> DiskModel::placeOf(const QString& path) const
{
    QStringList parts = path.split(QLatin1Char('/'));
    const QString name = parts.takeLast();
    int folder = DiskImage::kRoot;
    for (const QString& part : parts) {
        const auto& entries = current_.inodes.at(folder).entries;
        const auto next = entries.find(part);
        if (next == entries.end() || !current_.inodes.at(next->second).folder)
            return std::nullopt;
        folder = next->second;
    }
    return std::pair{folder, name};
}

// Returns nothing when the operation was followed, and otherwise a message saying why the log
// cannot be replayed.
std::optional<QString> DiskModel::take(const FileOp& op)
{
    using Kind = FileOp::Kind;
    const auto missing
        = [&](const QString& what) { return std::optional<QString>(what + QStringLiteral(": ") + op.path); };
    if (!recording_) {
        if (op.kind == Kind::recording) {
            recording_ = true;
            return std::nullopt;
        }
        if (op.kind != Kind::dir && op.kind != Kind::file)
            return QStringLiteral("the log does not start with what the folder held");
        // The folder itself is the root that each image already has, so it gets no new inode.
        if (op.path == QLatin1String(".")) {
            inodes_[op.inode] = DiskImage::kRoot;
            return std::nullopt;
        }
        // The list must name a folder before what lies in it, or the place is not found.
        const auto place = placeOf(op.path);
        if (!place)
            return missing(QStringLiteral("a file outside every listed folder"));
        const int inode = newInode(op.kind == Kind::dir, op.path);
        inodes_[op.inode] = inode;
        // Goes into both images and never into `pending_`: no cut can lose what was there before
        // the recording.
        for (DiskImage* image : {&synced_, &current_}) {
            image->inodes[inode].data = op.bytes;
            image->inodes[place->first].entries[place->second] = inode;
        }
        return std::nullopt;
    }

    switch (op.kind) {
    case Kind::create:
    case Kind::dir:
    case Kind::link: {
        const auto place = placeOf(op.path);
        if (!place)
            return missing(QStringLiteral("a new name in a folder that is not there"));
        int inode = 0;
        // A link names an inode that is already known, such as one from `anon`, with whatever
        // bytes it has by now. Labels use the new name from here on.
        if (op.kind == Kind::link) {
            const auto known = inodeFor(op.inode);
            if (!known)
                return missing(QStringLiteral("a link to a file never seen"));
            inode = *known;
            paths_[inode] = op.path;
        } else {
            inode = newInode(op.kind == Kind::dir, op.path);
            inodes_[op.inode] = inode;
        }
        // Only the name waits here, as the inode is in both images already. If the file is then
        // synced but its folder is not, its bytes are in `synced_` while no name leads to them.
        return record({Change::Kind::addName,
                       inode,
                       0,
                       {},
                       place->first,
                       place->second,
                       0,
                       {},
                       QStringLiteral("new name %1").arg(op.path)});
    }
    // Without a name there is nothing to queue; a later link can make the file reachable.
    case Kind::anon:
        inodes_[op.inode] = newInode(false, QStringLiteral("(a file without a name)"));
        return std::nullopt;
    case Kind::write:
    case Kind::size: {
        const auto inode = inodeFor(op.inode);
        if (!inode)
            return QStringLiteral("a change to a file never seen (inode %1)").arg(op.inode);
        if (op.kind == Kind::write)
            return record(
                {Change::Kind::write,
                 *inode,
                 op.offset,
                 op.bytes,
                 0,
                 {},
                 0,
                 {},
                 QStringLiteral("write %1 at %2, %3 bytes").arg(paths_[*inode]).arg(op.offset).arg(op.bytes.size())});
        // For a change of size, the offset carries the new length.
        return record({Change::Kind::resize,
                       *inode,
                       op.offset,
                       {},
                       0,
                       {},
                       0,
                       {},
                       QStringLiteral("size of %1 set to %2").arg(paths_[*inode]).arg(op.offset)});
    }
    case Kind::rename: {
        const auto from = placeOf(op.path);
        const auto to = placeOf(op.target);
        if (!from || !to || !current_.inodes.at(from->first).entries.contains(from->second))
            return missing(QStringLiteral("a rename of a name that is not there"));
        const int inode = current_.inodes.at(from->first).entries.at(from->second);
        paths_[inode] = op.target;
        // Queued as one change, so that a cut keeps or loses the removal of the old name and the
        // arrival of the new one together.
        return record({Change::Kind::move,
                       inode,
                       0,
                       {},
                       from->first,
                       from->second,
                       to->first,
                       to->second,
                       QStringLiteral("rename %1 to %2").arg(op.path, op.target)});
    }
    case Kind::unlink:
    case Kind::rmdir: {
        const auto place = placeOf(op.path);
        if (!place || !current_.inodes.at(place->first).entries.contains(place->second))
            return missing(QStringLiteral("a deletion of a name that is not there"));
        const int inode = current_.inodes.at(place->first).entries.at(place->second);
        // Only the name goes. The inode stays, so the file can still be written to and can still
        // be reached through another name.
        return record({Change::Kind::removeName,
                       inode,
                       0,
                       {},
                       place->first,
                       place->second,
                       0,
                       {},
                       QStringLiteral("delete %1").arg(op.path)});
    }
    case Kind::fsync: {
        const auto inode = inodeFor(op.inode);
        if (!inode)
            return QStringLiteral("a sync of a file never seen (inode %1)").arg(op.inode);
        // Syncing a folder persists the names in it, and syncing a file persists its bytes and
        // size. Neither does the work of the other: a new file needs both, or a syncfs, to be sure
        // to survive.
        if (current_.inodes.at(*inode).folder)
            persist([folder = *inode](const Change& c) {
                const bool names = c.kind == Change::Kind::addName || c.kind == Change::Kind::removeName
                    || c.kind == Change::Kind::move;
                // A move belongs to both of its folders: after a rename from "a" to "b", a sync of
                // either one persists the whole move.
                return names && (c.folder == folder || (c.kind == Change::Kind::move && c.toFolder == folder));
            });
        else
            persist([file = *inode](const Change& c) {
                return (c.kind == Change::Kind::write || c.kind == Change::Kind::resize) && c.inode == file;
            });
        return std::nullopt;
    }
    case Kind::syncfs: persist([](const Change&) { return true; }); return std::nullopt;
    case Kind::mark: return std::nullopt;
    // Entries of the starting list, and a second `recording`, have no meaning once the recording
    // has begun.
    case Kind::unsupported:
    case Kind::file:
    case Kind::recording: break;
    }
    return QStringLiteral("an operation the model cannot follow: %1").arg(op.text);
}

// Always returns nothing, so that take() can hand its result straight on. The change is applied
// before it is moved into the list.
std::optional<QString> DiskModel::record(Change change)
{
    apply(current_, change);
    pending_.append(std::move(change));
    return std::nullopt;
}

// Both the changes carried over and those left behind keep their order. A change may overtake an
// earlier one that does not match, as when a file's bytes are persisted while its name still
// waits.
void DiskModel::persist(const std::function<bool(const Change&)>& which)
{
    QList<Change> left;
    for (Change& change : pending_) {
        if (which(change))
            apply(synced_, change);
        else
            left.append(std::move(change));
    }
    pending_ = std::move(left);
}

// Used on both images and on states with gaps, so it must cope with an image that lacks earlier
// changes.
void DiskModel::apply(DiskImage& image, const Change& change)
{
    auto& inodes = image.inodes;
    switch (change.kind) {
    case Change::Kind::write: writeInto(inodes[change.inode].data, change.offset, change.bytes); break;
    case Change::Kind::resize: {
        QByteArray& data = inodes[change.inode].data;
        // From 10 bytes to 4 the end is cut off; from 4 to 10 six zeros are added.
        if (change.offset < data.size())
            data.truncate(change.offset);
        else
            data.append(QByteArray(change.offset - data.size(), '\0'));
        break;
    }
    case Change::Kind::addName: inodes[change.folder].entries[change.name] = change.inode; break;
    case Change::Kind::removeName:
    case Change::Kind::move: {
        // Only when the name still leads to the same file: in a state that lost an earlier
        // change it may lead elsewhere, or nowhere.
        auto& entries = inodes[change.folder].entries;
        const auto found = entries.find(change.name);
        if (found == entries.end() || found->second != change.inode)
            break;
        // Erased before the new name is set: for a rename onto the same name, the other order
        // would delete it. The assignment below also replaces a file that already had the new
        // name, as a rename does.
        entries.erase(found);
        if (change.kind == Change::Kind::move)
            inodes[change.toFolder].entries[change.toName] = change.inode;
        break;
    }
    }
}

// Splits a write at sector boundaries and keeps each piece with an even chance. If sectors had 512
// bytes, 1000 bytes at offset 300 would split into 300 to 512, 512 to 1024 and 1024 to 1300. Under
// a lost piece the old bytes remain, or zeros when a later piece makes the file grow past it; lost
// pieces at the end leave the file shorter.
void DiskModel::applyTorn(DiskImage& image, const Change& change, std::mt19937& random)
{
    qint64 start = change.offset;
    const qint64 end = change.offset + change.bytes.size();
    while (start < end) {
        const qint64 sectorEnd = std::min(end, (start / kSectorBytes + 1) * kSectorBytes);
        if (random() % 2 == 0)
            writeInto(image.inodes[change.inode].data, start,
                      change.bytes.mid(start - change.offset, sectorEnd - start));
        start = sectorEnd;
    }
}

// Works on a copy of `synced_`, so the model stays as it is and can be asked for many states at
// one point of the log. The same random sequence gives the same state. Survivors are applied in
// their order, but a later change may survive where an earlier one was lost.
DiskImage DiskModel::withSome(std::mt19937& random, QStringList& lost) const
{
    DiskImage image = synced_;
    for (const Change& change : pending_) {
        // One change in four is lost. A write larger than a sector is torn one time in four and
        // kept whole otherwise, while any other change is kept three times in four. A torn write
        // is listed in `lost` even if all its pieces happen to survive.
        switch (random() % 4) {
        case 0: lost.append(change.label); break;
        case 1:
            if (change.kind == Change::Kind::write && change.bytes.size() > kSectorBytes) {
                lost.append(QStringLiteral("torn: ") + change.label);
                applyTorn(image, change, random);
                break;
            }
            [[fallthrough]];
        default: apply(image, change);
        }
    }
    return image;
}

} // namespace rembrix::testing
