#pragma once

#include <QStringList>

namespace rembrix {

// One record of a delimited text file with the line it starts on; a record may span
// several lines when a quoted field holds a line break.
struct DelimitedRow {
    QStringList fields;
    int line = 0;

    // An empty line: one empty field. Files often end with one or separate groups by them.
    bool isBlank() const { return fields.size() == 1 && fields.first().isEmpty(); }

    friend bool operator==(const DelimitedRow&, const DelimitedRow&) = default;
};

} // namespace rembrix
