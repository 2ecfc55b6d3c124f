#pragma once

#include "base/kalidorerror.h"
#include "base/silentobserver.h"
#include "conversion/conversion.h"
#include "database/buildspecialcolors.h"
#include "database/lineencoder.h"
#include "database/listindexerror.h"
#include "database/recordwarnings.h"
#include "databasefiles.h"
#include "openedkind.h"
#include "table/cxf3/xmldocument.h"
#include "table/opencolourtable.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A conversion of a colour table file as one text: its table lines, records, bytes and
// warnings, or what stopped it. The window converts the table it holds whole; the converter
// makes the records while the file is read. Both must give the same.
namespace ConversionOutcomes {

inline QString described(qsizetype tableLines, qsizetype records, const QByteArray &bytes,
    const QList<RecordWarning> &warnings)
{
    QString text = QStringLiteral("%1 lines, %2 records, bytes %3\n")
                       .arg(tableLines)
                       .arg(records)
                       .arg(QString::fromLatin1(bytes.toHex()));
    for (const RecordWarning &warning : warnings)
        text += QStringLiteral("%1, %2: %3: %4\n")
                    .arg(warning.fileLine)
                    .arg(warning.record)
                    .arg(warning.name, warning.what);
    return text;
}

inline QString failed(const KalidorError &error)
{
    const auto *listIndex = dynamic_cast<const ListIndexError *>(&error);
    return QStringLiteral("failed: %1 (line %2)")
        .arg(error.text())
        .arg(listIndex ? listIndex->fileLine() : error.line());
}

inline QString notRecognised(const OpenedTable &table)
{
    return QStringLiteral("not recognised: ") + table.notRecognisedReason;
}

// The records of `table` built, encoded and checked, as the window converts a table it holds:
// of every row of a table whose rows are all named colours.
inline QString ofTable(
    const OpenedTable &table, RecordForm form, TextEncoding encoding, RowSelection asked)
{
    const RowSelection selection = table.recordRows(asked);
    SilentObserver observer;
    const NumberedLines records = BuildSpecialColors(table.lines, form, observer, selection);
    return described(table.lines.size(), records.size(), encodeLines(records.lines, encoding),
        checkRecords(
            table.lines, form, encoding, table.rowNotes, selection, nullptr, table.nestedObject));
}

// The table opened and held whole, then converted.
inline QString ofWholeTable(const QString &path, RecordForm form, TextEncoding encoding,
    RowSelection selection, Cxf3Recognition recognition = Cxf3Recognition::RootLine)
{
    try {
        XmlDocument document;
        SilentObserver observer;
        const OpenedTable table = openColourTable(path, document, observer, { recognition });
        if (kindOf(table) == TableKind::NotRecognised)
            return notRecognised(table);
        return ofTable(table, form, encoding, selection);
    } catch (const KalidorError &error) {
        return failed(error);
    }
}

// A database file that holds nothing but the byte-order mark of `encoding`, so that records
// appended to it are written in that encoding; its bytes once the records are.
class MarkedDatabase {
public:
    explicit MarkedDatabase(TextEncoding encoding)
        : path(m_dir.filePath(QStringLiteral("database")))
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(ByteOrderMark::of(encoding).toByteArray()) < 0)
            qFatal("cannot write the database");
    }
    QByteArray bytes() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;

public:
    const QString path;
};

// As kalidor-convert makes them: the records made while the file is read, for a database in
// `encoding`; with `values`, the values its --d50 gives.
inline QString asConverted(const QString &path, RecordForm form, TextEncoding encoding,
    RowSelection selection, Cxf3Recognition recognition = Cxf3Recognition::RootLine,
    Cxf3Values values = Cxf3Values::AsGiven)
{
    try {
        const MarkedDatabase database(encoding);
        const RecordTarget target { .path = database.path, .append = true };
        SilentObserver observer;
        Conversion conversion(path, observer,
            { .read = { recognition, values }, .form = form, .rows = selection }, &target);
        const OpenedTable &table = conversion.table();
        if (kindOf(table) == TableKind::NotRecognised)
            return notRecognised(table);
        // Its header line at most: no row is kept.
        if (table.lines.size() > 1 || !table.rowNotes.isEmpty())
            return QStringLiteral("the opened table holds rows");
        const qsizetype records = conversion.records();
        const QList<RecordWarning> warnings = conversion.warnings();
        conversion.save();
        return described(conversion.tableLines(), records, database.bytes(), warnings);
    } catch (const KalidorError &error) {
        return failed(error);
    }
}

// As the window converts a table it opened: the record loop over the table it holds, then
// the save to a database in `encoding`, checked beside it.
inline QString asInTheWindow(const QString &path, RecordForm form, TextEncoding encoding)
{
    try {
        XmlDocument document;
        SilentObserver observer;
        Conversion conversion(path, observer, {}, nullptr, &document);
        const OpenedTable &table = conversion.table();
        if (kindOf(table) == TableKind::NotRecognised)
            return notRecognised(table);
        const NumberedLines records = conversion.makeRecords(form, observer);
        const MarkedDatabase database(encoding);
        QList<RecordWarning> warnings;
        conversion.save({ .path = database.path, .append = true }, records.lines, warnings);
        return described(table.lines.size(), records.size(), database.bytes(), warnings);
    } catch (const KalidorError &error) {
        return failed(error);
    }
}

} // namespace ConversionOutcomes
