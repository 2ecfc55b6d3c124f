#include "specialcolorrecord.h"

#include "listindexerror.h"
#include "recordformat.h"

QString specialColorRecord(const QStringList &fields, RecordForm form)
{
    constexpr qsizetype fieldCount = 4;
    // The fields are read in order, so the first missing one is at the row's field count.
    if (fields.size() < fieldCount)
        throw ListIndexError(fields.size());
    return RecordFormat::of(form).record(fields.at(0), fields.at(1), fields.at(2), fields.at(3));
}
