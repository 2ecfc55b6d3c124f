#pragma once

#include "table/lcmserrorcapture.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <lcms2.h>

// A CGATS text as Little CMS's IT8 parser reads it: its tables, each with its properties, its
// fields and its rows of texts. Little CMS keeps an unsigned number as it rewrites it ("%.10g":
// 62.150 comes back as 62.15, the same value) and a signed one as written (-2.00); the values
// taken as given are spelled from the file's lines instead (see cgatsRowValues).
class CgatsDocument {
public:
    // Parses `text`; throws KalidorError in `path`, quoting the parser, when it cannot.
    CgatsDocument(const QString &path, const QByteArray &text);
    ~CgatsDocument();
    CgatsDocument(const CgatsDocument &) = delete;
    CgatsDocument &operator=(const CgatsDocument &) = delete;

    int tableCount() const;
    // Makes table `index` the one the calls below read.
    void selectTable(int index);
    // The fields of the table's data format, in their order.
    QStringList fields() const;
    // The table's properties by their names in upper case, their values as written, unquoted.
    QHash<QString, QString> properties() const;
    int rowCount() const;
    // The text of row `row`, field `field`; empty where the table holds none.
    const char *value(int row, int field) const;

private:
    void release();

    // The parser's context, which keeps what it reports; it outlives the handle.
    LcmsErrorCapture m_capture;
    cmsHANDLE m_handle = nullptr;
};
