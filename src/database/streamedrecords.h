#pragma once

#include "base/textencoding.h"
#include "database/existingreplacements.h"
#include "database/listindexerror.h"
#include "database/recordloop.h"
#include "database/recordoutcome.h"
#include "database/recordwarnings.h"
#include "database/specialcolorrecord.h"
#include "database/spooledlines.h"
#include "table/colourrowfilter.h"
#include "table/cxf3/conditionnotes.h"
#include "table/numberedlines.h"
#include "table/rowconsumer.h"
#include "table/rownotes.h"

#include <optional>
#include <utility>

// The records of a conversion made a colour row at a time, as the record loop hands the rows
// on: each record is encoded for the file at once and checked, so that neither the row nor its
// record need be kept. The rows are taken while the file is read (see openColourTable).
class StreamedRecords final : public RowConsumer {
public:
    // `existing`: the records of the database that the records are appended to, if it holds any;
    // it must outlive this object. With `replaceExisting`, a record of a name it holds takes the
    // place of that name's first record (see ExistingReplacements) instead of being added.
    // `outcomes`, if given, takes what became of each record; it must outlive this object.
    // A CxF3 file's rows give `values`; with D50 values, a text table's are taken as given.
    StreamedRecords(RecordForm form, TextEncoding encoding, RowSelection selection,
        const ExistingRecords *existing = nullptr, bool replaceExisting = false,
        RecordOutcomes *outcomes = nullptr, Cxf3Values values = Cxf3Values::AsGiven);

    // Takes a row of the file, if the selection takes it, with the note the reader gives it.
    // A row that makes no record ends the records (see throwFailure).
    void expectRows(qsizetype rows, bool namedColours) override;
    void take(const SourceRow &row, qsizetype tableLine) override;
    void finish(const RowQueue &rows) override;
    Cxf3Values values() const override { return m_values; }
    void restart() override;
    // Once every row is taken: the lines of the table the host would show, its header line
    // and every row.
    qsizetype tableLines() const { return m_tableLines; }
    // Once every row is taken: throws the ListIndexError of the first row that made no record,
    // if one did not.
    void throwFailure() const;

    TextEncoding encoding() const { return m_encoding; }
    qsizetype records() const { return m_records; }
    // Once every row is added: the records added, not those that replace existing ones,
    // encoded in encoding().
    SpooledLines &addedRecords() { return m_added; }
    // With `replaceExisting` and existing records, the records that replace them; else null.
    const ExistingReplacements *replacements() const
    {
        return m_replacements ? &*m_replacements : nullptr;
    }
    QList<RecordWarning> takeWarnings();

private:
    // `origin`: where a row's values come from, when a rule made them or D50 values were
    // asked for.
    void addRecord(const ColourRow &row, const QString &origin);

    RecordForm m_form;
    TextEncoding m_encoding;
    RowSelection m_selection;
    const ExistingRecords *m_existing;
    SpooledLines m_added;
    std::optional<ExistingReplacements> m_replacements;
    RecordOutcomes *m_outcomes;
    Cxf3Values m_values;
    RecordChecker m_checker;
    std::optional<RecordLoop> m_loop;
    ConditionNotes m_conditionNotes;
    qsizetype m_records = 0;
    qsizetype m_tableLines = 0;
    std::optional<ListIndexError> m_failure;
};
