#pragma once

#include "base/textencoding.h"
#include "database/databasesave.h"
#include "database/lineencoder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The bytes of a database file of `lines`, as LineEncoder writes them, with the byte-order mark.
inline QByteArray encodeLines(const QStringList &lines, TextEncoding encoding)
{
    return LineEncoder::encodeAll(lines, encoding).withMark();
}

// Saves `records` as the database `path` at once, as a host's save does.
inline QString saveDatabase(const QString &path, const QStringList &records, bool append)
{
    return DatabaseSave(path, append).commit(records);
}
