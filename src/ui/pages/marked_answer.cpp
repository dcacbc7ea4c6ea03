/*
 * Flattens the segments of a compared answer into marked pieces for one side. Each public method
 * names the text to read and the kind of segment that side lacks; a changed segment appears on
 * both sides, each with its own text.
 */
#include "marked_answer.h"

#include <QTextBoundaryFinder>

namespace rembrix {

namespace {

using Kind = AnswerSegment::Kind;

QString markOf(Kind kind)
{
    switch (kind) {
    case Kind::added: return QStringLiteral("added");
    case Kind::changed: return QStringLiteral("changed");
    case Kind::missing: return QStringLiteral("missing");
    case Kind::same: break;
    }
    return {};
}

} // namespace

QVariantList MarkedAnswer::typedPieces(const NearestAnswer& nearest)
{
    return piecesOf(nearest, &AnswerSegment::typed, Kind::missing);
}

QVariantList MarkedAnswer::expectedPieces(const NearestAnswer& nearest)
{
    return piecesOf(nearest, &AnswerSegment::expected, Kind::added);
}

// One side of the answer: the text that side holds of each segment, passing over the kind
// of segment that has nothing on that side.
QVariantList MarkedAnswer::piecesOf(const NearestAnswer& nearest, QString AnswerSegment::*side, Kind absent)
{
    QVariantList pieces;
    for (const AnswerSegment& segment : nearest.segments) {
        if (segment.kind != absent)
            appendPieces(segment.*side, markOf(segment.kind), pieces);
    }
    return pieces;
}

void MarkedAnswer::appendPieces(const QString& text, const QString& mark, QVariantList& pieces)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // The finder starts at 0 and gives the end of each cluster in turn. For an "a" followed by an
    // "e" with a combining accent the ends are 1 and 3, so the pieces are one and two code units
    // long. Empty text gives no piece.
    while (graphemes.toNextBoundary() != -1) {
        const qsizetype end = graphemes.position();
        pieces.append(
            QVariantMap{{QStringLiteral("text"), text.mid(start, end - start)}, {QStringLiteral("mark"), mark}});
        start = end;
    }
}

} // namespace rembrix
