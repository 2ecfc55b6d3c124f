#pragma once

#include "specialcolorrecord.h"
#include "table/colourrowfilter.h"
#include "table/numberedlines.h"

class LoopObserver;

// The record loop of a conversion: one record per colour row of `table` as `rows` selects them
// (line 0 is never one), appended to the observer's output as soon as it is built, with about
// twenty progress updates and one yield per line. The host shows and hides the progress
// indicator around it. Returns the records, each numbered with its row's line of the input file.
// A colour row with fewer than four fields throws ListIndexError naming the row; the records of
// the rows before it have already been appended. With RecordsKept::No the observer alone holds
// the records, and none are returned.
enum class RecordsKept { Yes, No };
NumberedLines BuildSpecialColors(const NumberedLines &table, RecordForm form,
    LoopObserver &observer, RowSelection rows = RowSelection::UsedRows,
    RecordsKept kept = RecordsKept::Yes);
