/*
 * Exports cards in three steps whose order matters. All texts are checked first, so that a card
 * XML cannot hold is refused before anything is written to disk. The pictures are copied next,
 * because the document needs the names they end up with. Last, the whole document is built in
 * memory and saved in one go. The list of image references runs parallel to the list of cards, and
 * entry ids in the document are card indexes from 0, whereas failures number the cards from 1.
 */
#include "kvtml_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QSet>
#include <QUrl>
#include <QXmlStreamWriter>

#include <optional>

namespace rembrix {

namespace {

const QString kDocumentType
    = QStringLiteral("<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">");

// Characters XML 1.0 cannot hold at all, not even as a reference.
bool fitsXml(const QString& text)
{
    // Tab, LF and CR are the only characters below U+0020 that XML 1.0 allows; a bell (U+0007),
    // for example, is refused.
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        if (control || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

// A CR written as itself would come back as LF: XML readers normalise line ends.
void writeExactText(QXmlStreamWriter& xml, const QString& name, const QString& text)
{
    xml.writeStartElement(name);
    // Splitting at n CRs gives n + 1 pieces, so one reference goes before each piece but the
    // first: "a\r\nb" becomes "a", the reference, then "\nb". Empty pieces, as between two CRs in
    // a row, still get their reference.
    const QStringList pieces = text.split(u'\r');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            xml.writeCharacters(pieces[i]);
    }
    xml.writeEndElement();
}

// The file's name, with the extension of its image type when it has none (the library's own
// pictures are named by UUIDs alone): other programs and file managers go by the extension.
QString withImageExtension(const QString& source)
{
    const QFileInfo file(source);
    if (!file.suffix().isEmpty())
        return file.fileName();
    // With no extension to go by, the type is found from the content: a PNG named "3f2a" becomes
    // "3f2a.png". A file not recognised as an image keeps its bare name.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent);
    if (!type.name().startsWith(QLatin1String("image/")) || type.preferredSuffix().isEmpty())
        return file.fileName();
    return file.fileName() + QLatin1Char('.') + type.preferredSuffix();
}

// Copies the pictures of the cards; gives each card's image reference, relative to `folder`.
class ImageCopier {
public:
    ImageCopier(const QDir& folder, const QString& subfolder) : folder_(folder), subfolder_(subfolder) { }

    TransferResult<QStringList> copyAll(const QList<TransferCard>& cards)
    {
        QStringList references;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards[i].imagePath.isEmpty()) {
                // An empty reference holds the place of a card without a picture; writeEntries
                // looks references up by card index, so leaving it out would shift later pictures
                // onto the wrong cards.
                references.append(QString());
                continue;
            }
            const auto name = copy(cards[i].imagePath, int(i) + 1);
            if (!name)
                return TransferFailure::atEntry(int(i) + 1, QStringLiteral("画像をコピーできません"));
            // A relative path gives a URL such as "file:words_images/cat.png". QUrl escapes
            // characters such as "#", which would otherwise cut the path short when it is read
            // back.
            references.append(QUrl::fromLocalFile(subfolder_ + u'/' + *name).url());
        }
        return references;
    }

private:
    std::optional<QString> copy(const QString& source, int entry)
    {
        QString name = withImageExtension(source);
        // Pictures from different folders may share a name: if cards 1 and 4 both bring a
        // "cat.png", the second is stored as "4_cat.png". The name is filled in last, so a "%1"
        // inside it is not taken for a placeholder.
        if (used_.contains(name))
            name = QStringLiteral("%1_%2").arg(entry).arg(name);
        used_.insert(name);
        // Made only when there is a picture to copy, so cards without pictures leave no empty
        // folder. mkpath also succeeds when the folder exists.
        if (!folder_.mkpath(subfolder_))
            return std::nullopt;
        const QString target = folder_.filePath(subfolder_ + u'/' + name);
        // QFile::copy does not overwrite, so a picture left by an earlier export to the same place
        // has to go first.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return std::nullopt;
        if (!QFile::copy(source, target))
            return std::nullopt;
        return name;
    }

    QDir folder_;
    QString subfolder_;
    QSet<QString> used_;
};

// The id is what a translation's id refers to. The locale is "ja" for both columns, whatever
// language the texts are in.
void writeIdentifier(QXmlStreamWriter& xml, int id, const QString& name)
{
    xml.writeStartElement(QStringLiteral("identifier"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    xml.writeTextElement(QStringLiteral("name"), name);
    xml.writeTextElement(QStringLiteral("locale"), QStringLiteral("ja"));
    xml.writeEndElement();
}

void writeTranslation(QXmlStreamWriter& xml, int id, const QString& text, const QString& image)
{
    xml.writeStartElement(QStringLiteral("translation"));
    xml.writeAttribute(QStringLiteral("id"), QString::number(id));
    writeExactText(xml, QStringLiteral("text"), text);
    if (!image.isEmpty())
        xml.writeTextElement(QStringLiteral("image"), image);
    xml.writeEndElement();
}

// Needs one item in `images` for each card, empty where there is no picture. The picture goes with
// the question only.
void writeEntries(QXmlStreamWriter& xml, const QList<TransferCard>& cards, const QStringList& images)
{
    xml.writeStartElement(QStringLiteral("entries"));
    for (qsizetype i = 0; i < cards.size(); ++i) {
        xml.writeStartElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        writeTranslation(xml, 0, cards[i].question, images[i]);
        writeTranslation(xml, 1, cards[i].answer, {});
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void writeLesson(QXmlStreamWriter& xml, qsizetype entryCount, const QString& title)
{
    xml.writeStartElement(QStringLiteral("lessons"));
    xml.writeStartElement(QStringLiteral("container"));
    xml.writeTextElement(QStringLiteral("name"), title);
    xml.writeTextElement(QStringLiteral("inpractice"), QStringLiteral("true"));
    // These ids must be the same 0 to entryCount - 1 that writeEntries gives, since the lesson
    // refers to entries by id alone.
    for (qsizetype i = 0; i < entryCount; ++i) {
        xml.writeEmptyElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

QByteArray documentOf(const QList<TransferCard>& cards, const QStringList& images, const QString& title)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(kDocumentType);
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("Rembrix"));
    xml.writeTextElement(QStringLiteral("title"), title);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("identifiers"));
    writeIdentifier(xml, 0, QStringLiteral("問題"));
    writeIdentifier(xml, 1, QStringLiteral("答え"));
    xml.writeEndElement();
    writeEntries(xml, cards, images);
    writeLesson(xml, cards.size(), title);
    // Also closes the kvtml element, which is still open here.
    xml.writeEndDocument();
    return data;
}

std::optional<TransferFailure> unwritableText(const QList<TransferCard>& cards)
{
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (!fitsXml(cards[i].question) || !fitsXml(cards[i].answer))
            return TransferFailure::atEntry(int(i) + 1, QStringLiteral("kvtml に書けない制御文字があります"));
    }
    return std::nullopt;
}

} // namespace

ExportResult KvtmlWriter::writeFile(const QList<TransferCard>& cards, const QString& path, const QString& title)
{
    if (auto failure = unwritableText(cards))
        return *failure;
    const QFileInfo file(path);
    // completeBaseName drops only the last extension: "unit.1.kvtml" gets the folder
    // "unit.1_images".
    const auto images
        = ImageCopier(file.absoluteDir(), file.completeBaseName() + QStringLiteral("_images")).copyAll(cards);
    if (!images.ok())
        return images.failure();
    const QByteArray data = documentOf(cards, images.value(), title);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed or short
    // write leaves an existing document as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
        return TransferFailure::ofFile(QStringLiteral("ファイル「%1」に書き込めません").arg(file.fileName()));
    return file.absoluteFilePath();
}

} // namespace rembrix
