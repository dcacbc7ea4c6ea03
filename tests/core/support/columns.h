#pragma once

#include <QTest>

namespace rembrix::testing {

// The columns of a data table in one line, like the header row of the table it opens: the
// types in order as template arguments, the names in the same order.
template <typename... Types, typename... Names>
    requires(sizeof...(Types) == sizeof...(Names))
void addColumns(Names... names)
{
    (QTest::addColumn<Types>(names), ...);
}

} // namespace rembrix::testing
