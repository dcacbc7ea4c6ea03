/*
 * Builds failures that know their place in a file and words them for the user. The named
 * constructors fix the kind of place and its number; the file name can be added later by a caller
 * that knows it. The message then joins the parts that are present.
 */
#include "transfer_failure.h"

namespace rembrix {

TransferFailure::TransferFailure(Place place, int number, QString reason)
    : place_(place), number_(number), reason_(std::move(reason))
{
}

TransferFailure TransferFailure::ofFile(QString reason)
{
    return {Place::file, 0, std::move(reason)};
}

TransferFailure TransferFailure::atLine(int line, QString reason)
{
    return {Place::line, line, std::move(reason)};
}

TransferFailure TransferFailure::atEntry(int entry, QString reason, QString subject)
{
    TransferFailure failure{Place::entry, entry, std::move(reason)};
    failure.subject_ = std::move(subject);
    return failure;
}

TransferFailure TransferFailure::inFile(QString fileName) const
{
    // Works on a copy, so the failure it is called on keeps its own file name.
    TransferFailure failure = *this;
    failure.fileName_ = std::move(fileName);
    return failure;
}

namespace {

// Long enough to recognise a note by, short enough for one line of the error dialog.
constexpr qsizetype kLongestSubject = 40;

// Line breaks and runs of spaces become single spaces first, so the limit counts what is shown.
// One place is kept for the ellipsis: 50 characters become the first 39 plus "…", while exactly 40
// stay whole.
QString shortened(const QString& subject)
{
    const QString oneLine = subject.simplified();
    return oneLine.size() <= kLongestSubject ? oneLine : oneLine.first(kLongestSubject - 1) + u'…';
}

} // namespace

QString TransferFailure::message() const
{
    if (place_ == Place::file)
        return reason_;
    QString place = fileName_.isEmpty() ? QString() : QStringLiteral("「%1」").arg(fileName_);
    place += (place_ == Place::line ? QStringLiteral("%1 行目") : QStringLiteral("%1 件目")).arg(number_);
    if (!subject_.isEmpty())
        place += QStringLiteral("「%1」").arg(shortened(subject_));
    return place + QStringLiteral(": ") + reason_;
}

} // namespace rembrix
