/*
 * Writes the selected test's cards to a CSV, TSV or kvtml file. exportTo checks the request,
 * gathers the cards, settles the path and asks before overwriting; write then runs the file writer
 * on a worker thread and reports through the notice or an error message. Both refuse to start
 * while the busy flag is set, which lasts from the start of write until the worker's result
 * arrives. The save dialog's suggestions come from the selected test and from the folder that the
 * last write remembered.
 */
#include "card_export_model.h"

#include "assign_if_changed.h"
#include "future_watch.h"

#include "data/image_files.h"
#include "model/store_error.h"
#include "transfer/delimited_text_writer.h"
#include "transfer/kvtml_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

namespace rembrix {

namespace {

QString extensionOf(CardExportModel::Format format)
{
    switch (format) {
    case CardExportModel::Format::csv: return QStringLiteral("csv");
    case CardExportModel::Format::tsv: return QStringLiteral("tsv");
    case CardExportModel::Format::kvtml: return QStringLiteral("kvtml");
    }
    return {};
}

ExportResult writeFile(const QList<TransferCard>& cards, const QString& path, CardExportModel::Format format,
                       const QString& title)
{
    switch (format) {
    case CardExportModel::Format::csv:
        return DelimitedTextWriter::writeFile(cards, path, DelimitedTextWriter::Format::csv);
    case CardExportModel::Format::tsv:
        return DelimitedTextWriter::writeFile(cards, path, DelimitedTextWriter::Format::tsv);
    // Handled after the switch, so the function ends in a return whatever the value. Of the three
    // formats, this one alone passes the title on.
    case CardExportModel::Format::kvtml: break;
    }
    return KvtmlWriter::writeFile(cards, path, title);
}

} // namespace

CardExportModel::CardExportModel(QObject* parent) : PageModel(parent)
{
}

void CardExportModel::onStart()
{
    // The suggested folder and file are announced by this same signal, so one connection refreshes
    // all three suggestions.
    connect(&appState(), &AppState::selectedTestChanged, this, &CardExportModel::suggestedNameChanged);
}

QStringList CardExportModel::nameFilters() const
{
    return {QStringLiteral("CSV (*.csv)"), QStringLiteral("TSV (*.tsv)"), QStringLiteral("kvtml (*.kvtml)")};
}

QString CardExportModel::suggestedName() const
{
    const TestPtr& selected = appState().selectedTest();
    return selected ? selected->title() : QString();
}

QUrl CardExportModel::suggestedFolder() const
{
    const QString last = appState().lastExportFolder();
    return QUrl::fromLocalFile(last.isEmpty() ? appState().library().directory() : last);
}

QUrl CardExportModel::suggestedFile() const
{
    // With the folder /docs and the title "A/B" the result is /docs/A_B. The extension is not
    // added here but in exportTo, once the format is known.
    const QString folder = suggestedFolder().toLocalFile();
    const QString name = suggestedName();
    // A title may hold a slash, which a file name cannot.
    return QUrl::fromLocalFile(QDir(folder).filePath(QString(name).replace(QLatin1Char('/'), QLatin1Char('_'))));
}

QString CardExportModel::pathWithExtension(const QString& path, Format format)
{
    const QString extension = extensionOf(format);
    // Only the part after the last dot counts. For csv, "cards.CSV" stays as it is and "cards.v2"
    // becomes "cards.v2.csv"; for tsv, "cards.csv" becomes "cards.csv.tsv".
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + extension;
}

void CardExportModel::setNotice(const QString& notice)
{
    if (assignIfChanged(notice_, notice))
        emit noticeChanged();
}

void CardExportModel::dismissNotice()
{
    setNotice(QString());
}

void CardExportModel::setBusy(bool busy)
{
    if (assignIfChanged(busy_, busy))
        emit busyChanged();
}

// The texts and the first picture of each card, in the card list's order; nothing when the
// cards cannot be read.
std::optional<QList<TransferCard>> CardExportModel::cardsOfSelectedTest() const
{
    const TestPtr& selected = appState().selectedTest();
    // No selected test and a failing store both give nullopt, so exportTo shows the same fetch
    // error for either. A test without cards gives an empty list instead, and its export goes on.
    if (!selected)
        return std::nullopt;
    const QString directory = appState().library().directory();
    QList<TransferCard> cards;
    try {
        for (const QuestionPtr& question : selected->getOrderedQuestions()) {
            const QStringList images = ImageFiles::existingIn(directory, question->images());
            // A card for which no image file is found gets an empty picture path.
            cards.append({question->question(), question->answer(),
                          images.isEmpty() ? QString() : QDir(directory).filePath(images.first())});
        }
    } catch (const StoreError&) {
        return std::nullopt;
    }
    return cards;
}

void CardExportModel::exportTo(const QUrl& file, int format)
{
    // The format arrives as a plain int, so its range is checked before the cast below. The upper
    // bound relies on kvtml being the last enumerator; one added after it would be refused here.
    if (busy_ || format < 0 || format > int(Format::kvtml))
        return;
    // Read before any question is asked: what gets written is the test as it was when exportTo was
    // called, however long the overwrite dialog stays open.
    const auto cards = cardsOfSelectedTest();
    if (!cards) {
        showErrorDialog(ErrorType::fetch);
        return;
    }
    const Format chosen = Format(format);
    const QString chosenPath = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // An emptied name leaves the folder, and ".csv" alone would be a hidden file of no name.
    if (QFileInfo(chosenPath).isDir() || QFileInfo(chosenPath).completeBaseName().isEmpty()) {
        showErrorMessage(QStringLiteral("ファイル名を入力してください"));
        return;
    }
    const QString path = pathWithExtension(chosenPath, chosen);
    // Tested with the extension already added: for a chosen "cards" it is "cards.csv" that would
    // be replaced.
    if (!QFileInfo::exists(path)) {
        write(*cards, path, chosen);
        return;
    }
    ConfirmationOptions options;
    options.title = QStringLiteral("上書きしますか？");
    options.description = QStringLiteral("「%1」はすでにあります。書き出すと置き換えられます。")
                              .arg(QFileInfo(path).fileName());
    options.confirmText = QStringLiteral("上書きする");
    // The cards are copied into the callback because the local optional is gone once exportTo
    // returns.
    showConfirmationDialog([this, cards = *cards, path, chosen] { write(cards, path, chosen); }, options);
}

void CardExportModel::write(const QList<TransferCard>& cards, const QString& path, Format format)
{
    // Asked a second time, since another export may have started while the overwrite dialog was
    // open.
    if (busy_)
        return;
    setBusy(true);
    setNotice(QString());
    appState().setLastExportFolder(QFileInfo(path).absolutePath());
    // The remembered folder has just changed, and suggestedFolder and suggestedFile have no signal
    // of their own.
    emit suggestedNameChanged();
    // The title is evaluated here, as the lambda is built, so the worker does not touch the app
    // state.
    afterFinished(this, QtConcurrent::run([cards, path, format, title = suggestedName()] {
                      return writeFile(cards, path, format, title);
                  }),
                  [this, path, count = cards.size()](const QFuture<ExportResult>& done) {
                      const ExportResult written = done.result();
                      // Cleared before finished is emitted, so a handler of that signal finds the
                      // model free for another export.
                      setBusy(false);
                      // Path and count go into a single arg call, which replaces both markers in
                      // one pass; a "%2" inside the path is left alone.
                      if (written.ok())
                          setNotice(
                              QStringLiteral("「%1」に %2 枚を書き出しました")
                                  .arg(QDir::toNativeSeparators(path), QLocale(QLocale::Japanese).toString(count)));
                      else
                          showErrorMessage(written.failure().message());
                      emit finished(written.ok());
                  });
}

} // namespace rembrix
