#pragma once

#include "page_model.h"

namespace rembrix {

// The panel that starts the selected test in one of the three modes. A start first ends any
// editing (after confirmation while editing is on) and then opens the mode's route.
class TestOptionsMenuModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList labels READ labels CONSTANT)

public:
    explicit TestOptionsMenuModel(QObject* parent = nullptr);

    // "３アウト", "全問テスト", "無限練習", in the modes' order.
    QStringList labels() const;

    // The button at that position was pressed.
    Q_INVOKABLE void select(int position);

signals:
    // Runs right before the test page opens; the card list drops its edits on it.
    void startRequested();

protected:
    void onStart() override { }
};

} // namespace rembrix
