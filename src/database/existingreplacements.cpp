/*
 * Sorts each appended record into added, replacing the first existing record of its name, or
 * leaving that record unchanged, and keeps the replaced lines for the commit.
 */
#include "existingreplacements.h"

#include "existingrecords.h"
#include "lineencoder.h"

ExistingReplacements::ExistingReplacements(const ExistingRecords &existing, TextEncoding encoding)
    : m_existing(existing)
    , m_encoding(encoding)
{
}

RecordAction ExistingReplacements::offer(QStringView writtenName, const QString &record)
{
    const std::optional<ExistingRecord> existing = m_existing.find(writtenName);
    if (!existing)
        return RecordAction::Added;
    const qsizetype index = existing->line - 1;
    // An earlier record of the run already took this line, so this one is added.
    if (m_replacedLines.contains(index) || m_unchangedLines.contains(index))
        return RecordAction::Added;
    // Equal once encoded: a line whose bytes would not change is left as it is.
    const QString &line = m_existing.lines().at(index);
    if (line == record
        || LineEncoder::encode(line, m_encoding) == LineEncoder::encode(record, m_encoding)) {
        m_unchangedLines.insert(index);
        return RecordAction::Unchanged;
    }
    m_replacedLines.insert(index, record);
    return RecordAction::Replaced;
}
