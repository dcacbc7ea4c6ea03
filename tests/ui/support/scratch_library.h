#pragma once

#include "../../core/support/await.h"

#include "app_state.h"
#include "data/library.h"
#include "page_model.h"
#include "model/question.h"
#include "model/record.h"
#include "model/test.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace rembrix::testing {

// A library of a test's own in a fresh temporary folder, with an application state over it;
// the program's own library is not touched. Every UI test works on one.
struct ScratchLibrary {
    QTemporaryDir documents;
    std::unique_ptr<Library> library;
    std::unique_ptr<AppState> state;

    ScratchLibrary() { reopen(); }
    ~ScratchLibrary() { close(); }

    // A new library and state over the same folder, as after a restart of the program.
    void reopen()
    {
        close();
        library = std::make_unique<Library>([path = documents.path()] { return path; }, QStringLiteral("default"));
        state = std::make_unique<AppState>(*library);
    }

    // Answers still under way reach their pages before the library goes: the store works
    // through its requests in order, so once a last read is answered every earlier one is.
    void close();

    QString filePath(const QString& name) const { return QDir(documents.path()).filePath(name); }

    // Hands `page` what QML hands it, over this library's state: the dialogs and, if given,
    // the navigator of its stack; then starts it.
    void start(PageModel& page, QObject* alerts, QObject* navigator = nullptr) const
    {
        page.setAppState(state.get());
        page.setAlertsProperty(alerts);
        page.setNavigator(navigator);
        page.start();
    }

    struct Card {
        QString question;
        QString answer;
        QStringList images = {};
    };
    // A new test with these cards, stored and added to the application state, then selected;
    // null when a write failed.
    TestPtr addSelectedTest(const QString& title, const QList<Card>& cards, TestFlags flags = {});
    // A stored run of `test` taken at that local time, `correct` and `incorrect` cards linked.
    bool addRecord(const TestPtr& test, std::int64_t mode, const QDateTime& localTime,
                   const QList<QuestionPtr>& correct, const QList<QuestionPtr>& incorrect);
};

} // namespace rembrix::testing
