#pragma once

#include "await.h"

#include "app_state.h"

#include <QStringList>
#include <QTest>

namespace rembrix::testing {

// Adds a test per title through the app state, each placed after those already listed.
inline void addTests(AppState& state, const QStringList& titles)
{
    for (const QString& title : titles)
        QVERIFY(await(state.addTest(std::make_shared<Test>(state.allTests().size(), title))));
}

} // namespace rembrix::testing
