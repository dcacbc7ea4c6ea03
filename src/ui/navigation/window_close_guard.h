#pragma once

#include "page_model.h"

namespace rembrix {

// Closing the window is a way out of every page like the others: with unsaved edits it asks
// first, with the unsaved-edits confirmation, and the window closes only once every write
// already under way (a save, an import, a run's record) is stored or has failed. A run in
// progress is no unsaved edit: leaving it loses nothing stored.
class WindowCloseGuard : public PageModel {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit WindowCloseGuard(QObject* parent = nullptr);

    // Whether the window may close now. When not, the guard asks or waits, and announces
    // closeApproved() once it may.
    Q_INVOKABLE bool mayClose();

signals:
    void closeApproved();

protected:
    void onStart() override { }

private:
    void closeAfterWrites();

    bool asking_ = false;
    bool waiting_ = false;
    bool approved_ = false;
};

} // namespace rembrix
