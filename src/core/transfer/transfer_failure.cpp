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

TransferFailure TransferFailure::atEntry(int entry, QString reason)
{
    return {Place::entry, entry, std::move(reason)};
}

QString TransferFailure::message() const
{
    switch (place_) {
    case Place::line: return QStringLiteral("%1 行目: %2").arg(number_).arg(reason_);
    case Place::entry: return QStringLiteral("%1 件目: %2").arg(number_).arg(reason_);
    case Place::file: break;
    }
    return reason_;
}

} // namespace rembrix
