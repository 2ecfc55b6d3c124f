#pragma once

#include "base/kalidorerror.h"

// The records were made but refused, for the target asked for no warning (RecordTarget::strict);
// nothing was written. `count` is the number of warnings that refused them.
class RecordsRefused : public KalidorError {
public:
    explicit RecordsRefused(qsizetype count);
    qsizetype count() const { return m_count; }

private:
    qsizetype m_count;
};

// Memory ran out while the file at `path` was converted; what the conversion held is freed by
// the time this is thrown, and nothing was written.
class MemoryRanOut : public KalidorError {
public:
    explicit MemoryRanOut(const QString &path);
};
