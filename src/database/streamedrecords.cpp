/*
 * Builds the records of rows while a file is read, without keeping the rows. Each colour row
 * becomes a record that is offered as a replacement for an existing one or spooled as added,
 * reported to the outcomes, and checked by a RecordChecker that spools only the row's name and
 * line. What the reader noted about a row becomes a late note keyed by the record's number.
 * restart clears all of this so that the rows can be fed again from the first, and throwFailure
 * rethrows the kept ListIndexError.
 */
#include "streamedrecords.h"

#include "table/cxf3/measuredvalues.h"

#include <utility>

StreamedRecords::StreamedRecords(RecordForm form, TextEncoding encoding, RowSelection selection,
    const ExistingRecords *existing, bool replaceExisting, RecordOutcomes *outcomes,
    Cxf3Values values)
    : m_form(form)
    , m_encoding(encoding)
    , m_selection(selection)
    , m_existing(existing)
    , m_added(encoding)
    , m_outcomes(outcomes)
    , m_values(values)
    , m_checker(form, encoding, RecordChecker::Rows::LetGo, 0, existing)
    , m_loop(std::in_place, selection)
{
    // Replacements are sought only with existing records and when asked for; otherwise every
    // record counts as Added.
    if (existing && replaceExisting)
        m_replacements.emplace(*existing, encoding);
}

void StreamedRecords::expectRows(qsizetype rows, bool namedColours)
{
    m_checker.reserve(rows);
    // The loop was made with the former selection, so it is rebuilt to take every row.
    if (namedColours) {
        m_selection = RowSelection::EveryRow;
        m_loop.emplace(m_selection);
    }
}

void StreamedRecords::take(const SourceRow &row, qsizetype tableLine)
{
    m_tableLines = tableLine + 1;
    if (m_failure)
        return;
    m_loop->take(tableLine, row.text, row.line, [&](const ColourRow &colourRow) {
        try {
            // Read before addRecord raises m_records, so the first row's notes go to record 0.
            const qsizetype record = m_records;
            // A text table gives Lab values alone, which D50 values take as they are.
            addRecord(colourRow,
                !row.origin.isEmpty() || m_values != Cxf3Values::D50 ? row.origin
                                                                     : valuesAsGiven());
            m_checker.checkRow(colourRow);
            m_conditionNotes.add(record, row.conditionsId);
            if (!row.note.isEmpty())
                m_checker.noteRecord(record, row.note, WarningKind::Spectrum);
            if (!row.tintNote.isEmpty())
                m_checker.noteRecord(record, row.tintNote, WarningKind::Tint);
            if (!row.nestedNote.isEmpty())
                m_checker.noteRecord(record, row.nestedNote, WarningKind::Nested);
        } catch (const ListIndexError &error) {
            // Later calls to take return at once, so the records end before this row.
            m_failure = error;
        }
    });
}

void StreamedRecords::finish(const RowQueue &rows)
{
    // The conditions ids gathered in take become late notes of kind Conditions, the default of
    // noteRecord.
    m_conditionNotes.forEachNote(rows.otherConditions(),
        [this](qsizetype record, const QString &note) { m_checker.noteRecord(record, note); });
}

void StreamedRecords::restart()
{
    m_added = SpooledLines(m_encoding);
    if (m_replacements)
        m_replacements.emplace(*m_existing, m_encoding);
    if (m_outcomes)
        m_outcomes->restart();
    m_checker = RecordChecker(m_form, m_encoding, RecordChecker::Rows::LetGo, 0, m_existing);
    m_loop.emplace(m_selection);
    m_conditionNotes = ConditionNotes();
    m_records = 0;
    m_tableLines = 0;
    m_failure.reset();
}

void StreamedRecords::throwFailure() const
{
    if (m_failure)
        throw *m_failure;
}

QList<RecordWarning> StreamedRecords::takeWarnings()
{
    return m_checker.takeWarnings();
}

void StreamedRecords::addRecord(const ColourRow &row, const QString &origin)
{
    QString record = row.record(m_form);
    ++m_records;
    const QStringList &fields = row.fields();
    // The name is offered as it will be written in the encoding, the form the checker also
    // compares.
    const RecordAction action = m_replacements
        ? m_replacements->offer(asWritten(fields.at(0), m_encoding), record)
        : RecordAction::Added;
    if (m_outcomes)
        m_outcomes->add({ fields.at(0), row.fileLine, { fields.at(1), fields.at(2), fields.at(3) },
            action, origin });
    // A record that replaces one is not spooled among the added lines.
    if (action == RecordAction::Added)
        m_added.append(record);
}
