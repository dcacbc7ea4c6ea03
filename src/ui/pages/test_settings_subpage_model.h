#pragma once

#include "followed_test.h"
#include "page_model.h"

namespace rembrix {

// The selected test's settings: its name, its answer options and its deletion. Every
// change is written at once.
class TestSettingsSubpageModel : public PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hasTest READ hasTest NOTIFY testChanged)
    Q_PROPERTY(QString title READ title NOTIFY testChanged)
    Q_PROPERTY(bool allowError READ allowError WRITE setAllowError NOTIFY testChanged)
    Q_PROPERTY(bool flipTerms READ flipTerms WRITE setFlipTerms NOTIFY testChanged)
    Q_PROPERTY(bool ignoreWidth READ ignoreWidth WRITE setIgnoreWidth NOTIFY testChanged)
    Q_PROPERTY(bool ignoreKana READ ignoreKana WRITE setIgnoreKana NOTIFY testChanged)

public:
    explicit TestSettingsSubpageModel(QObject* parent = nullptr);

    bool hasTest() const { return bool(test_); }
    QString title() const { return test_ ? test_->title() : QString(); }
    bool allowError() const { return test_ && test_->allowError(); }
    bool flipTerms() const { return test_ && test_->flipTerms(); }
    bool ignoreWidth() const { return test_ && test_->ignoreWidth(); }
    bool ignoreKana() const { return test_ && test_->ignoreKana(); }

    void setAllowError(bool value);
    void setFlipTerms(bool value);
    void setIgnoreWidth(bool value);
    void setIgnoreKana(bool value);
    // The rename button: the title dialog, then _editTestTitle.
    Q_INVOKABLE void renameTest();
    // The delete button: the confirmation, then _deleteTest.
    Q_INVOKABLE void deleteTest();

    void _editTestTitle(const QString& title);
    void _deleteTest();

signals:
    void testChanged();

protected:
    void onStart() override;

private:
    using Setter = void (Test::*)(bool);
    void changeSwitch(Setter set, bool value);
    void _pushNewTestDetail();

    FollowedTest test_;
};

} // namespace rembrix
