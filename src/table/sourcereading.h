#pragma once

#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "table/rowqueue.h"

// Runs `read`, a colour source's reading of `file` into `rows`. Whatever it throws fails `rows`
// first, so that the consumer waits no longer and the rows it took do not count; a KalidorError
// is placed in the file unless it names one already.
template<class Read> void readIntoRows(const InputFile &file, RowQueue &rows, Read &&read)
{
    try {
        read();
    } catch (const KalidorError &error) {
        rows.fail();
        throw error.inFile(file.path());
    } catch (...) {
        rows.fail();
        throw;
    }
}
