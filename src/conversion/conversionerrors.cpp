#include "conversionerrors.h"

RecordsRefused::RecordsRefused(qsizetype count)
    : KalidorError(
        count == 1 ? QStringLiteral("1 warning") : QStringLiteral("%1 warnings").arg(count))
    , m_count(count)
{
}

// The input is what needs the memory: its records, and the names that the check compares.
MemoryRanOut::MemoryRanOut(const QString &path)
    : KalidorError(KalidorError::at(path,
        QStringLiteral("memory ran out while converting it, so nothing was written; close "
                       "other programs or raise the memory limit (ulimit -v) and run again")))
{
}
