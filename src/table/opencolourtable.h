#pragma once

#include "table/colourrowfilter.h"
#include "table/coloursource.h"
#include "table/numberedlines.h"
#include "table/rownotes.h"

#include <QString>
#include <QStringList>

#include <optional>

class LoopObserver;
class RowConsumer;
class XmlDocument;

// What opening a colour file gave.
struct OpenedTable {
    // The source that read the file; null when no source reads it.
    const ColourSource *source = nullptr;
    // The table's lines: a text table's own lines, or the header line and the rows of another
    // kind; only the header line of the latter when a consumer took the rows.
    NumberedLines lines;
    // What the reader saw about rows that their records should warn of.
    RowNotes rowNotes;
    // Of a CxF3 file: the row whose object holds the first colour object inside another.
    std::optional<NestedObjectNote> nestedObject;
    // What the read passed over in the file, once each (a swatch that states no CIELAB
    // values): a warning each, which belongs to no record.
    QStringList passedOver;
    // Every row is a named colour (see ColourSource::rowsAreNamedColours), as a spot ink is.
    bool rowsAreNamedColours = false;
    // When not recognised: the path and why, for a host that tells it. A file that comes near
    // a kind says where and what differs.
    QString notRecognisedReason;
    // When not recognised: the host's opt-in (AnyRootElement) would read the file.
    bool readWithOptIn = false;

    bool isRecognised() const { return source != nullptr; }
    // Whether its lines are the file's own, as a text table's are.
    bool isTextTable() const { return source && !source->writesHeaderLine(); }
    // The rows that make records when a host asks for `asked`: every row of a table whose
    // rows are all named colours.
    RowSelection recordRows(RowSelection asked) const
    {
        return rowsAreNamedColours ? RowSelection::EveryRow : asked;
    }
};

// Opens a colour file as every host does. A path that names no regular file is not recognised.
// Otherwise the indicator is shown, the sources are asked in the order of their list whether
// they read the file (see colourSources), and the first that does reads it on a thread of its
// own, its rows coming through a bounded queue. Without `consumer` the table holds them: a text
// table's lines, or for another kind the header line and its rows, which go to `observer` as
// ReadCxF3File appends them (a CxF3 file's through `document`). With `consumer` they go to it
// instead, on the calling thread, as they are read, and the table holds them only when the
// consumer asks it to. What the consumer made counts only when the table is recognised: the
// read may fail later in the file. A consumer of D50 values may take the rows twice, restarted
// in between, when the file's measuring conditions change them; an object whose D50 values
// cannot be made is the opening's failure. A CxF3 file that holds spot inks is read twice as
// well: its table is a row per ink (see SpotInk), and the consumer takes the rows of the first
// reading, is restarted, and told that the inks' rows are named colours before it takes them.
// Throws KalidorError when the file cannot be read, or its source fails.
OpenedTable openColourTable(const QString &path, XmlDocument &document, LoopObserver &observer,
    const ReadOptions &options = {}, RowConsumer *consumer = nullptr);
