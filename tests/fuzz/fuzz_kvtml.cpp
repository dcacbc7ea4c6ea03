// A kvtml document read from a file, with the pictures it names looked up beside it: the
// run's folder holds a picture, a text file and a link out of it for the documents to name.
#include "fuzz_support.h"

#include "transfer/kvtml_reader.h"

#include <QDir>
#include <QImage>

using namespace rembrix;

namespace {

void layOutNeighbours()
{
    const QDir folder(fuzzing::scratch().path());
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(folder.filePath(QStringLiteral("a.png")), "PNG");
    fuzzing::fileWith(QStringLiteral("b.png"), "not a picture");
    QFile::link(QStringLiteral("/etc/passwd"), folder.filePath(QStringLiteral("c.png")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool laidOut = (layOutNeighbours(), true);
    Q_UNUSED(laidOut);
    const QString path = fuzzing::fileWith(QStringLiteral("deck.kvtml"), fuzzing::bytesOf(data, size));
    if (!path.isEmpty())
        KvtmlReader::readFile(path);
    return 0;
}
