/*
 * Takes cards from a file or the clipboard, through reading and choosing, into a new test or the
 * selected one. openFile and pasteFromClipboard hand read a reader and a title; showContents then
 * resets the column and target choices and enters Choosing, where preview, counts and canImport
 * work on the contents held in memory. accept turns these into cards and store passes them to the
 * app state, while a timer polls a shared progress object. finish returns the model to Idle, after
 * an import as after a cancel. The status decides which calls are accepted; those out of turn are
 * ignored.
 */
#include "card_import_model.h"

#include "assign_if_changed.h"
#include "future_watch.h"

#include "exam/exam_mixin.h"
#include "transfer/answer_marks.h"
#include "transfer/card_file_importer.h"
#include "transfer/text_encoding.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace rembrix {

CardImportModel::CardImportModel(QObject* parent) : PageModel(parent)
{
    // Only set up here: store starts the timer and finish stops it, so it ticks just while an
    // import runs.
    progressTimer_.setInterval(kProgressIntervalMs);
    connect(&progressTimer_, &QTimer::timeout, this, &CardImportModel::readProgress);
}

void CardImportModel::setStatus(Status status)
{
    if (assignIfChanged(status_, status))
        emit statusChanged();
}

void CardImportModel::setTitle(const QString& title)
{
    if (!assignIfChanged(title_, title))
        return;
    emit titleChanged();
    // canImport depends on the title being filled in and is announced by this signal.
    emit choicesChanged();
}

void CardImportModel::setIntoSelected(bool into)
{
    // Without a selected test the choice falls back to false, whatever was asked for.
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
    // Counted from 1 for the reader: three columns give 1 列目 to 3 列目. Contents that are not
    // separated values have a count of 0 and so no names.
    for (int column = 0; column < columnCount_; ++column)
        names.append(QStringLiteral("%1 列目").arg(column + 1));
    return names;
}

void CardImportModel::setQuestionColumn(int column)
{
    // Choosing the column the answer already uses is let through, and canImport refuses the pair
    // instead. Otherwise question 0 and answer 1 could not be swapped one step at a time, as that
    // passes through 1 and 1.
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
    // While the file is read again the status remains Choosing, so the flag has to be asked as
    // well.
    if (status_ != Status::Choosing || rereading_)
        return false;
    // A title is needed only for a new test; one made of spaces counts as empty, as store trims
    // it.
    if (!intoSelected_ && title_.trimmed().isEmpty())
        return false;
    return !isDelimited() || columns_.question != columns_.answer;
}

// Each record that would become a card, as its question and answer text, with the header
// left out when there is one; stops when `visit` returns false.
template <typename Visit>
void CardImportModel::forEachRecord(Visit visit) const
{
    // Ready-made cards have neither header nor columns. The rows are dereferenced further down
    // only for separated values.
    if (!isDelimited()) {
        for (const TransferCard& card : contents_.cards) {
            if (!visit(card.question, card.answer))
                return;
        }
        return;
    }
    // Starts as true when there is no header, so the first row is then visited like the others.
    bool headerSkipped = !columns_.firstRowIsHeader;
    for (const DelimitedRow& row : *contents_.rows) {
        // Blank rows are dropped before the header test, so the header is the first row that is
        // not blank. With a blank row, "Q,A" and "cat,猫", and the header choice on, only "cat" and
        // "猫" are visited.
        if (row.isBlank())
            continue;
        if (!headerSkipped) {
            headerSkipped = true;
            continue;
        }
        // A row too short for a chosen column yields an empty text there, since value() does not
        // fail on an index out of range.
        if (!visit(row.fields.value(columns_.question).trimmed(), row.fields.value(columns_.answer).trimmed()))
            return;
    }
}

// The first records that would become cards.
QList<QStringList> CardImportModel::firstRecords() const
{
    QList<QStringList> records;
    forEachRecord([&records](const QString& question, const QString& answer) {
        records.append({question, answer});
        // The sizes 1 to 4 continue and the fifth record ends the walk, so a preview of a long
        // file does not go through all of it.
        return records.size() < kPreviewRows;
    });
    return records;
}

QString CardImportModel::heading() const
{
    // Outside Idle, an empty path means the text was pasted. In Idle nothing has been chosen yet,
    // and the file wording is used.
    return path_.isEmpty() && status_ != Status::Idle ? QStringLiteral(u"クリップボードから読み込む")
                                                      : QStringLiteral(u"ファイルから読み込む");
}

QStringList CardImportModel::encodings() const
{
    return TextEncoding::kOffered;
}

void CardImportModel::chooseEncoding(const QString& encoding)
{
    // Pasted text has no path to read again, and contents without an encoding name have none to
    // change. Asking for the current encoding is ignored too, which spares a needless read.
    if (status_ != Status::Choosing || rereading_ || path_.isEmpty() || contents_.encoding.isEmpty()
        || encoding == contents_.encoding || !TextEncoding::kOffered.contains(encoding))
        return;
    reread([path = path_, encoding] { return CardFileImporter::readFile(path, encoding); });
}

int CardImportModel::markedCount() const
{
    int count = 0;
    forEachRecord([&count](const QString& question, const QString& answer) {
        // The two tests are joined before the conditional applies, so a card with marks in both
        // texts counts once.
        count += ExamMixin::hasAnswerMarks(question) || ExamMixin::hasAnswerMarks(answer) ? 1 : 0;
        // Keeps going to the last record, unlike the preview: the count covers the whole import.
        return true;
    });
    return count;
}

QString CardImportModel::marksNote() const
{
    const int count = markedCount();
    if (count == 0)
        return {};
    return QStringLiteral(u"「・」か「[ ]」を含むカードが %1 枚あります。そのままでは「・」は別の答えとの区切り、"
                          u"「[ ]」の中は省いてもよい部分として読まれます。")
        .arg(QLocale(QLocale::Japanese).toString(count));
}

void CardImportModel::setKeepVerbatim(bool keep)
{
    if (assignIfChanged(keepVerbatim_, keep))
        emit choicesChanged();
}

QStringList CardImportModel::skippedNotes() const
{
    QStringList notes;
    for (const SkippedEntry& skipped : contents_.skipped) {
        // An entry without a name is called by its number. simplified() turns line breaks in a
        // name into spaces, which keeps the note on one line.
        const QString name = skipped.name.isEmpty() ? QStringLiteral(u"%1 件目").arg(skipped.entry)
                                                    : QStringLiteral(u"「%1」").arg(skipped.name.simplified());
        notes.append(name + QStringLiteral(u": ") + skipped.reason);
    }
    return notes;
}

double CardImportModel::progress() const
{
    // The total is 0 until the first count has been read, and the test avoids dividing by it. 250
    // of 1000 gives 0.25.
    return total_ > 0 ? double(written_) / double(total_) : 0.0;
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
    // The timer ticks every 40 ms; ticks that bring no new count emit nothing.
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

void CardImportModel::openFile(const QUrl& file)
{
    if (status_ != Status::Idle)
        return;
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    // Kept beyond this read: chooseEncoding reads the path again, and accept names the file in its
    // error message.
    path_ = path;
    read([path] { return CardFileImporter::readFile(path); }, QFileInfo(path).completeBaseName());
}

const QString CardImportModel::kPastedTitle = QStringLiteral(u"貼り付けたカード");

void CardImportModel::pasteFromClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    // The message about an empty clipboard appears only when a paste could start; in the other
    // states the call is dropped silently.
    if (status_ == Status::Idle && text.trimmed().isEmpty()) {
        showErrorMessage(QStringLiteral(u"クリップボードに文字がありません"));
        return;
    }
    if (status_ != Status::Idle)
        return;
    // The empty path marks the contents as pasted, for the heading, for chooseEncoding and for the
    // error text in accept.
    path_.clear();
    read([text] { return CardFileImporter::readText(text); }, kPastedTitle);
}

void CardImportModel::read(std::function<TransferResult<CardFileContents>()> reader, const QString& title)
{
    if (status_ != Status::Idle)
        return;
    // Leaves Idle before the worker starts, so a second file or paste is turned away until this
    // one has been read. cancel does nothing in this state either.
    setStatus(Status::Reading);
    // A hundred thousand rows take a moment to read: never on the window's thread.
    afterFinished(this, QtConcurrent::run(std::move(reader)),
                  [this, title](const QFuture<TransferResult<CardFileContents>>& done) {
                      const auto read = done.result();
                      if (!read.ok()) {
                          // Back in Idle, so another file can be opened after the failure.
                          setStatus(Status::Idle);
                          showErrorMessage(read.failure().message());
                          return;
                      }
                      showContents(title, read.value());
                  });
}

// Another reading of the same file, while the dialog stays: the title and the target stay,
// and so do the columns while the file still has them. A failure leaves the reading shown
// before.
void CardImportModel::reread(std::function<TransferResult<CardFileContents>()> reader)
{
    // The status stays Choosing to keep the dialog as it is; this flag is what blocks accept and a
    // further change of encoding meanwhile.
    rereading_ = true;
    emit choicesChanged();
    afterFinished(this, QtConcurrent::run(std::move(reader)),
                  [this](const QFuture<TransferResult<CardFileContents>>& done) {
                      rereading_ = false;
                      if (status_ != Status::Choosing)
                          return; // cancelled meanwhile
                      const auto read = done.result();
                      if (!read.ok()) {
                          emit choicesChanged();
                          showErrorMessage(read.failure().message());
                          return;
                      }
                      // Saved first, because showContents puts both the columns and the target
                      // back to their defaults.
                      const CardColumns columns = columns_;
                      const bool into = intoSelected_;
                      showContents(title_, read.value());
                      // The new encoding may split the rows differently. Columns 0 and 2 do not
                      // fit a reading with two columns, as 2 < 2 is false, so the defaults stay;
                      // the header choice is kept or dropped together with the columns.
                      if (columns.question < columnCount_ && columns.answer < columnCount_)
                          columns_ = columns;
                      intoSelected_ = into;
                      // The status was Choosing already, so setStatus announced no change, yet the
                      // encoding, column names and skipped notes are tied to this signal.
                      emit statusChanged();
                      // Emitted again because showContents announced the choices before the saved
                      // ones were put back.
                      emit choicesChanged();
                  });
}

void CardImportModel::showContents(const QString& title, CardFileContents contents)
{
    contents_ = std::move(contents);
    columnCount_ = 0;
    // The widest row decides the count: rows of 2, 4 and 3 fields give 4 columns.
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
    // Set before any work starts, so a second accept fails in canImport.
    setStatus(Status::Importing);
    if (!isDelimited()) {
        // A copy, so that keepVerbatim alters the cards to be stored and not the contents held by
        // the model.
        QList<TransferCard> cards = contents_.cards;
        if (keepVerbatim_)
            AnswerMarks::keepVerbatim(cards);
        store(std::move(cards));
        return;
    }
    // The worker gets its own rows, columns and choice, and does not read the model's members
    // while converting.
    afterFinished(this, QtConcurrent::run([rows = *contents_.rows, columns = columns_, verbatim = keepVerbatim_] {
                      ImportResult cards = CardRows::toCards(rows, columns);
                      if (cards.ok() && verbatim)
                          AnswerMarks::keepVerbatim(cards.value());
                      return cards;
                  }),
                  [this](const QFuture<ImportResult>& done) {
                      const ImportResult cards = done.result();
                      if (!cards.ok()) {
                          // The contents are still held, so the user can pick other columns and
                          // accept again.
                          setStatus(Status::Choosing);
                          const TransferFailure& failure = cards.failure();
                          // Pasted text has no file to name, so its failure is shown without one.
                          showErrorMessage(
                              (path_.isEmpty() ? failure : failure.inFile(QFileInfo(path_).fileName())).message());
                          return;
                      }
                      store(cards.value());
                  });
}

void CardImportModel::store(QList<TransferCard> cards)
{
    AppState& state = appState();
    // A null target is what leads to a new test below.
    const TestPtr target = intoSelected_ ? state.selectedTest() : nullptr;
    importProgress_ = std::make_shared<ImportProgress>();
    progressTimer_.start();
    QFuture<bool> import = target ? state.importInto(target, std::move(cards), importProgress_)
                                  : state.importAsNewTest(title_.trimmed(), std::move(cards), importProgress_);
    // A failed write is told even when the listing that asked has gone.
    QPointer<QObject> presenter = alerts();
    QPointer<CardImportModel> self = this;
    // The pictures extracted from a package are copied in while the import runs.
    whenFinishedEvenIfGone(import, [self, presenter, scratch = contents_.scratch](bool imported) {
        // Comes before the check of self, because the message needs only the presenter and not the
        // model.
        if (!imported)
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
    // Must follow the readProgress call above, which does nothing once the pointer is empty.
    importProgress_.reset();
    // readProgress takes the larger of the old and new counts, so a leftover 500 would make the
    // next import start at 500.
    written_ = 0;
    total_ = 0;
    contents_ = {};
    columnCount_ = 0;
    keepVerbatim_ = false;
    // Idle is set before finished is emitted, so a handler may open the next file at once.
    setStatus(Status::Idle);
    emit progressChanged();
    emit finished(imported);
}

void CardImportModel::cancel()
{
    // Applies while choosing only; a running read or import is not stopped from here.
    if (status_ != Status::Choosing)
        return;
    // Listeners get finished(false), as after a failed import, but no error is shown.
    finish(false);
}

} // namespace rembrix
