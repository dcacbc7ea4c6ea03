#pragma once

#include "page_model.h"

#include "transfer/transfer_result.h"

#include <QUrl>

namespace rembrix {

// Taking the selected test's cards out as CSV, TSV or a kvtml document (with its pictures in
// a folder beside it). The file is written off the UI thread; a failure shows its message, a
// success a short notice of where the cards went, which asks for nothing.
class CardExportModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY suggestedNameChanged)
    Q_PROPERTY(QUrl suggestedFolder READ suggestedFolder NOTIFY suggestedNameChanged)
    Q_PROPERTY(QUrl suggestedFile READ suggestedFile NOTIFY suggestedNameChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    enum class Format { csv, tsv, kvtml };
    Q_ENUM(Format)

    explicit CardExportModel(QObject* parent = nullptr);

    bool busy() const { return busy_; }
    // For the save dialog, in the order of Format.
    QStringList nameFilters() const;
    QString suggestedName() const;
    // Where the save dialog opens: the folder of the last export, or the documents folder, and
    // in it the selected test's title as the file's name.
    QUrl suggestedFolder() const;
    QUrl suggestedFile() const;
    // Where the last export went and how many cards it held; empty once dismissed.
    QString notice() const { return notice_; }
    Q_INVOKABLE void dismissNotice();

    // The path the user chose and the filter they chose it under; a path without the format's
    // extension gets it. A name that is empty or only an extension is refused with a message,
    // and a file that is already there is replaced only after the user confirms it.
    Q_INVOKABLE void exportTo(const QUrl& file, int format);

    static QString pathWithExtension(const QString& path, Format format);

signals:
    void busyChanged();
    void suggestedNameChanged();
    void noticeChanged();
    void finished(bool written);

protected:
    void onStart() override;

private:
    std::optional<QList<TransferCard>> cardsOfSelectedTest() const;
    void write(const QList<TransferCard>& cards, const QString& path, Format format);
    void setBusy(bool busy);
    void setNotice(const QString& notice);

    bool busy_ = false;
    QString notice_;
};

} // namespace rembrix
