/*
 * Wraps a Little CMS IT8 handle. The constructor parses the whole text in the capture's context
 * and refuses the text when any message is reported, not only when the handle is null. The
 * destructor frees the handle. The accessors read whichever table selectTable made current,
 * turning the parser's C strings into Qt strings and its nulls into empty texts.
 */
#include "cgatsdocument.h"

#include "base/kalidorerror.h"

#include <QRegularExpression>

namespace {

// The parser's message names no file but its line: "...: Line 12, Count mismatch...".
KalidorError parserError(const QString &path, const QString &messages)
{
    // The first "Line N, " in the joined messages is found, and everything after it is taken as
    // the reason.
    static const QRegularExpression placed(QStringLiteral("Line (\\d+), (.*)$"));
    const QRegularExpressionMatch match = placed.match(messages);
    // Without a match the line is 0 and the messages are quoted whole. The reason is empty when
    // nothing follows "Line N,", and the message then says the first line is no header.
    const QString what = match.hasMatch() ? match.captured(2).trimmed() : messages;
    const qint64 line = match.hasMatch() ? match.captured(1).toLongLong() : 0;
    return KalidorError::at(path,
        QStringLiteral("Little CMS cannot read it as a CGATS file: %1; correct the file or export "
                       "it again")
            .arg(what.isEmpty() ? QStringLiteral("its first line is no CGATS header") : what),
        line);
}

} // namespace

CgatsDocument::CgatsDocument(const QString &path, const QByteArray &text)
{
    if (!m_capture.context())
        throw KalidorError::at(path, QStringLiteral("Little CMS could not start; try again"));
    m_handle
        = cmsIT8LoadFromMem(m_capture.context(), text.constData(), cmsUInt32Number(text.size()));
    // Any message captured while parsing refuses the text, even when a handle was returned.
    if (!m_handle || !m_capture.messages().isEmpty()) {
        // The error is built before release so that it can quote the messages. A throwing
        // constructor runs no destructor, so the handle must be freed here.
        const KalidorError error = parserError(path, m_capture.messages().join(u"; "));
        release();
        throw error;
    }
}

CgatsDocument::~CgatsDocument()
{
    release();
}

void CgatsDocument::release()
{
    if (m_handle)
        cmsIT8Free(m_handle);
    // Nulling the handle makes a second release do nothing.
    m_handle = nullptr;
}

int CgatsDocument::tableCount() const
{
    return int(cmsIT8TableCount(m_handle));
}

void CgatsDocument::selectTable(int index)
{
    cmsIT8SetTable(m_handle, cmsUInt32Number(index));
}

QStringList CgatsDocument::fields() const
{
    char **names = nullptr;
    const int count = cmsIT8EnumDataFormat(m_handle, &names);
    QStringList fields;
    for (int i = 0; i < count; ++i)
        fields.append(QString::fromUtf8(names[i] ? names[i] : ""));
    return fields;
}

QHash<QString, QString> CgatsDocument::properties() const
{
    char **names = nullptr;
    const cmsUInt32Number count = cmsIT8EnumProperties(m_handle, &names);
    QHash<QString, QString> properties;
    for (cmsUInt32Number i = 0; i < count; ++i) {
        const char *value = cmsIT8GetProperty(m_handle, names[i]);
        properties.insert(
            QString::fromUtf8(names[i]).toUpper(), QString::fromUtf8(value ? value : "").trimmed());
    }
    return properties;
}

int CgatsDocument::rowCount() const
{
    const char *sets = cmsIT8GetProperty(m_handle, "NUMBER_OF_SETS");
    // The row count comes from the NUMBER_OF_SETS property, not from counting the data, and is 0
    // when that property is absent or not a number.
    return sets ? QByteArray(sets).trimmed().toInt() : 0;
}

const char *CgatsDocument::value(int row, int field) const
{
    const char *text = cmsIT8GetDataRowCol(m_handle, row, field);
    // A missing cell becomes an empty text, so the pointer returned is never null.
    return text ? text : "";
}
