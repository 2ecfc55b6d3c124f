// The Adobe Swatch Exchange reader on arbitrary bytes, opened as every host opens a file.

#include "asecheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkAseReading(QByteArrayView(data, qsizetype(size)));
    return 0;
}
