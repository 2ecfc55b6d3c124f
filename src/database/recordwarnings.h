#pragma once

#include "base/spooledbytes.h"
#include "base/textencoding.h"
#include "namefirstlines.h"
#include "recordloop.h"
#include "recordwarning.h"
#include "specialcolorrecord.h"
#include "table/colourrowfilter.h"
#include "table/numberedlines.h"
#include "table/rownotes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <future>
#include <utility>
#include <vector>

class ExistingRecords;
class RecordFormat;

// `text` as it reads back from a file written in `encoding`: the name a record is written with.
QString asWritten(const QString &text, TextEncoding encoding);

// The checks of checkRecords a row at a time.
class RecordChecker {
public:
    // Whether each row checked stays where it is until the checker is done; if not, the
    // checker spools what it needs of the row (its name and line), and noteRecord may be used.
    enum class Rows { Kept, LetGo };

    // `rows`: about how many rows will be checked. `existing`: the records of the database that
    // the records are appended to, if it holds any; it must outlive the checker.
    RecordChecker(RecordForm form, TextEncoding encoding, Rows rowsAre, qsizetype rows = 0,
        const ExistingRecords *existing = nullptr);

    // Makes room for about `rows` rows more, so that they are checked without growing.
    void reserve(qsizetype rows);
    // Checks the record of a colour row that has at least four fields, with its note.
    void checkRow(const ColourRow &row);
    // What the reader saw about the row of the record `record` (counting the rows checked from
    // 0) once that row was checked and let go; the warning takes its place among that row's.
    void noteRecord(
        qsizetype record, const QString &note, WarningKind kind = WarningKind::Conditions);
    QList<RecordWarning> takeWarnings();

private:
    void warn(WarningKind kind, const QString &what);
    // Returns the name as written.
    QString checkName(const QString &name);
    void checkExistingName(QStringView writtenName, const QStringList &fields);
    void checkEmptyValue(QStringView row);
    void checkValues(const QStringList &fields);
    // The names and lines of the rows let go that the late notes are for, in their order.
    std::vector<std::pair<qint64, QString>> rowsOfLateNotes() const;

    const RecordFormat *m_format;
    TextEncoding m_encoding;
    Rows m_rowsAre;
    const ExistingRecords *m_existing;
    RecordWarning m_row;
    qsizetype m_records = 0;
    NameFirstLines m_firstLines;
    // Of rows let go, in order: each one's line and name (see rowsOfLateNotes).
    SpooledBytes m_letGoRows;
    QByteArray m_letGoRow;
    QList<RecordWarning> m_warnings;
    struct LateNote {
        qsizetype record;
        QString note;
        WarningKind kind;
    };
    std::vector<LateNote> m_lateNotes;
};

// Checks the records that BuildSpecialColors makes of the `rows` of `table` in `form`, for a
// file written in `encoding`: characters the encoding cannot hold, names that are the same once
// written, a CSV name holding a comma or a double quote, values that are not plain decimal
// numbers, values that no surface colour has, what the reader noted about a row (`notes`, and
// `nested`, the row whose object holds another), and names that the database appended to
// already holds (`existing`, if it holds records).
// Rows are read as the builder reads them; a row too short to make a record is left out. The
// warnings come in the order of the rows.
QList<RecordWarning> checkRecords(const NumberedLines &table, RecordForm form,
    TextEncoding encoding, const RowNotes &notes = {}, RowSelection rows = RowSelection::UsedRows,
    const ExistingRecords *existing = nullptr, const std::optional<NestedObjectNote> &nested = {});

// checkRecords on a thread of its own, so that the records can be built or saved meanwhile:
// the check reads the table, not the records. `table`, `notes` and `existing` must outlive the
// result.
std::future<QList<RecordWarning>> checkRecordsAside(const NumberedLines &table, RecordForm form,
    TextEncoding encoding, const RowNotes &notes = {}, RowSelection rows = RowSelection::UsedRows,
    const ExistingRecords *existing = nullptr, const std::optional<NestedObjectNote> &nested = {});
