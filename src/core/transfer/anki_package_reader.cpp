#include "anki_package_reader.h"

#include "html_text.h"
#include "zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <variant>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace rembrix {

namespace {

const QString kNewCollection = QStringLiteral("collection.anki21b");
const QString kCollection21 = QStringLiteral("collection.anki21");
const QString kCollection2 = QStringLiteral("collection.anki2");
const QString kMediaList = QStringLiteral("media");
const QChar kFieldSeparator(0x1f);

QString tooNewMessage()
{
    return QStringLiteral("この形式（新しい Anki のパッケージ）には対応していません。Anki で書き出すときに"
                          "「Support older Anki versions」（古いバージョンの Anki に対応）を選んでください");
}

struct Note {
    int entry = 0; // the note's place in the collection, from 1
    QString question;
    QString answer;
    QString image; // the name the fields use, or empty
};

// The notes that make cards, and those that do not.
struct Notes {
    QList<Note> cards;
    QList<SkippedEntry> skipped;
};

// The media names the notes refer to, by the numbered entries that hold them. Names that
// could be paths are left out: they are only ever looked up, but a package naming its
// pictures that way is not one Anki made.
using MediaList = QHash<QString, QString>;

TransferResult<MediaList> readMediaList(const ZipArchive& zip, const QDir& scratch)
{
    if (!zip.contains(kMediaList))
        return MediaList{};
    const QString path = scratch.filePath(QStringLiteral("media.json"));
    if (zip.extract(kMediaList, path, AnkiPackageReader::kMaxMediaListBytes))
        return TransferFailure::ofFile(QStringLiteral("パッケージの画像の一覧を読めません"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TransferFailure::ofFile(QStringLiteral("パッケージの画像の一覧を読めません"));
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return TransferFailure::ofFile(QStringLiteral("パッケージの画像の一覧を読めません"));
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}$"));
    MediaList media;
    const QJsonObject entries = document.object();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QString name = it.value().toString();
        if (number.match(it.key()).hasMatch() && !name.contains(u'/') && !ZipArchive::isUnsafeName(name)
            && name != QStringLiteral("."))
            media.insert(name, it.key());
    }
    return media;
}

// Where the first "<img" of any case starts, or -1. Found by looking at each '<' alone, which
// is much quicker than a search that folds the case of every character.
qsizetype imageTagStart(QStringView html)
{
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        if (html.sliced(at + 1).startsWith(u"img", Qt::CaseInsensitive))
            return at;
    }
    return -1;
}

QString firstImageName(const QString& html)
{
    static const QRegularExpression image(
        QStringLiteral(R"re(<img\b[^>]*?\bsrc\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    // The pattern can only match where a tag "<img" starts; a field without one, which is most
    // of them, is not searched by the expression at all.
    const qsizetype start = imageTagStart(html);
    if (start < 0)
        return {};
    const QRegularExpressionMatch match = image.match(html, start);
    if (!match.hasMatch())
        return {};
    for (int group = 1; group <= 3; ++group) {
        if (match.hasCaptured(group))
            return HtmlText::toPlainText(match.captured(group));
    }
    return {};
}

QString plainField(const QStringList& fields, qsizetype index)
{
    return index < fields.size() ? HtmlText::toPlainText(fields[index]).trimmed() : QString();
}

// A card needs a question and an answer in text. The first field is the question and the
// second the answer; when the second shows a picture and no text, the picture is the card's
// (unless the question shows one) and the first later field with text is its answer (a note type of word, picture and
// meaning). A note that still lacks either text is skipped, named by the text it has.
std::variant<Note, SkippedEntry> noteOf(const QStringList& fields, int entry)
{
    Note note{entry, plainField(fields, 0), plainField(fields, 1), firstImageName(fields[0])};
    const QString answerPicture = fields.size() > 1 ? firstImageName(fields[1]) : QString();
    if (note.image.isEmpty())
        note.image = answerPicture;
    QString reason;
    if (note.answer.isEmpty() && !answerPicture.isEmpty()) {
        for (qsizetype later = 2; later < fields.size() && note.answer.isEmpty(); ++later)
            note.answer = plainField(fields, later);
        reason = QStringLiteral("答えが絵だけです");
    } else if (fields.size() < 2) {
        reason = QStringLiteral("答えの欄がありません");
    } else {
        reason = QStringLiteral("答えが空です");
    }
    if (note.question.isEmpty())
        return SkippedEntry{entry, note.answer, QStringLiteral("問題が空です")};
    if (note.answer.isEmpty())
        return SkippedEntry{entry, note.question, reason};
    return note;
}

TransferResult<Notes> readNotes(const QString& collection)
{
    Notes notes;
    int entry = 0;
    try {
        SQLite::Database database(QFile::encodeName(collection).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(database, "SELECT flds FROM notes ORDER BY id");
        while (query.executeStep()) {
            const QStringList fields = QString::fromUtf8(query.getColumn(0).getText()).split(kFieldSeparator);
            auto note = noteOf(fields, ++entry);
            if (auto* skipped = std::get_if<SkippedEntry>(&note))
                notes.skipped.append(std::move(*skipped));
            else
                notes.cards.append(std::move(std::get<Note>(note)));
        }
    } catch (const std::exception&) {
        return TransferFailure::ofFile(QStringLiteral("パッケージのカードを読めません"));
    }
    if (notes.cards.isEmpty())
        return TransferFailure::ofFile(QStringLiteral("取り込めるカードがありません"));
    return notes;
}

// Each picture once, under a name of our own; a picture the package lacks leaves its card
// without one, as a missing picture of a kvtml document does.
TransferResult<QList<TransferCard>> withImages(const QList<Note>& notes, const MediaList& media, const ZipArchive& zip,
                                               const QDir& scratch)
{
    QList<TransferCard> cards;
    cards.reserve(notes.size());
    QHash<QString, QString> extracted;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const Note& note = notes[i];
        QString imagePath;
        const QString number = media.value(note.image);
        if (!number.isEmpty()) {
            imagePath = extracted.value(number);
            if (imagePath.isEmpty()) {
                const QString target = scratch.filePath(QStringLiteral("image-") + number);
                const auto failure = zip.extract(number, target, AnkiPackageReader::kMaxImageBytes);
                if (failure == ZipArchive::Failure::tooLarge)
                    return TransferFailure::atEntry(note.entry, QStringLiteral("画像が大きすぎます"), note.question);
                if (failure && failure != ZipArchive::Failure::missingEntry)
                    return TransferFailure::atEntry(note.entry, QStringLiteral("画像を読めません"), note.question);
                if (!failure)
                    imagePath = target;
                extracted.insert(number, imagePath);
            }
        }
        cards.append({note.question, note.answer, imagePath});
    }
    return cards;
}

std::optional<QString> collectionEntry(const ZipArchive& zip)
{
    // A package of the newer kind also holds an old-style collection, with a single note
    // asking to update Anki: the compressed one decides.
    if (zip.contains(kNewCollection))
        return std::nullopt;
    if (zip.contains(kCollection21))
        return kCollection21;
    if (zip.contains(kCollection2))
        return kCollection2;
    return QString();
}

} // namespace

bool AnkiPackageReader::isPackagePath(const QString& path)
{
    return QFileInfo(path).suffix().compare(QStringLiteral("apkg"), Qt::CaseInsensitive) == 0;
}

TransferResult<CardFileContents> AnkiPackageReader::readFile(const QString& path)
{
    const auto zip = ZipArchive::open(path);
    if (!zip)
        return TransferFailure::ofFile(
            QStringLiteral("ファイル「%1」は Anki のパッケージとして開けません").arg(QFileInfo(path).fileName()));
    for (const QString& name : zip->entryNames()) {
        if (ZipArchive::isUnsafeName(name))
            return TransferFailure::ofFile(QStringLiteral("パッケージに安全でない名前の項目があります"));
    }
    const auto entry = collectionEntry(*zip);
    if (!entry)
        return TransferFailure::ofFile(tooNewMessage());
    if (entry->isEmpty())
        return TransferFailure::ofFile(QStringLiteral("Anki のパッケージではありません"));

    auto scratch = std::make_shared<QTemporaryDir>();
    if (!scratch->isValid())
        return TransferFailure::ofFile(QStringLiteral("一時フォルダーを作れません"));
    const QDir folder(scratch->path());
    const QString collection = folder.filePath(QStringLiteral("collection.sqlite"));
    if (const auto failure = zip->extract(*entry, collection, kMaxCollectionBytes)) {
        return TransferFailure::ofFile(failure == ZipArchive::Failure::tooLarge
                                           ? QStringLiteral("パッケージが大きすぎます")
                                           : QStringLiteral("パッケージのカードを読めません"));
    }
    const auto notes = readNotes(collection);
    if (!notes.ok())
        return notes.failure();
    const auto media = readMediaList(*zip, folder);
    if (!media.ok())
        return media.failure();
    auto cards = withImages(notes.value().cards, media.value(), *zip, folder);
    if (!cards.ok())
        return cards.failure();
    CardFileContents contents;
    contents.cards = std::move(cards.value());
    contents.scratch = std::move(scratch);
    contents.skipped = notes.value().skipped;
    return contents;
}

} // namespace rembrix
