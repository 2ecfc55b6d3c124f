#include "cxf3source.h"

#include "base/inputfile.h"
#include "table/cxf3/colourobjectscanner.h"
#include "table/cxf3/cxf3rootverdict.h"
#include "table/cxf3/spotinknamespacesearch.h"
#include "table/filetype.h"
#include "table/rowqueue.h"
#include "table/sourcereading.h"

QString Cxf3Source::kindAndTest() const
{
    return QStringLiteral("a CxF3 file (no line starting its cc:CxF root element)");
}

SourceVerdict Cxf3Source::judge(
    const InputFile &file, const ReadOptions &options, const std::atomic<bool> &stopRequested) const
{
    // A CxF3 file opens with its XML declaration: the root line counts from the second line.
    const qsizetype rootLine = cxf3RootLineIndex(file, &stopRequested);
    if (rootLine >= 1)
        return { true };
    if (stopRequested)
        return {};
    // Only a file that the line rule passes over is looked at again, up to its root element.
    const Cxf3RootVerdict root = judgeCxf3Root(file);
    if (root.isCxf3 && options.recognition == Cxf3Recognition::AnyRootElement)
        return { true };
    // A CxF/X-4 file is read as any of its kind would be, once its read finds its spot inks.
    const bool mayHoldSpotInks
        = root.isCxf3 && mentionsSpotInkNamespace(file, stopRequested) && !stopRequested;
    return { mayHoldSpotInks, root.reason, root.line, root.isCxf3, mayHoldSpotInks };
}

qsizetype Cxf3Source::expectedRows(const InputFile &file) const
{
    // An object with its name and values; with a spectrum and its dates, more.
    return qsizetype(file.size() / 400);
}

void Cxf3Source::read(const InputFile &file, RowQueue &rows, const ReadOptions &options,
    const std::atomic<bool> &stopRequested) const
{
    readIntoRows(file, rows, [&] {
        ColourObjects objects = scanColourObjects(
            file, &stopRequested, &rows, options.values, options.spotInks.get());
        rows.finish(
            { objects.childCount, std::move(objects.failure), std::move(objects.otherConditions),
                std::move(objects.conditions), std::move(objects.spotInks) });
    });
}
