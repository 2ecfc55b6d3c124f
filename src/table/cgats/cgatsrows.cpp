#include "cgatsrows.h"

#include "base/inputfile.h"
#include "base/kalidorerror.h"
#include "colorimetry/d50values.h"
#include "colorimetry/decimalnumber.h"
#include "table/cgats/cgatscolumns.h"
#include "table/cgats/cgatsdocument.h"
#include "table/cgats/cgatslayout.h"
#include "table/rowqueue.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Little CMS parses a text held whole in memory.
QByteArray wholeFile(const InputFile &file)
{
    if (file.size() > std::numeric_limits<int>::max())
        throw KalidorError::at(file.path(),
            QStringLiteral("it is larger than 2 GB, far more than a CGATS file of colours "
                           "holds; open the right file"));
    QByteArray text(qsizetype(file.size()), Qt::Uninitialized);
    if (file.readAt(0, text.data(), text.size()) != text.size())
        throw KalidorError::at(file.path(),
            QStringLiteral("it could not be read to its end; check the disk and try again"));
    return text;
}

ColourFileTerms termsOf(const CgatsColumns &columns)
{
    return { QStringLiteral("LAB_L, LAB_A, LAB_B"), columns.spectralNames,
        QStringLiteral("XYZ_X, XYZ_Y, XYZ_Z"), QStringLiteral("ILLUMINANT and OBSERVER"),
        QStringLiteral("first spectral field"), QStringLiteral("spectral step") };
}

// What brings a table's spectral values to 0–1: its SPECTRAL_NORM, else 100 when a value goes
// beyond 2, which no reflectance on 0–1 reaches, even a fluorescent white's.
double spectralDivisor(const CgatsDocument &document, const CgatsColumns &columns,
    const QHash<QString, QString> &properties)
{
    if (const std::optional<double> norm
        = writtenNumber(properties.value(QStringLiteral("SPECTRAL_NORM")));
        norm && *norm > 0)
        return *norm;
    for (int row = 0; row < document.rowCount(); ++row)
        for (const int field : columns.spectral)
            if (writtenNumber(std::string_view(document.value(row, field))).value_or(0) > 2)
                return 100;
    return 1;
}

// A table of the file: its values made into rows.
class TableRows {
public:
    TableRows(const QString &path, std::string_view text, const CgatsDocument &document,
        const CgatsLayout::Table &layout, const QHash<QString, QString> &properties)
        : m_path(path)
        , m_text(text)
        , m_document(document)
        , m_layout(layout)
        , m_fields(document.fields())
        , m_columns(cgatsColumns(m_fields, path, layout.formatLine))
        , m_terms(termsOf(m_columns))
        , m_conditions(cgatsConditions(properties))
        , m_divisor(spectralDivisor(document, m_columns, properties))
    {
        m_spectrumConditions = m_conditions.value_or(MeasuringConditions {});
        m_spectrumConditions.startWavelength = QString::number(m_columns.startNm);
        m_spectrumConditions.increment = QString::number(m_columns.incrementNm);
        // The lines checked NUMBER_OF_SETS already; this is where the two readings part.
        if (document.rowCount() != int(layout.rowLines.size()))
            throw KalidorError::at(path,
                QStringLiteral("Little CMS reads %1 rows in this table, but %2 lines hold its "
                               "data; put each data row on a line of its own")
                    .arg(document.rowCount())
                    .arg(layout.rowLines.size()),
                layout.dataLine);
    }

    // Adds row `row` as the colour at `position`.
    void add(int row, int position, RowQueue &rows)
    {
        const qint64 line = m_layout.rowLines[std::size_t(row)];
        const std::string_view name = m_document.value(row, m_columns.name);
        GivenColour colour;
        const MeasuringConditions *conditions = m_conditions ? &*m_conditions : nullptr;
        if (m_columns.lab)
            colour.lab = GivenColour::Values { labAsWritten(row, line), conditions };
        if (m_columns.xyz)
            colour.xyz = GivenColour::Values { numbers(row, *m_columns.xyz, line), conditions };
        if (!m_columns.spectral.empty()) {
            readFactors(row, line);
            colour.spectrum = GivenColour::Spectrum { {}, m_factors, &m_spectrumConditions,
                m_terms.conditions };
        }
        D50Values made;
        try {
            made = d50Values(colour, m_terms);
        } catch (const D50ValuesError &error) {
            throw KalidorError::at(m_path,
                QStringLiteral("colour \"%1\": %2")
                    .arg(QString::fromUtf8(name.data(), qsizetype(name.size())), error.reason()),
                line);
        }
        for (std::size_t i = 0; i < m_texts.size(); ++i)
            m_texts[i] = made.texts[i].toStdString();
        rows.add({ position, line, name, { m_texts[0], m_texts[1], m_texts[2] }, made.source,
            made.note });
    }

private:
    std::string_view number(int row, int field, qint64 line) const
    {
        const std::string_view text = m_document.value(row, field);
        if (!writtenNumber(text))
            throw KalidorError::at(m_path,
                QStringLiteral("its %1 value \"%2\" is not a number; correct it")
                    .arg(m_fields[field], QString::fromUtf8(text.data(), qsizetype(text.size()))),
                line);
        return text;
    }

    std::array<std::string_view, 3> numbers(
        int row, const std::array<int, 3> &fields, qint64 line) const
    {
        return { number(row, fields[0], line), number(row, fields[1], line),
            number(row, fields[2], line) };
    }

    // The row's Lab values spelled as its line writes them, so that values taken as given are
    // the file's own texts ("95.00", which the parser keeps as "95"). The parser's reading
    // decides what each value is: where the line's word is not that number, to the 10
    // significant digits the parser keeps, the parser's text stands.
    std::array<std::string_view, 3> labAsWritten(int row, qint64 line) const
    {
        std::array<std::string_view, 3> texts = numbers(row, *m_columns.lab, line);
        const std::array<std::string_view, 3> written
            = cgatsRowValues(m_text, m_layout.rowStarts[std::size_t(row)], *m_columns.lab);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::optional<double> value = writtenNumber(written[i]);
            const double parsed = *writtenNumber(texts[i]);
            if (value && std::abs(*value - parsed) <= 1e-9 * std::abs(parsed))
                texts[i] = written[i];
        }
        return texts;
    }

    // The row's spectral values on 0–1, separated by spaces.
    void readFactors(int row, qint64 line)
    {
        m_factors.clear();
        for (const int field : m_columns.spectral) {
            const std::string_view text = number(row, field, line);
            if (m_divisor == 1)
                m_factors.append(text);
            else
                m_factors.append(
                    QByteArray::number(*writtenNumber(text) / m_divisor, 'g', 12).toStdString());
            m_factors.push_back(' ');
        }
    }

    const QString &m_path;
    const std::string_view m_text;
    const CgatsDocument &m_document;
    const CgatsLayout::Table &m_layout;
    const QStringList m_fields;
    const CgatsColumns m_columns;
    const ColourFileTerms m_terms;
    const std::optional<MeasuringConditions> m_conditions;
    MeasuringConditions m_spectrumConditions;
    const double m_divisor;
    std::string m_factors;
    std::array<std::string, 3> m_texts;
};

} // namespace

int readCgatsRows(const InputFile &file, RowQueue &rows, const std::atomic<bool> &stopRequested)
{
    QByteArray text = wholeFile(file);
    // Little CMS takes a file by its first line, which must be plain ASCII: the byte order
    // mark that Windows tools put before UTF-8 would have it refused.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // The lines first: a row short of a value is told on its line, not as the parser's
    // shifted values.
    const CgatsLayout layout = cgatsLayout(file.path(), text);
    CgatsDocument document(file.path(), text);
    if (std::size_t(document.tableCount()) > layout.tables.size())
        throw KalidorError::at(file.path(),
            QStringLiteral("Little CMS finds %1 tables in it, but only %2 BEGIN_DATA lines "
                           "stand on lines of their own; put each on a line of its own")
                .arg(document.tableCount())
                .arg(layout.tables.size()));
    QHash<QString, QString> fileProperties;
    int position = 0;
    for (int table = 0; table < document.tableCount(); ++table) {
        document.selectTable(table);
        // The header before the first table speaks for all of them.
        QHash<QString, QString> properties = fileProperties;
        properties.insert(document.properties());
        if (table == 0)
            fileProperties = properties;
        TableRows tableRows(file.path(),
            std::string_view(text.constData(), std::size_t(text.size())), document,
            layout.tables[std::size_t(table)], properties);
        for (int row = 0; row < document.rowCount(); ++row) {
            if (stopRequested)
                return position;
            tableRows.add(row, position++, rows);
        }
    }
    return position;
}
