// The CGATS reader, Little CMS's IT8 parser under it, on arbitrary bytes (see checkCgatsReading).

#include "cgatscheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkCgatsReading(QByteArrayView(data, qsizetype(size)));
    return 0;
}
