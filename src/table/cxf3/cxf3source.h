#pragma once

#include "table/coloursource.h"

// A CxF3 file: by its root line, or with AnyRootElement by its root element, or on trial by its
// root element when it names the spot-ink namespace. Its table is the header line and a row per
// colour object (see scanColourObjects), or per spot ink of a file that holds them.
class Cxf3Source final : public ColourSource {
public:
    QString kindAndTest() const override;
    SourceVerdict judge(const InputFile &file, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
    qsizetype expectedRows(const InputFile &file) const override;
    void read(const InputFile &file, RowQueue &rows, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
};
