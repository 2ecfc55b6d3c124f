#pragma once

#include "base/textencoding.h"
#include "conversion/recordtarget.h"
#include "database/buildspecialcolors.h"
#include "database/recordoutcome.h"
#include "database/recordwarning.h"
#include "database/specialcolorrecord.h"
#include "table/colourrowfilter.h"
#include "table/numberedlines.h"
#include "table/opencolourtable.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

class DatabaseSave;
class ExistingRecords;
class LineStore;
class LoopObserver;
class StreamedRecords;
class XmlDocument;

// One conversion of a colour file into special-colour records, as every host makes it, in one
// order: the file is opened (read through its source, its threads and all), the records are
// made, checked for the target they go to, and saved to it. The hosts only present what it did.
// Which thread does what is drawn at the top of conversion.cpp.
//
// A host that knows the target before the file is read (a command line) names it at once: the
// records are then made as the rows arrive, encoded for the target and checked against it, and
// no row is kept. A host that shows the table (the window) names it when it saves: the table is
// kept, the record loop makes the records, and the check runs beside the save.
class Conversion {
public:
    struct Options {
        ReadOptions read {};
        // The records made while the file is read, with a target.
        RecordForm form = RecordForm::Csv;
        RowSelection rows = RowSelection::UsedRows;
        // Takes what became of each record as it is made, with a target; it must outlive the
        // conversion.
        RecordOutcomes *outcomes = nullptr;
    };

    // Opens `path` (see openColourTable) through `observer` and, for a CxF3 file, `document`
    // (one of its own when null). With `target`, its database is locked and read first.
    // Throws KalidorError when the file cannot be read or its source fails, MemoryRanOut, and,
    // with `target`, ListIndexError naming the first colour row that makes no record.
    Conversion(const QString &path, LoopObserver &observer, const Options &options,
        const RecordTarget *target = nullptr, XmlDocument *document = nullptr);
    ~Conversion();
    Conversion(const Conversion &) = delete;
    Conversion &operator=(const Conversion &) = delete;

    // The table as opened: without a target, every line of it.
    const OpenedTable &table() const { return m_table; }
    // The lines of the table the source made, also of one whose rows were not kept.
    qsizetype tableLines() const { return m_tableLines; }

    // Without a target: the record loop, one record per used row of the table in `form` (see
    // BuildSpecialColors; with RecordsKept::No the observer alone holds them). Throws
    // ListIndexError naming the row that makes no record.
    NumberedLines makeRecords(
        RecordForm form, LoopObserver &observer, RecordsKept kept = RecordsKept::Yes);

    // With a target: how many records were made, added or not; and with `replace`, how many
    // replaced existing ones and how many left them as they were.
    qsizetype records() const;
    qsizetype replacedRecords() const;
    qsizetype unchangedRecords() const;
    // With a target: the warnings of the records, for the target (its encoding, and the names
    // it holds when appending to it).
    QList<RecordWarning> warnings();
    // With a target: throws RecordsRefused when the target is strict and the warnings refuse
    // the records; save() does so too, first.
    void refuseIfStrict();
    // With a target: saves the records to it, once. Returns the notes for the operator, one a
    // line. Throws RecordsRefused when a strict target refuses them, KalidorError when the
    // target cannot be written, MemoryRanOut.
    QString save();

    // Without a target: saves `records`, the records as the host holds them by now, to
    // `target`, while they are checked for it (its encoding, and the names it holds when
    // appending to it). `warnings` receives the warnings also when the save fails, so that
    // they stand then too. Returns the notes and throws as save() does.
    QString save(
        const RecordTarget &target, const LineStore &records, QList<RecordWarning> &warnings);

private:
    void open(const QString &path, LoopObserver &observer, const Options &options,
        const RecordTarget *target, XmlDocument &document);

    QString m_path;
    OpenedTable m_table;
    qsizetype m_tableLines = 0;
    // Without a target: the form of the records made last, and their check for a new file.
    RecordForm m_form = RecordForm::Csv;
    std::shared_future<QList<RecordWarning>> m_newFileCheck;
    // With a target.
    std::optional<RecordTarget> m_target;
    std::unique_ptr<DatabaseSave> m_output;
    std::unique_ptr<StreamedRecords> m_streamedRecords;
    std::optional<QList<RecordWarning>> m_warnings;
};
