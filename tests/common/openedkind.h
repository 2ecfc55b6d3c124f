#pragma once

#include "table/cxf3/cxf3source.h"
#include "table/opencolourtable.h"
#include "table/tablekind.h"

// The kind of an opened table as the line rule names the kinds.
inline TableKind kindOf(const OpenedTable &table)
{
    if (!table.isRecognised())
        return TableKind::NotRecognised;
    if (table.isTextTable())
        return TableKind::TextTable;
    Q_ASSERT(dynamic_cast<const Cxf3Source *>(table.source));
    return TableKind::Cxf3;
}
