#include "kvtml_reader.h"

#include "card_size.h"
#include "outside_file.h"
#include "picture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <array>
#include <optional>

namespace rembrix {

namespace {

struct Translation {
    QString text;
    QString image;
};

using Entry = std::array<Translation, 2>;

std::optional<QString> localPathOf(const QString& reference)
{
    if (reference.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return QUrl(reference).toLocalFile();
    // A scheme of one letter is a Windows drive, not a remote place.
    if (QUrl(reference).scheme().size() > 1)
        return std::nullopt;
    return reference;
}

// The picture's path with links resolved, or empty when it lies outside `canonicalFolder` or is
// not a picture.
QString resolvedImage(const QString& reference, const QDir& folder, const QString& canonicalFolder)
{
    const auto local = localPathOf(reference);
    if (!local || local->isEmpty() || canonicalFolder.isEmpty())
        return {};
    const QString path = QFileInfo(QDir::cleanPath(folder.absoluteFilePath(*local))).canonicalFilePath();
    if (!path.startsWith(canonicalFolder + u'/') || !PictureFile::isPicture(path))
        return {};
    return path;
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

class DocumentReader {
public:
    DocumentReader(const QByteArray& data, const QString& folder, const CancelCheck& cancelled)
        : xml_(data), folder_(folder), canonicalFolder_(QFileInfo(folder).canonicalFilePath()), cancelled_(cancelled)
    {
    }

    TransferResult<CardFileContents> run()
    {
        if (auto failure = readRoot())
            return *failure;
        if (xml_.hasError())
            return TransferFailure::atLine(int(xml_.lineNumber()), QStringLiteral("XML の形が正しくありません"));
        if (failure_)
            return *failure_;
        if (contents_.cards.isEmpty())
            return TransferFailure::ofFile(QStringLiteral("取り込めるカードがありません"));
        return contents_;
    }

private:
    std::optional<TransferFailure> readRoot()
    {
        if (!xml_.readNextStartElement())
            return std::nullopt; // the error, if any, is reported by the caller
        if (xml_.name() != u"kvtml")
            return TransferFailure::ofFile(QStringLiteral("kvtml の文書ではありません"));
        if (xml_.attributes().value(QLatin1StringView("version")).toDouble() < 2.0)
            return TransferFailure::ofFile(QStringLiteral("古い形式 (kvtml 1) の文書には対応していません"));
        while (xml_.readNextStartElement() && !failure_) {
            if (xml_.name() == u"entries")
                readEntries();
            else
                xml_.skipCurrentElement();
        }
        return std::nullopt;
    }

    void readEntries()
    {
        while (xml_.readNextStartElement() && !failure_) {
            if (isCancelled(cancelled_)) {
                failure_ = OutsideFile::failureOf(OutsideFile::Problem::cancelled, {}, 0);
                return;
            }
            if (xml_.name() == u"entry")
                addCard(readEntry());
            else
                xml_.skipCurrentElement();
        }
    }

    Entry readEntry()
    {
        Entry entry;
        while (xml_.readNextStartElement()) {
            const QString id = xml_.attributes().value(QLatin1StringView("id")).toString();
            if (xml_.name() == u"translation" && (id == u"0" || id == u"1"))
                entry[id == u"0" ? 0 : 1] = readTranslation();
            else
                xml_.skipCurrentElement();
        }
        return entry;
    }

    Translation readTranslation()
    {
        Translation translation;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"text")
                translation.text = xml_.readElementText();
            else if (xml_.name() == u"image")
                translation.image = xml_.readElementText();
            else
                xml_.skipCurrentElement();
        }
        return translation;
    }

    void addCard(const Entry& entry)
    {
        ++entryNumber_;
        if (xml_.hasError())
            return;
        const auto& [question, answer] = entry;
        if (isBlank(question.text) && isBlank(answer.text))
            return;
        if (isBlank(question.text))
            failure_ = TransferFailure::atEntry(entryNumber_, QStringLiteral("問題が空です"));
        else if (isBlank(answer.text))
            failure_ = TransferFailure::atEntry(entryNumber_, QStringLiteral("答えが空です"));
        else if (!CardSize::fits(question.text, answer.text))
            failure_ = TransferFailure::atEntry(entryNumber_, CardSize::tooLongReason());
        else
            contents_.cards.append({question.text, answer.text, imageOf(entry)});
    }

    // The first picture of the entry that may be taken; a card that named some and got none
    // is counted.
    QString imageOf(const Entry& entry)
    {
        bool named = false;
        for (const Translation& translation : entry) {
            const QString reference = translation.image.trimmed();
            named = named || !reference.isEmpty();
            const QString path = resolvedImage(reference, folder_, canonicalFolder_);
            if (!path.isEmpty())
                return path;
        }
        if (named)
            ++contents_.droppedPictures;
        return {};
    }

    QXmlStreamReader xml_;
    QDir folder_;
    QString canonicalFolder_;
    const CancelCheck& cancelled_;
    CardFileContents contents_;
    std::optional<TransferFailure> failure_;
    int entryNumber_ = 0;
};

} // namespace

TransferResult<CardFileContents> KvtmlReader::readFile(const QString& path, const CancelCheck& cancelled)
{
    const auto data = OutsideFile::readAll(path, kMaxBytes, cancelled);
    if (const auto* problem = std::get_if<OutsideFile::Problem>(&data))
        return OutsideFile::failureOf(*problem, path, kMaxBytes);
    return fromData(std::get<QByteArray>(data), QFileInfo(path).absolutePath(), cancelled);
}

TransferResult<CardFileContents> KvtmlReader::fromData(const QByteArray& data, const QString& folder,
                                                       const CancelCheck& cancelled)
{
    return DocumentReader(data, folder, cancelled).run();
}

} // namespace rembrix
