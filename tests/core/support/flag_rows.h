#pragma once

#include <QTest>

#include <initializer_list>
#include <utility>

namespace rembrix::testing {

// The rows of a table whose one column is a flag: each row's name and its value, in order.
inline void addFlagRows(const char* column, std::initializer_list<std::pair<const char*, bool>> rows)
{
    QTest::addColumn<bool>(column);
    for (const auto& [name, value] : rows)
        QTest::newRow(name) << value;
}

} // namespace rembrix::testing
