#pragma once

#include "table/coloursource.h"

// A tab-separated colour table: a file with the header line on any line. Its table is the
// file's own lines, every one of them, as decoded.
class TextTableSource final : public ColourSource {
public:
    QString kindAndTest() const override;
    bool judgesWholeFile() const override { return true; }
    SourceVerdict judge(const InputFile &file, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
    qsizetype expectedRows(const InputFile &file) const override;
    bool writesHeaderLine() const override { return false; }
    void read(const InputFile &file, RowQueue &rows, const ReadOptions &options,
        const std::atomic<bool> &stopRequested) const override;
};
