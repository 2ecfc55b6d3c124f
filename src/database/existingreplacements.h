#pragma once

#include "base/textencoding.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>

class ExistingRecords;

// What a record does to the database it goes to.
enum class RecordAction { Added, Replaced, Unchanged };

// The records that take the place of the first record of their name that a database holds,
// when they are appended with replacement. A later record of a name already taken is added,
// so that no record of the run is lost.
class ExistingReplacements {
public:
    // `existing` must outlive the replacements.
    ExistingReplacements(const ExistingRecords &existing, TextEncoding encoding);

    // `record` as it will be written, named `writtenName` once written.
    RecordAction offer(QStringView writtenName, const QString &record);

    qsizetype replaced() const { return m_replacedLines.size(); }
    qsizetype unchanged() const { return m_unchangedLines.size(); }
    // The new text of the lines replaced, by index into the existing lines.
    const QHash<qsizetype, QString> &replacedLines() const { return m_replacedLines; }

private:
    const ExistingRecords &m_existing;
    TextEncoding m_encoding;
    // An existing line is taken by one record at most: it is replaced or left unchanged.
    QHash<qsizetype, QString> m_replacedLines;
    QSet<qsizetype> m_unchangedLines;
};
