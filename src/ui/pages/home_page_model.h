#pragma once

#include "page_model.h"

namespace rembrix {

// Route "/": loads every test once, then lets the two panes show; picks the first test when
// none is selected yet.
class HomePageModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool isShowingError READ isShowingError NOTIFY isShowingErrorChanged)

public:
    enum class Status { Loading, Failed, Loaded };
    Q_ENUM(Status)

    explicit HomePageModel(QObject* parent = nullptr);

    Status status() const { return status_; }
    bool isShowingError() const { return isShowingError_; }

signals:
    void statusChanged();
    void isShowingErrorChanged();

protected:
    void onStart() override;

private:
    void finishLoading(bool loaded);
    void showFetchError();
    void setShowingError(bool showing);

    Status status_ = Status::Loading;
    bool isShowingError_ = false;
};

} // namespace rembrix
