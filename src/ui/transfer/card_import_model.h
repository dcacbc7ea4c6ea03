#pragma once

#include "page_model.h"

#include "data/import_progress.h"
#include "transfer/cancel_check.h"
#include "transfer/card_file_contents.h"
#include "transfer/card_rows.h"

#include <QTimer>
#include <QUrl>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>

namespace rembrix {

// Bringing the cards of a file in: the file is read off the UI thread, then the user sees its
// first rows, names the test (the file's name to begin with) or picks the selected test, and
// for separated values chooses the question and answer columns and whether the first row is
// a header. A file that cannot be read shows the reader's message and nothing is written; the
// import itself is one transaction, written off the UI thread, and tells how many of its
// cards are written as it goes.
class CardImportModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool intoSelected READ intoSelected WRITE setIntoSelected NOTIFY choicesChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY statusChanged)
    Q_PROPERTY(bool isDelimited READ isDelimited NOTIFY statusChanged)
    Q_PROPERTY(QStringList columnNames READ columnNames NOTIFY statusChanged)
    Q_PROPERTY(int questionColumn READ questionColumn WRITE setQuestionColumn NOTIFY choicesChanged)
    Q_PROPERTY(int answerColumn READ answerColumn WRITE setAnswerColumn NOTIFY choicesChanged)
    Q_PROPERTY(bool firstRowIsHeader READ firstRowIsHeader WRITE setFirstRowIsHeader NOTIFY choicesChanged)
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY choicesChanged)
    Q_PROPERTY(bool canImport READ canImport NOTIFY choicesChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)
    Q_PROPERTY(QString droppedPicturesText READ droppedPicturesText NOTIFY statusChanged)
    Q_PROPERTY(bool canCancel READ canCancel NOTIFY canCancelChanged)

public:
    enum class Status { Idle, Reading, Choosing, Importing };
    Q_ENUM(Status)

    static constexpr int kPreviewRows = 5;

    explicit CardImportModel(QObject* parent = nullptr);

    Status status() const { return status_; }
    // Whether a file or the clipboard may be read now: not while an import runs, nor while the
    // list of tests or the cards are being edited. The list's save would not know the new test,
    // and the new test, selected once it is stored, would take the pane from under the cards'
    // unsaved edits.
    bool canStart() const;
    QString title() const { return title_; }
    void setTitle(const QString& title);
    bool intoSelected() const { return intoSelected_; }
    void setIntoSelected(bool into);
    QString selectedTitle() const;
    bool isDelimited() const { return contents_.isDelimited(); }
    QStringList columnNames() const;
    int questionColumn() const { return columns_.question; }
    void setQuestionColumn(int column);
    int answerColumn() const { return columns_.answer; }
    void setAnswerColumn(int column);
    bool firstRowIsHeader() const { return columns_.firstRowIsHeader; }
    void setFirstRowIsHeader(bool header);
    // Each row a list of two texts: the question and the answer as they would be imported.
    QVariantList previewRows() const;
    bool canImport() const;
    // While importing: the share of the cards written, from 0 to 1, and the same in words.
    double progress() const;
    QString progressText() const;
    static constexpr int kProgressIntervalMs = 40;
    // While the file is read, the choices are shown, or the cards are written and no cancel
    // has been asked for yet.
    bool canCancel() const;
    // How many pictures the file named stay out, in words; empty when none.
    QString droppedPicturesText() const;

    // The user picked this file.
    Q_INVOKABLE void openFile(const QUrl& file);
    // The text on the clipboard, read as a file's would be (separated values from a
    // spreadsheet, say); the new test is called kPastedTitle.
    Q_INVOKABLE void pasteFromClipboard();
    static const QString kPastedTitle;
    Q_INVOKABLE void accept();
    // While the file is read or the choices are shown: nothing is read further, nothing written.
    // While the cards are written: the write stops and is rolled back, unless it has committed.
    Q_INVOKABLE void cancel();

signals:
    void statusChanged();
    void canStartChanged();
    void titleChanged();
    void choicesChanged();
    void progressChanged();
    void canCancelChanged();
    // The import ended: written (true) or not.
    void finished(bool imported);

protected:
    void onStart() override;

private:
    void setStatus(Status status);
    using Reader = std::function<TransferResult<CardFileContents>(const CancelCheck&)>;
    void read(Reader reader, const QString& title);
    void showContents(const QString& title, CardFileContents contents);
    void store(QList<TransferCard> cards);
    void finish(bool imported);
    void readProgress();
    QList<QStringList> firstRecords() const;

    Status status_ = Status::Idle;
    QString title_;
    bool intoSelected_ = false;
    CardFileContents contents_;
    CardColumns columns_;
    int columnCount_ = 0;
    // Written by the store's worker, read here on a timer while the import runs.
    std::shared_ptr<ImportProgress> importProgress_;
    qsizetype written_ = 0;
    qsizetype total_ = 0;
    QTimer progressTimer_;
    // Set by a cancel while the file is read; the reader asks it from its own thread.
    std::shared_ptr<std::atomic_bool> readCancelled_;
};

} // namespace rembrix
