/*
 * Turns kvtml 2 XML into question and answer cards in one forward pass over the stream. Each
 * nested read method starts just inside its element and consumes it to its end tag, skipping
 * children it does not know, so that the caller's loop goes on at the right depth. The cards, the
 * refusal of an entry and the entry count are members shared by these methods. They are judged
 * only when the pass is over, so a failure gives no cards at all rather than part of the list.
 */
#include "kvtml_reader.h"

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

// The "file:" test has to come first, since the scheme test below would turn such a reference
// away. QUrl also undoes escapes: "file:img/a%20b.png" gives "img/a b.png", while an "http:"
// reference gives nothing.
std::optional<QString> localPathOf(const QString& reference)
{
    if (reference.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive))
        return QUrl(reference).toLocalFile();
    // A scheme of one letter is a Windows drive, not a remote place.
    if (QUrl(reference).scheme().size() > 1)
        return std::nullopt;
    return reference;
}

QString resolvedImage(const QString& reference, const QDir& folder)
{
    const auto local = localPathOf(reference.trimmed());
    if (!local || local->isEmpty())
        return {};
    const QFileInfo file(QDir::cleanPath(folder.absoluteFilePath(*local)));
    // An empty string means "no picture" to imageOf and is not a failure, so a missing file does
    // not stop the import.
    return file.isFile() ? file.absoluteFilePath() : QString();
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

class DocumentReader {
public:
    DocumentReader(const QByteArray& data, const QString& folder) : xml_(data), folder_(folder) { }

    ImportResult run()
    {
        if (auto failure = readRoot())
            return *failure;
        // Checked before the other outcomes: a document cut off halfway would otherwise pass for a
        // shorter one, or for one without cards.
        if (xml_.hasError())
            return TransferFailure::atLine(int(xml_.lineNumber()), QStringLiteral("XML の形が正しくありません"));
        if (failure_)
            return *failure_;
        if (cards_.isEmpty())
            return TransferFailure::ofFile(QStringLiteral("取り込めるカードがありません"));
        return cards_;
    }

private:
    std::optional<TransferFailure> readRoot()
    {
        if (!xml_.readNextStartElement())
            return std::nullopt; // the error, if any, is reported by the caller
        if (xml_.name() != u"kvtml")
            return TransferFailure::ofFile(QStringLiteral("kvtml の文書ではありません"));
        // A missing version attribute converts to 0, so it is refused too.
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
            if (xml_.name() == u"entry")
                addCard(readEntry());
            else
                xml_.skipCurrentElement();
        }
    }

    // A translation the entry lacks leaves its text empty, which addCard then judges. Other ids
    // are skipped, and a repeated id replaces the earlier translation.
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
            // readElementText raises an XML error when it meets a child element, so run refuses
            // such a document.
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
        // Counted before any return, so that blank rows keep their number: with entry 1 blank and
        // entry 2 lacking its answer, the error names entry 2.
        ++entryNumber_;
        // An entry cut short by an XML error may seem to lack a text; run reports the XML error
        // instead.
        if (xml_.hasError())
            return;
        const auto& [question, answer] = entry;
        if (isBlank(question.text) && isBlank(answer.text))
            return;
        if (isBlank(question.text))
            failure_ = TransferFailure::atEntry(entryNumber_, QStringLiteral("問題が空です"));
        else if (isBlank(answer.text))
            failure_ = TransferFailure::atEntry(entryNumber_, QStringLiteral("答えが空です"), question.text.trimmed());
        else
            cards_.append({question.text.trimmed(), answer.text.trimmed(), imageOf(entry)});
    }

    QString imageOf(const Entry& entry) const
    {
        // The question's image comes first; the answer's is used when the first is absent or does
        // not resolve to a file.
        for (const Translation& translation : entry) {
            const QString path = resolvedImage(translation.image, folder_);
            if (!path.isEmpty())
                return path;
        }
        return {};
    }

    QXmlStreamReader xml_;
    QDir folder_;
    QList<TransferCard> cards_;
    std::optional<TransferFailure> failure_;
    int entryNumber_ = 0;
};

} // namespace

ImportResult KvtmlReader::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TransferFailure::ofFile(QStringLiteral("ファイル「%1」を開けません").arg(QFileInfo(path).fileName()));
    return fromData(file.readAll(), QFileInfo(path).absolutePath());
}

ImportResult KvtmlReader::fromData(const QByteArray& data, const QString& folder)
{
    return DocumentReader(data, folder).run();
}

} // namespace rembrix
