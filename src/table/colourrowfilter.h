#pragma once

#include "linestore.h"
#include "textlines.h"

#include <QStringList>

// Which rows of a colour table make records.
enum class RowSelection {
    // From line 1 on, the rows whose name starts with KALIDOR.
    UsedRows,
    // Those, and every row below the first header line whatever its name, except blank
    // lines and repeated header lines: for libraries whose names do not start with KALIDOR.
    // A CxF3 table's header is its first line, so there every row the reader made counts.
    AllColours,
    // Every row below the header line: a kind of file whose rows are all named colours, such
    // as a swatch file, where the KALIDOR prefix of KALIDOR's own tables means nothing.
    EveryRow,
};

// Tells which lines of one colour table are its colour rows.
class ColourRowFilter {
public:
    ColourRowFilter(const LineStore &lines, RowSelection selection);
    // For the lines of a table as they come, one at a time, through take.
    explicit ColourRowFilter(RowSelection selection);

    bool contains(qsizetype index) const
    {
        return index >= 1 && contains(index, m_lines.at(index));
    }
    // Whether `line`, the line `index` of the table, is a colour row.
    bool contains(qsizetype index, const QString &line) const;
    // The same for the lines of a table taken in order, which tells where its header is.
    bool take(qsizetype index, const QString &line);

private:
    LineStore m_lines; // shared with the table's
    RowSelection m_selection;
    LineComparer m_comparer;
    QString m_header;
    qsizetype m_headerIndex = -1;
};
