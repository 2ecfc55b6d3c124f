#include "readcxf3file.h"

#include "table/cxf3/xmldocument.h"
#include "table/sourcerowsview.h"

#include <QString>

NumberedLines ReadCxF3File(XmlDocument &document, const QString &path, LoopObserver &observer,
    RowNotes *notes, ColourObjects *read, std::optional<NestedObjectNote> *nested)
{
    // A failed read leaves what it read behind; never let a later read work on that.
    document.deactivate();
    document.setFileName(QString());
    document.setFileName(path);
    // The whole file is read here, so that a fault in its XML fails the read before any row,
    // wherever the fault stands.
    document.activateColourObjects(read);
    NumberedLines lines = appendSourceRows(document.colourObjects(), observer, notes, nested);
    document.deactivate();
    document.setFileName(QString());
    return lines;
}
