/*
 * Encodes each appended line and spools the encoded bytes in the temporary folder as they become
 * ready.
 */
#include "spooledlines.h"

#include <QDir>

SpooledLines::SpooledLines(TextEncoding encoding)
    : m_encoder(encoding)
    , m_bytes(QDir::tempPath())
{
}

void SpooledLines::append(const QString &line)
{
    m_encoder.append(line);
    if (const QByteArray encoded = m_encoder.takeEncoded(); !encoded.isEmpty())
        m_bytes.append(encoded);
}

const SpooledBytes &SpooledLines::bytes()
{
    // Adds whatever the encoder still holds before handing out the spool.
    m_bytes.append(m_encoder.take().bytes);
    return m_bytes;
}
