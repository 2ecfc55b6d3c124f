// The ICC named-colour source, through the opening every host uses, on arbitrary bytes.

#include "icccheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkIccReading(QByteArrayView(data, qsizetype(size)));
    return 0;
}
