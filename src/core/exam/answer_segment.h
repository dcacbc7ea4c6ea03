#pragma once

#include <QMetaType>
#include <QString>

namespace rembrix {

// One run of a typed answer lined up against an accepted answer: characters both hold,
// characters typed in place of others, characters only typed, or characters left out.
struct AnswerSegment {
    Q_GADGET
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QString expected MEMBER expected)
    Q_PROPERTY(QString typed MEMBER typed)

public:
    enum class Kind { same, added, missing, changed };
    Q_ENUM(Kind)

    Kind kind = Kind::same;
    // As the card writes them; empty for typed characters the answer does not have.
    QString expected;
    // As they were typed; empty for characters of the answer left out. Beside `expected`
    // in `same` runs too, since with a folding the two may differ in form.
    QString typed;

    bool operator==(const AnswerSegment&) const = default;
};

} // namespace rembrix
