/*
 * Writes the fuzz bytes to a scratch file, opens it through the shared colour-table opener, and
 * checks only tables a CgatsSource read: every row after the header splits into four tab-separated
 * fields. Any KalidorError must carry exactly that path.
 */
#include "cgatscheck.h"

#include "base/kalidorerror.h"
#include "base/silentobserver.h"
#include "fuzzcheck.h"
#include "scratchfolder.h"
#include "table/cgats/cgatssource.h"
#include "table/cxf3/xmldocument.h"
#include "table/opencolourtable.h"

void checkCgatsReading(QByteArrayView input)
{
    const QString path = scratchFolder().filePath(QStringLiteral("input.txt"));
    FUZZ_CHECK(writeScratchFile(path, input));
    XmlDocument document;
    SilentObserver observer;
    try {
        const OpenedTable table = openColourTable(path, document, observer);
        // Tables read by any other source return unchecked.
        if (!dynamic_cast<const CgatsSource *>(table.source))
            return;
        // After the header line, one row per colour.
        for (qsizetype line = 1; line < table.lines.size(); ++line)
            FUZZ_CHECK(table.lines.lines[line].split(u'\t').size() == 4);
    } catch (const KalidorError &error) {
        FUZZ_CHECK(error.path() == path);
    }
}
