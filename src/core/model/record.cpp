/*
 * Keeps the two given values; id and links start unassigned and empty.
 */
#include "record.h"

#include "question.h"
#include "test.h"

namespace rembrix {

Record::Record(std::int64_t testMode, Instant time) : time_(time), testMode_(testMode)
{
}

} // namespace rembrix
