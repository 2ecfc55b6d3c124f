// A conversion's threads:
//
//   Opening (see opencolourtable.cpp): the calling thread asks the colour sources whether they
//   read the file, and takes the rows that a reading thread hands over through a bounded queue.
//   With a target it makes, encodes and checks each row's record as it takes it, and lets the
//   row go; without, it keeps the rows for the table.
//
//   Records of a kept table: the record loop runs on the calling thread, the host seeing each
//   record as it is made, while a second thread checks the table's rows for a new file (in the
//   default code page, holding no names).
//
//   Save of a kept table: unless the target is such a file, a second thread checks the table's
//   rows for it (its encoding and, when appending, the names it holds) while the calling thread
//   writes the file.

#include "conversion.h"

#include "conversion/conversionerrors.h"
#include "database/buildspecialcolors.h"
#include "database/databasesave.h"
#include "database/recordwarnings.h"
#include "database/spooledlines.h"
#include "database/streamedrecords.h"
#include "table/cxf3/xmldocument.h"
#include "table/linestore.h"

#include <QIODevice>

#include <algorithm>
#include <exception>
#include <new>
#include <system_error>
#include <utility>

namespace {

// Throws RecordsRefused when `target` is strict and `warnings`, or what the read of `table`
// passed over, refuse the records.
void throwIfRefused(
    const RecordTarget &target, const QList<RecordWarning> &warnings, const OpenedTable &table)
{
    if (!target.strict)
        return;
    // Replacing records of the names the file holds is what was asked for.
    const qsizetype refusing = table.passedOver.size()
        + (target.replace
                ? std::count_if(warnings.cbegin(), warnings.cend(),
                    [](const RecordWarning &warning) { return warning.kind != WarningKind::Held; })
                : warnings.size());
    if (refusing > 0)
        throw RecordsRefused(refusing);
}

// Runs `step`; memory that runs out in it, or a thread refused for want of memory for its
// stack, is MemoryRanOut for the file at `path`, once what the step held is freed.
template<class Step> auto orMemoryRanOut(const QString &path, Step &&step)
{
    try {
        return step();
    } catch (const std::bad_alloc &) {
        throw MemoryRanOut(path);
    } catch (const std::system_error &error) {
        if (error.code() != std::errc::resource_unavailable_try_again)
            throw;
        throw MemoryRanOut(path);
    }
}

} // namespace

Conversion::Conversion(const QString &path, LoopObserver &observer, const Options &options,
    const RecordTarget *target, XmlDocument *document)
    : m_path(path)
{
    try {
        orMemoryRanOut(path, [&] {
            XmlDocument ownDocument;
            open(path, observer, options, target, document ? *document : ownDocument);
        });
    } catch (const MemoryRanOut &) {
        // What the conversion held goes before the host reports it.
        m_streamedRecords.reset();
        m_output.reset();
        m_table = {};
        throw;
    }
}

Conversion::~Conversion() = default;

void Conversion::open(const QString &path, LoopObserver &observer, const Options &options,
    const RecordTarget *target, XmlDocument &document)
{
    if (target) {
        m_target = *target;
        // Locked and read before the file is, since the records are encoded in its encoding
        // and checked against its names as they are made.
        if (!target->path.isEmpty())
            m_output = std::make_unique<DatabaseSave>(target->path, target->append, target->save);
        m_streamedRecords = std::make_unique<StreamedRecords>(options.form,
            m_output ? m_output->encoding() : TextEncoding::DefaultCodePage, options.rows,
            m_output ? m_output->existingRecords() : nullptr, target->append && target->replace,
            options.outcomes, options.read.values);
    }
    m_table = openColourTable(path, document, observer, options.read, m_streamedRecords.get());
    if (!m_table.isRecognised())
        return;
    if (m_streamedRecords) {
        m_streamedRecords->throwFailure();
        m_tableLines = m_streamedRecords->tableLines();
    } else {
        m_tableLines = m_table.lines.size();
    }
}

NumberedLines Conversion::makeRecords(RecordForm form, LoopObserver &observer, RecordsKept kept)
{
    Q_ASSERT(!m_streamedRecords);
    m_form = form;
    // The check reads the table, not the records, so the one a new file needs (in the default
    // code page, holding no names) runs beside the loop; a save to another file checks afresh.
    m_newFileCheck = checkRecordsAside(m_table.lines, form, TextEncoding::DefaultCodePage,
        m_table.rowNotes, m_table.recordRows(RowSelection::UsedRows), nullptr,
        m_table.nestedObject)
                         .share();
    return BuildSpecialColors(
        m_table.lines, form, observer, m_table.recordRows(RowSelection::UsedRows), kept);
}

qsizetype Conversion::records() const
{
    return m_streamedRecords->records();
}

qsizetype Conversion::replacedRecords() const
{
    const ExistingReplacements *replacements = m_streamedRecords->replacements();
    return replacements ? replacements->replaced() : 0;
}

qsizetype Conversion::unchangedRecords() const
{
    const ExistingReplacements *replacements = m_streamedRecords->replacements();
    return replacements ? replacements->unchanged() : 0;
}

QList<RecordWarning> Conversion::warnings()
{
    if (!m_warnings)
        m_warnings = m_streamedRecords->takeWarnings();
    return *m_warnings;
}

void Conversion::refuseIfStrict()
{
    throwIfRefused(*m_target, warnings(), m_table);
}

QString Conversion::save()
{
    return orMemoryRanOut(m_path, [this] {
        refuseIfStrict();
        if (!m_output) {
            const auto write = [this](QByteArrayView bytes) {
                if (m_target->device->write(bytes.data(), bytes.size()) != bytes.size())
                    throw KalidorError(QStringLiteral("standard output could not be written: %1")
                                           .arg(m_target->device->errorString()));
            };
            write(EncodedLines { m_streamedRecords->encoding(), {} }.withMark());
            m_streamedRecords->addedRecords().bytes().forEachPiece(write);
            return QString();
        }
        const ExistingReplacements *replacements = m_streamedRecords->replacements();
        return m_output->commit(m_streamedRecords->addedRecords(),
            replacements ? replacements->replacedLines() : QHash<qsizetype, QString>());
    });
}

QString Conversion::save(
    const RecordTarget &target, const LineStore &records, QList<RecordWarning> &warnings)
{
    Q_ASSERT(!m_streamedRecords && !target.path.isEmpty());
    return orMemoryRanOut(m_path, [&] {
        QStringList notes;
        const SaveOptions told { target.save.rivalWait, [&notes, &target](const QString &note) {
                                    notes << note;
                                    if (target.save.tell)
                                        target.save.tell(note);
                                } };
        DatabaseSave database(target.path, target.append, told);
        // The names the file holds, and its encoding, are known only now; but for a file that
        // needs the check made beside the record loop, the check runs beside the save.
        const bool asANewFile = database.encoding() == TextEncoding::DefaultCodePage
            && !database.existingRecords() && m_newFileCheck.valid();
        std::shared_future<QList<RecordWarning>> check = asANewFile
            ? m_newFileCheck
            : checkRecordsAside(m_table.lines, m_form, database.encoding(), m_table.rowNotes,
                m_table.recordRows(RowSelection::UsedRows), database.existingRecords(),
                m_table.nestedObject)
                  .share();
        std::exception_ptr failure;
        try {
            if (target.strict) {
                warnings = check.get();
                throwIfRefused(target, warnings, m_table);
            }
            SpooledLines encoded(database.encoding());
            for (qsizetype i = 0; i < records.size(); ++i)
                encoded.append(records.at(i));
            notes << database.commit(encoded);
        } catch (...) {
            failure = std::current_exception();
        }
        // Before the file's records go: the check reads them.
        warnings = check.get();
        if (failure)
            std::rethrow_exception(failure);
        notes.removeAll(QString());
        return notes.join(u'\n');
    });
}
