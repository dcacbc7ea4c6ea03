#pragma once

#include "page_model.h"

#include "data/import_progress.h"
#include "transfer/card_file_contents.h"
#include "transfer/card_rows.h"

#include <QTimer>
#include <QUrl>
#include <QVariantList>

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
    Q_PROPERTY(QString heading READ heading NOTIFY statusChanged)
    Q_PROPERTY(QStringList encodings READ encodings CONSTANT)
    Q_PROPERTY(QString encoding READ encoding NOTIFY statusChanged)
    Q_PROPERTY(int markedCount READ markedCount NOTIFY choicesChanged)
    Q_PROPERTY(QString marksNote READ marksNote NOTIFY choicesChanged)
    Q_PROPERTY(bool keepVerbatim READ keepVerbatim WRITE setKeepVerbatim NOTIFY choicesChanged)
    Q_PROPERTY(QStringList skippedNotes READ skippedNotes NOTIFY statusChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)

public:
    enum class Status { Idle, Reading, Choosing, Importing };
    Q_ENUM(Status)

    static constexpr int kPreviewRows = 5;

    explicit CardImportModel(QObject* parent = nullptr);

    Status status() const { return status_; }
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
    // The dialog's title: where the cards are read from.
    QString heading() const;
    // The encodings a text file may be read in, and the one it was read in; empty for files
    // that say their own (kvtml, a package) and for pasted text.
    QStringList encodings() const;
    QString encoding() const { return contents_.encoding; }
    // Reads the file again in another encoding, keeping the choices made so far.
    Q_INVOKABLE void chooseEncoding(const QString& encoding);
    // The cards to be imported with "・" or "[" in a text, what that will mean, and whether
    // those cards are to be taken as written instead.
    int markedCount() const;
    QString marksNote() const;
    bool keepVerbatim() const { return keepVerbatim_; }
    void setKeepVerbatim(bool keep);
    // The notes of a package that make no card, each as "「question」: why".
    QStringList skippedNotes() const;
    // While importing: the share of the cards written, from 0 to 1, and the same in words.
    double progress() const;
    QString progressText() const;
    static constexpr int kProgressIntervalMs = 40;

    // The user picked this file.
    Q_INVOKABLE void openFile(const QUrl& file);
    // The text on the clipboard, read as a file's would be (separated values from a
    // spreadsheet, say); the new test is called kPastedTitle.
    Q_INVOKABLE void pasteFromClipboard();
    static const QString kPastedTitle;
    Q_INVOKABLE void accept();
    Q_INVOKABLE void cancel();

signals:
    void statusChanged();
    void titleChanged();
    void choicesChanged();
    void progressChanged();
    // The import ended: written (true) or not.
    void finished(bool imported);

protected:
    void onStart() override { }

private:
    void setStatus(Status status);
    void read(std::function<TransferResult<CardFileContents>()> reader, const QString& title);
    void reread(std::function<TransferResult<CardFileContents>()> reader);
    void showContents(const QString& title, CardFileContents contents);
    template <typename Visit>
    void forEachRecord(Visit visit) const;
    void store(QList<TransferCard> cards);
    void finish(bool imported);
    void readProgress();
    QList<QStringList> firstRecords() const;

    Status status_ = Status::Idle;
    QString title_;
    bool intoSelected_ = false;
    bool keepVerbatim_ = false;
    // The file is being read again in another encoding; nothing else is done meanwhile.
    bool rereading_ = false;
    // The file being read, or empty for pasted text.
    QString path_;
    CardFileContents contents_;
    CardColumns columns_;
    int columnCount_ = 0;
    // Written by the store's worker, read here on a timer while the import runs.
    std::shared_ptr<ImportProgress> importProgress_;
    qsizetype written_ = 0;
    qsizetype total_ = 0;
    QTimer progressTimer_;
};

} // namespace rembrix
