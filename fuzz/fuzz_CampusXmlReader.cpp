// The campus.xml reader on any bytes.
#include "fuzz/FuzzSupport.h"
#include "shared/CampusXmlReader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CampusXmlResult result = CampusXmlReader::parse(FuzzSupport::view(data, size));
    // Traps unless ok goes with an empty error text: an ok result with an error, or a failure
    // without one, counts as a crash.
    if (result.ok != result.error.isEmpty())
        __builtin_trap();
    // Looks up LLI in any letter case on each element the parse gave.
    for (const CampusXmlElement* element : result.elements())
        element->attribute(QStringLiteral("LLI"), {}, Qt::CaseInsensitive);
    return 0;
}
