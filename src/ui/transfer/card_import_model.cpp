#include "card_import_model.h"

#include "assign_if_changed.h"
#include "future_watch.h"

#include "transfer/card_file_importer.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace rembrix {

CardImportModel::CardImportModel(QObject* parent) : PageModel(parent)
{
    progressTimer_.setInterval(kProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, &CardImportModel::readProgress);
}

void CardImportModel::setStatus(Status status)
{
    if (!assignIfChanged(status_, status))
        return;
    emit statusChanged();
    emit canCancelChanged();
}

void CardImportModel::setTitle(const QString& title)
{
    if (!assignIfChanged(title_, title))
        return;
    emit titleChanged();
    emit choicesChanged();
}

void CardImportModel::setIntoSelected(bool into)
{
    into = into && appState().selectedTest();
    if (assignIfChanged(intoSelected_, into))
        emit choicesChanged();
}

QString CardImportModel::selectedTitle() const
{
    const TestPtr& selected = appState().selectedTest();
    return selected ? selected->title() : QString();
}

QStringList CardImportModel::columnNames() const
{
    QStringList names;
    for (int column = 0; column < columnCount_; ++column)
        names.append(QStringLiteral("%1 列目").arg(column + 1));
    return names;
}

void CardImportModel::setQuestionColumn(int column)
{
    if (column == columns_.question || column < 0 || column >= columnCount_)
        return;
    columns_.question = column;
    emit choicesChanged();
}

void CardImportModel::setAnswerColumn(int column)
{
    if (column == columns_.answer || column < 0 || column >= columnCount_)
        return;
    columns_.answer = column;
    emit choicesChanged();
}

void CardImportModel::setFirstRowIsHeader(bool header)
{
    if (assignIfChanged(columns_.firstRowIsHeader, header))
        emit choicesChanged();
}

bool CardImportModel::canImport() const
{
    if (status_ != Status::Choosing)
        return false;
    if (!intoSelected_ && title_.trimmed().isEmpty())
        return false;
    return !isDelimited() || columns_.question != columns_.answer;
}

// The first records that would become cards, with the header left out when there is one.
QList<QStringList> CardImportModel::firstRecords() const
{
    QList<QStringList> records;
    if (!isDelimited()) {
        for (const TransferCard& card :
             contents_.cards.first(std::min<qsizetype>(kPreviewRows, contents_.cards.size())))
            records.append({card.question, card.answer});
        return records;
    }
    bool headerSkipped = !columns_.firstRowIsHeader;
    for (const DelimitedRow& row : *contents_.rows) {
        if (records.size() == kPreviewRows)
            break;
        if (row.isBlank())
            continue;
        if (!headerSkipped) {
            headerSkipped = true;
            continue;
        }
        records.append({row.fields.value(columns_.question), row.fields.value(columns_.answer)});
    }
    return records;
}

double CardImportModel::progress() const
{
    return total_ > 0 ? double(written_) / double(total_) : 0.0;
}

bool CardImportModel::canCancel() const
{
    if (status_ == Status::Importing)
        return importProgress_ && !importProgress_->isCancelled();
    return status_ == Status::Reading || status_ == Status::Choosing;
}

QString CardImportModel::progressText() const
{
    if (total_ == 0)
        return QStringLiteral(u"読み込み中…");
    const QLocale locale(QLocale::Japanese);
    return QStringLiteral(u"読み込み中… %1 / %2").arg(locale.toString(written_), locale.toString(total_));
}

// The counts only grow: what the worker has written never shrinks while the import runs.
void CardImportModel::readProgress()
{
    if (!importProgress_)
        return;
    const qsizetype total = importProgress_->total();
    const qsizetype written = std::max(written_, importProgress_->written());
    if (total == total_ && written == written_)
        return;
    total_ = total;
    written_ = written;
    emit progressChanged();
}

QVariantList CardImportModel::previewRows() const
{
    QVariantList rows;
    for (const QStringList& record : firstRecords())
        rows.append(QVariant(record));
    return rows;
}

void CardImportModel::onStart()
{
    connect(&appState(), &AppState::editingStateChanged, this, &CardImportModel::canStartChanged);
    connect(this, &CardImportModel::statusChanged, this, &CardImportModel::canStartChanged);
}

bool CardImportModel::canStart() const
{
    return status_ == Status::Idle && appStateObject()
        && appState().editingState() == AppState::EditingState::notEditing;
}

QString CardImportModel::droppedPicturesText() const
{
    if (contents_.droppedPictures == 0)
        return {};
    return QStringLiteral(u"画像 %1 件は取り込みません（見つからない、ファイルのフォルダーの外にある、"
                          u"画像として読めない、または大きすぎるもの）")
        .arg(QLocale(QLocale::Japanese).toString(contents_.droppedPictures));
}

void CardImportModel::openFile(const QUrl& file)
{
    if (!canStart())
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    read([path](const CancelCheck& cancelled) { return CardFileImporter::readFile(path, cancelled); },
         QFileInfo(path).completeBaseName());
}

const QString CardImportModel::kPastedTitle = QStringLiteral(u"貼り付けたカード");

void CardImportModel::pasteFromClipboard()
{
    if (!canStart())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.trimmed().isEmpty()) {
        showErrorMessage(QStringLiteral(u"クリップボードに文字がありません"));
        return;
    }
    read([text](const CancelCheck&) { return CardFileImporter::readText(text); }, kPastedTitle);
}

void CardImportModel::read(Reader reader, const QString& title)
{
    if (status_ != Status::Idle)
        return;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    readCancelled_ = cancelled;
    setStatus(Status::Reading);
    // A hundred thousand rows take a moment to read: never on the window's thread. A hostile
    // file may take longer than any real one does, so the user can cancel.
    afterFinished(this, QtConcurrent::run([reader = std::move(reader), cancelled] {
                      return reader([cancelled] { return cancelled->load(std::memory_order_relaxed); });
                  }),
                  [this, title, cancelled](const QFuture<TransferResult<CardFileContents>>& done) {
                      if (cancelled->load())
                          return;
                      readCancelled_.reset();
                      const auto read = done.result();
                      if (!read.ok()) {
                          setStatus(Status::Idle);
                          showErrorMessage(read.failure().message());
                          return;
                      }
                      showContents(title, read.value());
                  });
}

void CardImportModel::showContents(const QString& title, CardFileContents contents)
{
    contents_ = std::move(contents);
    columnCount_ = 0;
    if (contents_.isDelimited()) {
        for (const DelimitedRow& row : *contents_.rows)
            columnCount_ = std::max(columnCount_, int(row.fields.size()));
    }
    columns_ = CardColumns{};
    intoSelected_ = false;
    title_ = title;
    setStatus(Status::Choosing);
    emit titleChanged();
    emit choicesChanged();
}

void CardImportModel::accept()
{
    if (!canImport())
        return;
    // Made before the records become cards, so that a cancel in between is kept.
    importProgress_ = std::make_shared<ImportProgress>();
    setStatus(Status::Importing);
    if (!isDelimited()) {
        store(contents_.cards);
        return;
    }
    afterFinished(this, QtConcurrent::run([rows = *contents_.rows, columns = columns_] {
                      return CardRows::toCards(rows, columns);
                  }),
                  [this](const QFuture<ImportResult>& done) {
                      if (importProgress_->isCancelled()) {
                          finish(false);
                          return;
                      }
                      const ImportResult cards = done.result();
                      if (!cards.ok()) {
                          importProgress_.reset();
                          setStatus(Status::Choosing);
                          showErrorMessage(cards.failure().message());
                          return;
                      }
                      store(cards.value());
                  });
}

void CardImportModel::store(QList<TransferCard> cards)
{
    AppState& state = appState();
    const TestPtr target = intoSelected_ ? state.selectedTest() : nullptr;
    progressTimer_.start();
    QFuture<bool> import = target ? state.importInto(target, std::move(cards), importProgress_)
                                  : state.importAsNewTest(title_.trimmed(), std::move(cards), importProgress_);
    // A failed write is told even when the listing that asked has gone.
    QPointer<QObject> presenter = alerts();
    QPointer<CardImportModel> self = this;
    // The pictures extracted from a package are copied in while the import runs.
    whenFinishedEvenIfGone(import,
                           [self, presenter, scratch = contents_.scratch, progress = importProgress_](bool imported) {
                               // A cancelled import was rolled back on purpose: nothing to tell.
                               if (!imported && !progress->isCancelled())
                                   AlertMixin::showErrorDialogOn(presenter, ErrorType::save);
                               if (self)
                                   self->finish(imported);
                           });
}

void CardImportModel::finish(bool imported)
{
    // The last count is shown before the dialog goes.
    readProgress();
    progressTimer_.stop();
    importProgress_.reset();
    written_ = 0;
    total_ = 0;
    contents_ = {};
    columnCount_ = 0;
    setStatus(Status::Idle);
    emit progressChanged();
    emit finished(imported);
}

void CardImportModel::cancel()
{
    if (status_ == Status::Importing) {
        // The dialog stays until the write has stopped and been rolled back.
        if (importProgress_ && !importProgress_->isCancelled()) {
            importProgress_->cancel();
            emit canCancelChanged();
        }
        return;
    }
    if (status_ == Status::Reading && readCancelled_) {
        readCancelled_->store(true);
        readCancelled_.reset();
    } else if (status_ != Status::Choosing) {
        return;
    }
    finish(false);
}

} // namespace rembrix
