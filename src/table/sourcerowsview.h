#pragma once

#include "table/numberedlines.h"
#include "table/rownotes.h"

#include <optional>

struct ColourObjects;
class LoopObserver;

// Makes the table of a typed source's rows, as read, through `observer`: the header line, then
// each row, driving the progress indicator about twenty times (by the rows' positions among
// `read.childCount`) and keeping the host responsive. Returns the lines appended, each numbered
// with its row's line of the file (0 for the header line). `notes`, when given, receives what
// the rows' records warn of: their notes, and for rows whose values the file says are for
// another illuminant or observer than D50 with 2° that;
// `nested` the row that notes the file's first nested colour object. Throws the failure the
// read ended at, once the rows before it are appended; the indicator is then not ended.
NumberedLines appendSourceRows(const ColourObjects &read, LoopObserver &observer,
    RowNotes *notes = nullptr, std::optional<NestedObjectNote> *nested = nullptr);
