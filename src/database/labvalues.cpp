/*
 * Reads the three Lab values from a value list, a tab-separated colour-table row or a whole
 * record; all three end in labOf, the record going through labOfValueList once RecordFormat has
 * cut it.
 */
#include "labvalues.h"

#include "recordformat.h"
#include "table/colourtable.h"
#include "table/splittabfields.h"

#include <QStringList>

std::optional<LabValues> labOfValueList(QStringView values)
{
    const QList<QStringView> parts = values.split(RecordFormat::valueSeparator);
    if (parts.size() != 3)
        return std::nullopt;
    return labOf(parts.at(0), parts.at(1), parts.at(2));
}

std::optional<LabValues> labOfRow(const QString &line, bool anyName)
{
    if (!anyName && !ColourTable::isUsedRow(line))
        return std::nullopt;
    QStringList fields;
    SplitTabFields(line, fields);
    if (fields.size() < 4)
        return std::nullopt;
    return labOf(fields.at(1), fields.at(2), fields.at(3));
}

std::optional<LabValues> labOfRecord(QStringView record)
{
    const RecordFormat &format = RecordFormat::ofLine(record);
    const std::optional<RecordParts> parts = format.split(record);
    // A CSV name holding a comma is refused, since the values found after it would not be the
    // row's.
    if (!parts || !format.keepsNameWhole(parts->name))
        return std::nullopt;
    return labOfValueList(parts->values);
}
