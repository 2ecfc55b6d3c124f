/*
 * Keeps a file name and, once activated, the colour objects scanned from it or handed in; changing
 * the name or deactivating drops them.
 */
#include "xmldocument.h"

#include "base/kalidorerror.h"
#include "table/cxf3/colourobjectscanner.h"

XmlDocument::XmlDocument() = default;

XmlDocument::~XmlDocument() = default;

void XmlDocument::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    deactivate();
    m_fileName = fileName;
}

void XmlDocument::activateColourObjects(ColourObjects *read)
{
    // An active document leaves `read` untouched.
    if (m_colourObjects)
        return;
    deactivate();
    // If scanColourObjects throws, m_colourObjects stays null and the document stays inactive.
    m_colourObjects
        = std::make_unique<ColourObjects>(read ? std::move(*read) : scanColourObjects(m_fileName));
}

void XmlDocument::deactivate()
{
    m_colourObjects.reset();
}

const ColourObjects &XmlDocument::colourObjects() const
{
    if (!m_colourObjects)
        throw KalidorError::at(m_fileName, QStringLiteral("the colour objects are not read"));
    return *m_colourObjects;
}
