#include "anki_package_reader.h"

#include "card_size.h"
#include "html_text.h"
#include "outside_file.h"
#include "picture_file.h"
#include "untrusted_database.h"
#include "zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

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
    QString question;
    QString answer;
    QString image; // the name the fields use, or empty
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

TransferFailure stoppedReading(UntrustedDatabase::Stop stop)
{
    switch (stop) {
    case UntrustedDatabase::Stop::overBudget:
        return TransferFailure::ofFile(
            QStringLiteral("パッケージのカードを読み終えられません（手間がかかりすぎます）"));
    case UntrustedDatabase::Stop::cancelled: return OutsideFile::failureOf(OutsideFile::Problem::cancelled, {}, 0);
    case UntrustedDatabase::Stop::none: break;
    }
    return TransferFailure::ofFile(QStringLiteral("パッケージのカードを読めません"));
}

TransferResult<QList<Note>> readNotes(const QString& collection, const CancelCheck& cancelled)
{
    QList<Note> notes;
    const auto database = UntrustedDatabase::open(collection, cancelled);
    // Only a real notes table is read: a view of that name would run the package's own query.
    if (!database || !database->hasTable(QStringLiteral("notes"), {QStringLiteral("id"), QStringLiteral("flds")}))
        return TransferFailure::ofFile(QStringLiteral("パッケージのカードを読めません"));
    try {
        SQLite::Statement query(database->database(), "SELECT flds FROM notes ORDER BY id");
        while (query.executeStep()) {
            const QStringList fields = QString::fromUtf8(query.getColumn(0).getText()).split(kFieldSeparator);
            const int entry = int(notes.size()) + 1;
            if (fields.size() < 2)
                return TransferFailure::atEntry(entry, QStringLiteral("答えの欄がありません"));
            Note note{HtmlText::toPlainText(fields[0]).trimmed(), HtmlText::toPlainText(fields[1]).trimmed(), {}};
            if (note.question.isEmpty())
                return TransferFailure::atEntry(entry, QStringLiteral("問題が空です"));
            if (note.answer.isEmpty())
                return TransferFailure::atEntry(entry, QStringLiteral("答えが空です"));
            if (!CardSize::fits(note.question, note.answer))
                return TransferFailure::atEntry(entry, CardSize::tooLongReason());
            note.image = firstImageName(fields[0]);
            if (note.image.isEmpty())
                note.image = firstImageName(fields[1]);
            notes.append(std::move(note));
        }
    } catch (const std::exception&) {
        return stoppedReading(database->stop());
    }
    if (notes.isEmpty())
        return TransferFailure::ofFile(QStringLiteral("取り込めるカードがありません"));
    return notes;
}

// The package's pictures, each unpacked once under a name of our own. Every entry that is
// unpacked counts towards kMaxMediaTotalBytes, picture or not, so that a package of junk
// costs a bounded amount of work; what is not a picture is never written.
class MediaExtraction {
public:
    MediaExtraction(const ZipArchive& zip, const QDir& scratch, const CancelCheck& cancelled)
        : zip_(zip), scratch_(scratch), cancelled_(cancelled)
    {
    }

    // The picture's path, empty when the entry is missing, not a picture or past the cap.
    TransferResult<QString> pathOf(const QString& number)
    {
        if (const auto found = paths_.constFind(number); found != paths_.constEnd())
            return *found;
        auto path = extract(number);
        if (path.ok())
            paths_.insert(number, path.value());
        return path;
    }

private:
    TransferResult<QString> extract(const QString& number)
    {
        const std::int64_t room = AnkiPackageReader::kMaxMediaTotalBytes - unpacked_;
        if (room <= 0)
            return QString();
        const auto bytes = zip_.read(number, std::min(room, AnkiPackageReader::kMaxImageBytes), cancelled_);
        if (const auto* failure = std::get_if<ZipArchive::Failure>(&bytes)) {
            if (*failure == ZipArchive::Failure::cancelled)
                return OutsideFile::failureOf(OutsideFile::Problem::cancelled, {}, 0);
            if (*failure == ZipArchive::Failure::tooLarge)
                unpacked_ += std::min(room, AnkiPackageReader::kMaxImageBytes);
            if (*failure == ZipArchive::Failure::cannotRead || *failure == ZipArchive::Failure::cannotOpen)
                return TransferFailure::ofFile(QStringLiteral("パッケージの画像を読めません"));
            return QString();
        }
        const QByteArray& picture = std::get<QByteArray>(bytes);
        unpacked_ += picture.size();
        if (!PictureFile::decodes(picture))
            return QString();
        const QString target = scratch_.filePath(QStringLiteral("image-") + number);
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size())
            return TransferFailure::ofFile(QStringLiteral("一時フォルダーに画像を書けません"));
        return target;
    }

    const ZipArchive& zip_;
    QDir scratch_;
    const CancelCheck& cancelled_;
    QHash<QString, QString> paths_;
    std::int64_t unpacked_ = 0;
};

// Each picture once, under a name of our own; a picture the package lacks, or one that is
// not a picture, leaves its card without one and is counted.
TransferResult<CardFileContents> withImages(const QList<Note>& notes, const MediaList& media, const ZipArchive& zip,
                                            const QDir& scratch, const CancelCheck& cancelled)
{
    CardFileContents contents;
    contents.cards.reserve(notes.size());
    MediaExtraction extraction(zip, scratch, cancelled);
    for (const Note& note : notes) {
        QString imagePath;
        if (!note.image.isEmpty()) {
            const QString number = media.value(note.image);
            auto path = number.isEmpty() ? TransferResult<QString>(QString()) : extraction.pathOf(number);
            if (!path.ok())
                return path.failure();
            imagePath = path.value();
            if (imagePath.isEmpty())
                ++contents.droppedPictures;
        }
        contents.cards.append({note.question, note.answer, imagePath});
    }
    return contents;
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

TransferResult<CardFileContents> AnkiPackageReader::readFile(const QString& path, const CancelCheck& cancelled)
{
    const auto descriptor = OutsideFile::open(path, kMaxPackageBytes);
    if (const auto* problem = std::get_if<OutsideFile::Problem>(&descriptor))
        return OutsideFile::failureOf(*problem, path, kMaxPackageBytes);
    const auto zip = ZipArchive::fromDescriptor(std::get<int>(descriptor));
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
    if (const auto failure = zip->extract(*entry, collection, kMaxCollectionBytes, cancelled)) {
        if (failure == ZipArchive::Failure::cancelled)
            return OutsideFile::failureOf(OutsideFile::Problem::cancelled, path, 0);
        return TransferFailure::ofFile(failure == ZipArchive::Failure::tooLarge
                                           ? QStringLiteral("パッケージが大きすぎます")
                                           : QStringLiteral("パッケージのカードを読めません"));
    }
    const auto notes = readNotes(collection, cancelled);
    if (!notes.ok())
        return notes.failure();
    const auto media = readMediaList(*zip, folder);
    if (!media.ok())
        return media.failure();
    auto contents = withImages(notes.value(), media.value(), *zip, folder, cancelled);
    if (!contents.ok())
        return contents.failure();
    // The collection is not needed once read: only the pictures stay for the import.
    QFile::remove(collection);
    contents.value().scratch = std::move(scratch);
    return std::move(contents.value());
}

} // namespace rembrix
