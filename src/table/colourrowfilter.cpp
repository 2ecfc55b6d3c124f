#include "colourrowfilter.h"

#include "colourtable.h"

ColourRowFilter::ColourRowFilter(const LineStore &lines, RowSelection selection)
    : m_lines(lines)
    , m_selection(selection)
    , m_header(ColourTable::headerLine())
{
    if (selection == RowSelection::AllColours)
        m_headerIndex = findLine(lines, m_header);
}

ColourRowFilter::ColourRowFilter(RowSelection selection)
    : m_selection(selection)
    , m_header(ColourTable::headerLine())
{
}

bool ColourRowFilter::take(qsizetype index, const QString &line)
{
    // Only all colours need to know where the header is; the first header line is none.
    if (m_selection == RowSelection::AllColours && m_headerIndex < 0
        && m_comparer.equal(line, m_header)) {
        m_headerIndex = index;
        return false;
    }
    return contains(index, line);
}

bool ColourRowFilter::contains(qsizetype index, const QString &line) const
{
    if (index < 1)
        return false;
    if (m_selection == RowSelection::EveryRow)
        return true;
    if (ColourTable::isUsedRow(line))
        return true;
    // Lines above the header are a title or notes; a blank line or a repeated header is no
    // colour, and a short row below it fails the conversion instead of going missing.
    return m_selection == RowSelection::AllColours && m_headerIndex >= 0 && index > m_headerIndex
        && !line.trimmed().isEmpty() && !m_comparer.equal(line, m_header);
}
