/*
 * Writes the fuzz input to a scratch file, opens it with the same opener the hosts use, and checks
 * the result. An unrecognised file's reason and any thrown KalidorError must begin with the path.
 * A table read by the ICC named-colour source needs the named-colour header and rows that each
 * parse as Lab.
 */
#include "icccheck.h"

#include "base/kalidorerror.h"
#include "base/silentobserver.h"
#include "colorimetry/cielab.h"
#include "fuzzcheck.h"
#include "scratchfolder.h"
#include "table/colourtable.h"
#include "table/cxf3/xmldocument.h"
#include "table/icc/iccnamedcoloursource.h"
#include "table/opencolourtable.h"

namespace {

bool hasNamedColourHeader(QByteArrayView input)
{
    // Anything shorter than the 128-byte ICC header fails; otherwise the profile signature at
    // offset 36 must be acsp and the device class at offset 12 must be nmcl.
    return input.size() >= 128 && input.sliced(36, 4) == "acsp" && input.sliced(12, 4) == "nmcl";
}

} // namespace

void checkIccReading(QByteArrayView input)
{
    const QString path = scratchFolder().filePath(QStringLiteral("profile.icc"));
    FUZZ_CHECK(writeScratchFile(path, input));
    XmlDocument document;
    SilentObserver observer;
    try {
        const OpenedTable table = openColourTable(path, document, observer);
        if (!table.isRecognised()) {
            FUZZ_CHECK(table.notRecognisedReason.startsWith(path));
            return;
        }
        // Tables from any other source are left unchecked.
        if (!dynamic_cast<const IccNamedColourSource *>(table.source))
            return;
        FUZZ_CHECK(hasNamedColourHeader(input));
        const QStringList &lines = table.lines.lines;
        FUZZ_CHECK(!lines.isEmpty() && lines.front() == ColourTable::headerLine());
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QStringList fields = lines.at(i).split(u'\t');
            FUZZ_CHECK(fields.size() == 4);
            FUZZ_CHECK(labOf(fields.at(1), fields.at(2), fields.at(3)).has_value());
            // Row i must have come from file line i, so no line was skipped or merged.
            FUZZ_CHECK(table.lines.fileLines.at(i) == i);
        }
    } catch (const KalidorError &error) {
        // A host shows this text to the operator, who must learn which file failed.
        FUZZ_CHECK(error.text().startsWith(path));
    }
}
