#pragma once

#include "page_model.h"

#include <QAbstractListModel>

namespace rembrix {

// The list of tests on the home page and its own editor: one row per test, or per entry of
// the working copy while the order is being edited. Rows are chosen, added, reordered by
// their handles and saved together. It serves the page it lies on (`page`, started before the
// list is built) and takes that page's application state and dialogs.
class TestListingModel : public QAbstractListModel, public AlertMixin, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(PageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool inEditMode READ inEditMode NOTIFY inEditModeChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    enum Role { TitleRole = Qt::UserRole + 1, IsSelectedRole };

    explicit TestListingModel(QObject* parent = nullptr);
    ~TestListingModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    PageModel* page() const { return page_; }
    void setPage(PageModel* page);
    AppState& appState() const { return page_->appState(); }

    bool inEditMode() const;
    int selectedIndex() const { return selectedIndex_; }
    const QList<EditingTest>& editingTests() const { return editingTests_; }

    void classBegin() override { }
    void componentComplete() override { start(); }
    // Runs once, and only over a started page.
    void start();

    // A row was tapped.
    Q_INVOKABLE void select(int position);
    // The add button: asks for a title, then adds the test at the end.
    Q_INVOKABLE void addTest();
    // The edit/save button.
    Q_INVOKABLE void toggleEditing();
    // The list's F2 and Delete keys on the selected test: the title dialog, or the confirmation,
    // then the same writes as on the test's settings page.
    Q_INVOKABLE void renameSelected();
    Q_INVOKABLE void deleteSelected();
    // A row dragged from `from` and dropped into the gap `gap`, counted before it was taken out.
    Q_INVOKABLE void moveRow(int from, int gap);

    void _addTest(const QString& title);
    void _saveTests();
    int _indexOfTest(const TestPtr& test) const;

signals:
    void pageChanged();
    void inEditModeChanged();
    void selectedIndexChanged();

private:
    void rebuild();
    void finishSave(bool saved);
    void adjustSelectedIndex();
    void setSelectedIndex(int index);
    void followSelectedTest();
    void onEditingStateChanged();
    void selectNow(int position);
    int positionInAllTests(const TestPtr& test) const;

    QPointer<PageModel> page_;
    bool started_ = false;
    bool wasEditing_ = false;
    bool saving_ = false;
    int selectedIndex_ = -1;
    QList<EditingTest> editingTests_;
    TestPtr listenedTest_;
    Test::ListenerId titleListener_ = 0;
    // What the rows showed at the last build, to tell a new layout from changed texts.
    QList<const Test*> shownTests_;
    bool shownInEditMode_ = false;
};

} // namespace rembrix
