#pragma once

#include "table/cxf3/cxf3values.h"
#include "table/rowqueue.h"
#include "table/sourcerow.h"

#include <cstddef>

// Uses the rows of a colour file on the opening's thread while the file is read (see
// openColourTable), one at a time, in the order of the table.
class RowConsumer {
public:
    virtual ~RowConsumer() = default;
    // Before the rows: about how many will come (see ColourSource::expectedRows), and whether
    // each is a named colour (see ColourSource::rowsAreNamedColours).
    virtual void expectRows(qsizetype rows, bool namedColours)
    {
        (void)rows;
        (void)namedColours;
    }
    // Takes the row that is line `tableLine` of the table the host shows; the header line
    // that a typed source's table starts with comes first, as line 0.
    virtual void take(const SourceRow &row, qsizetype tableLine) = 0;
    // Every row is taken, and `rows` tells what the read found beside them (its notes for the
    // rows' measuring conditions).
    virtual void finish(const RowQueue &rows) { (void)rows; }
    // How many bytes of rows may wait in the queue for the consumer (see RowQueue).
    virtual std::size_t queueBound() const { return RowQueue::defaultBound; }
    // Which values a CxF3 file's rows are to give.
    virtual Cxf3Values values() const { return Cxf3Values::AsGiven; }
    // For D50 values: forgets every row taken, for the file is to be read again (see
    // RowQueue::mustBeReadAgain).
    virtual void restart() { }
};
