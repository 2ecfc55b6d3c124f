#pragma once

#include "base/spooledbytes.h"
#include "base/textencoding.h"
#include "lineencoder.h"

#include <QString>

// Lines encoded for a database file as LineEncoder encodes them, and spooled (see SpooledBytes)
// a block at a time: a million records hold a megabyte or two of memory, and a save that
// writes them after the lines it keeps makes no second copy of them.
class SpooledLines {
public:
    explicit SpooledLines(TextEncoding encoding);

    TextEncoding encoding() const { return m_encoder.encoding(); }
    // Adds `line` followed by CR LF.
    void append(const QString &line);
    // Once every line is appended: their bytes, without a byte-order mark.
    const SpooledBytes &bytes();

private:
    LineEncoder m_encoder;
    SpooledBytes m_bytes;
};
