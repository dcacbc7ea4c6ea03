// An Anki note export: header lines, separated records and HTML fields.
#include "fuzz_support.h"

#include "transfer/anki_text_reader.h"
#include "transfer/text_file.h"

using namespace rembrix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto text = TextFile::decode(fuzzing::bytesOf(data, size));
    if (text.ok() && AnkiTextReader::hasHeader(text.value()))
        AnkiTextReader::fromText(text.value());
    return 0;
}
