#pragma once

#include "exam/answer_segment.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace rembrix {

// The accepted answer closest to a typed one, and how the two line up.
struct NearestAnswer {
    Q_GADGET
    Q_PROPERTY(QString answer MEMBER answer)
    Q_PROPERTY(int differences MEMBER differences)
    Q_PROPERTY(QList<rembrix::AnswerSegment> segments MEMBER segments)

public:
    // The entry of the accepted answers as the card writes it: without brackets, one
    // alternative only, unless the whole text itself was nearest.
    QString answer;
    // Characters typed extra, left out or typed in place of others; 0 when the input is
    // the answer (or differs only in a form the folding lets pass).
    int differences = 0;
    // In reading order; adjacent characters of one kind form one segment.
    QList<AnswerSegment> segments;
};

} // namespace rembrix
