/*
 * Turns each used row handed in during the scan into a record numbered with its row's file line.
 * Once one conversion throws, every later row is passed over.
 */
#include "recordsinadvance.h"

#include "database/listindexerror.h"

RecordsInAdvance::RecordsInAdvance(RecordForm form)
    : m_form(form)
    , m_loop(RowSelection::UsedRows)
{
}

void RecordsInAdvance::take(const SourceRow &row, qsizetype tableLine)
{
    if (m_failed)
        return;
    m_loop.take(tableLine, row.text, row.line, [this](const ColourRow &colourRow) {
        try {
            m_records.append(colourRow.record(m_form), colourRow.fileLine);
        } catch (const ListIndexError &) {
            // The conversion fails on this row by itself, in its place.
            m_failed = true;
        }
    });
}
