#include "asecheck.h"

#include "base/kalidorerror.h"
#include "base/silentobserver.h"
#include "colorimetry/cielab.h"
#include "fuzzcheck.h"
#include "scratchfolder.h"
#include "table/ase/asesource.h"
#include "table/colourtable.h"
#include "table/cxf3/xmldocument.h"
#include "table/opencolourtable.h"

#include <cmath>

namespace {

// The smallest block a Lab swatch has: its type and length, a name of its NUL alone, the
// model, three values and the colour kind.
constexpr qsizetype smallestLabBlock = 6 + 4 + 4 + 3 * 4 + 2;
constexpr qsizetype headerSize = 12;

} // namespace

void checkAseReading(QByteArrayView input)
{
    const QString path = scratchFolder().filePath(QStringLiteral("input.ase"));
    FUZZ_CHECK(writeScratchFile(path, input));
    XmlDocument document;
    SilentObserver observer;
    OpenedTable opened;
    try {
        opened = openColourTable(path, document, observer);
    } catch (const KalidorError &error) {
        // A host shows this text to the operator, who must learn which file failed.
        FUZZ_CHECK(error.text().contains(path));
        return;
    }
    if (!dynamic_cast<const AseSource *>(opened.source)) {
        // Only a kind earlier in the list takes a file that starts with the mark.
        FUZZ_CHECK(!input.startsWith("ASEF") || opened.isRecognised());
        return;
    }
    FUZZ_CHECK(input.startsWith("ASEF"));
    const QStringList &lines = opened.lines.lines;
    FUZZ_CHECK(!lines.isEmpty() && lines.front() == ColourTable::headerLine());
    FUZZ_CHECK(lines.size() - 1 <= (input.size() - headerSize) / smallestLabBlock);
    qint64 previousSwatch = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).split(u'\t');
        FUZZ_CHECK(fields.size() == 4);
        const std::optional<LabValues> lab = labOf(fields.at(1), fields.at(2), fields.at(3));
        FUZZ_CHECK(
            lab && std::isfinite(lab->lightness) && std::isfinite(lab->a) && std::isfinite(lab->b));
        // A row's line is its swatch's number, rising through the file.
        FUZZ_CHECK(opened.lines.fileLines.at(i) > previousSwatch);
        previousSwatch = opened.lines.fileLines.at(i);
    }
}
