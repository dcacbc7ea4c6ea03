// Comma-, tab- or semicolon-separated text as a file holds it: decoded, its delimiter told,
// split into records and made into cards.
#include "fuzz_support.h"

#include "transfer/card_rows.h"
#include "transfer/delimited_text_reader.h"
#include "transfer/text_file.h"

using namespace rembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = TextFile::decode(fuzzing::bytesOf(data, size));
    if (!text.ok())
        return 0;
    const auto rows = DelimitedTextReader::parse(text.value(), DelimitedTextReader::detectDelimiter(text.value()));
    if (rows.ok()) {
        CardRows::toCards(rows.value());
        CardRows::toCards(rows.value(), CardColumns{1, 0, true});
    }
    return 0;
}
