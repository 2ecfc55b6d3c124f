#include "sourcerowsview.h"

#include "base/loopobserver.h"
#include "base/progressschedule.h"
#include "table/colourtable.h"
#include "table/cxf3/colourobjects.h"
#include "table/cxf3/conditionnotes.h"

NumberedLines appendSourceRows(const ColourObjects &read, LoopObserver &observer, RowNotes *notes,
    std::optional<NestedObjectNote> *nested)
{
    observer.beginProgress();
    observer.processPendingEvents();
    observer.yieldSlice();

    const int count = read.childCount;
    ProgressSchedule schedule(count);
    NumberedLines lines;
    lines.reserve(qsizetype(read.rows.size()) + 1);
    lines.append(ColourTable::headerLine(), 0);
    observer.appendRow(lines.lines.last(), 0);

    // Only colours are listed: a position without a row (a CxF3 child without a Name) gets no
    // progress check and no yield either; one at an update point leaves the indicator where it
    // is.
    // In the order the records made while a file is read get them.
    const auto addNote = [notes](qsizetype row, const QString &note) {
        if (notes && !note.isEmpty())
            (*notes)[row].append(note);
    };
    ConditionNotes conditionNotes;
    for (const SourceRow &row : read.rows) {
        addNote(lines.size(), row.note);
        addNote(lines.size(), row.tintNote);
        conditionNotes.add(lines.size(), row.conditionsId);
        if (nested && !row.nestedNote.isEmpty())
            nested->emplace(NestedObjectNote { lines.size(), row.nestedNote });
        lines.append(row.text, row.line);
        observer.appendRow(row.text, row.line);
        if (schedule.isDue(row.position)) {
            observer.setProgressWidth(ProgressSchedule::width(row.position, count));
            schedule.advance();
            observer.processPendingEvents();
        }
        observer.yieldSlice();
    }
    conditionNotes.forEachNote(read.otherConditions, addNote);
    if (read.failure)
        throw *read.failure;

    observer.endProgress();
    return lines;
}
