#pragma once

#include "page_model.h"

#include "transfer/transfer_result.h"

#include <QUrl>

namespace rembrix {

// Taking the selected test's cards out as CSV, TSV or a kvtml document (with its pictures in
// a folder beside it). The file is written off the UI thread; a failure shows its message.
class CardExportModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    Q_PROPERTY(QString suggestedName READ suggestedName NOTIFY suggestedNameChanged)

public:
    enum class Format { csv, tsv, kvtml };
    Q_ENUM(Format)

    explicit CardExportModel(QObject* parent = nullptr);

    bool busy() const { return busy_; }
    // For the save dialog, in the order of Format.
    QStringList nameFilters() const;
    QString suggestedName() const;

    // The path the user chose and the filter they chose it under; a path without the format's
    // extension gets it.
    Q_INVOKABLE void exportTo(const QUrl& file, int format);

    static QString pathWithExtension(const QString& path, Format format);

signals:
    void busyChanged();
    void suggestedNameChanged();
    void finished(bool written);

protected:
    void onStart() override;

private:
    std::optional<QList<TransferCard>> cardsOfSelectedTest() const;
    void setBusy(bool busy);

    bool busy_ = false;
};

} // namespace rembrix
