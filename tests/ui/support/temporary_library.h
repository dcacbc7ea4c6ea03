#pragma once

#include "model/question.h"
#include "model/record.h"
#include "model/test.h"

#include <QList>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace rembrix::testing {

// The program's own library (DataManager and the process's AppState) in a fresh documents
// folder: HOME points at a temporary directory for the life of this object. Make it before
// anything touches the library; the process keeps using that folder afterwards.
class TemporaryLibrary {
public:
    TemporaryLibrary();

    bool isValid() const;
    QString documents() const;

    struct Card {
        QString question;
        QString answer;
        QStringList images = {};
    };

    // A new test with these cards, stored and added to the application state, then selected.
    TestPtr addSelectedTest(const QString& title, const QList<Card>& cards, TestFlags flags = {});
    // A stored run of `test` taken at that local time, `correct` and `incorrect` cards linked.
    bool addRecord(const TestPtr& test, std::int64_t mode, const QDateTime& localTime,
                   const QList<QuestionPtr>& correct, const QList<QuestionPtr>& incorrect);

private:
    QTemporaryDir home_;
};

} // namespace rembrix::testing
